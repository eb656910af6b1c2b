// The filter slots keyed by file: one slot per file however its path is spelt, labels that tell
// filters of one name apart, and removal of exactly one filter.
#include "FilterFiles.h"
#include "instrument/scope/engine/CFilterSlots.h"

#include "tests/support/ScratchDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using scope::CFilterSlots;

class KeyedFilterSlotsTest : public testing::Test
{
protected:
    // Writes a FIR with these taps at dir/relative (folders made as needed).
    std::string write(const std::string& relative, const std::vector<double>& taps)
    {
        const fs::path path = dir.path() / relative;
        fs::create_directories(path.parent_path());
        EXPECT_TRUE(filterfiles::writeFirTaps(path.string(), taps)) << relative;
        return path.string();
    }
    static std::vector<double> taps(const dsp::CBasicFilter* f)
    {
        const auto* fir = dynamic_cast<const dsp::CFirFilter*>(f);
        return fir ? fir->coefficients() : std::vector<double>{};
    }

    testsupport::ScratchDir dir{"filter_slots_test_"};
    CFilterSlots slots;
};

TEST_F(KeyedFilterSlotsTest, LabelsTellFiltersOfOneNameApart)
{
    struct Case {
        std::vector<std::string> files;
        std::vector<std::string> labels; // in slot order
    };
    const Case cases[] = {
        {{"a/lp.fdd", "b/hp.fdd"}, {"lp", "hp"}},
        {{"a/lp.fdd", "b/lp.fdd"}, {"lp (…/a)", "lp (…/b)"}},
        // As many folders as it takes, for each filter on its own.
        {{"x/a/lp.fdd", "y/a/lp.fdd", "c/lp.fdd"}, {"lp (…/x/a)", "lp (…/y/a)", "lp (…/c)"}},
        // One folder, names that differ only in the letter case of ".fdd": the file names show.
        {{"a/lp.fdd", "a/lp.FDD"}, {"lp.fdd (…/a)", "lp.FDD (…/a)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.files.front() + " " + c.files.back());
        CFilterSlots table;
        for (const std::string& file : c.files)
            ASSERT_TRUE(table.load(write(file, {1.0})).added) << file;
        std::vector<std::string> labels;
        for (int i = 0; i < int(c.files.size()); ++i) {
            labels.push_back(table.label(i));
            EXPECT_EQ(table.findLabel(labels.back()), i);
        }
        EXPECT_EQ(labels, c.labels);
        std::vector<std::string> list{"不滤波"};
        list.insert(list.end(), c.labels.begin(), c.labels.end());
        EXPECT_EQ(table.listEntries(), list);
    }
}

TEST_F(KeyedFilterSlotsTest, WholeFolderWhenOneFolderEndsTheOther)
{
    // dir/x and dir/y/<dir without its root>/x: the first one's whole folder is the end of the other's.
    const fs::path short_ = dir.path() / "x";
    const fs::path long_ = dir.path() / "y" / dir.path().relative_path() / "x";
    ASSERT_EQ(slots.load(write((short_ / "lp.fdd").lexically_relative(dir.path()).string(), {1.0})).slot, 0);
    ASSERT_EQ(slots.load(write((long_ / "lp.fdd").lexically_relative(dir.path()).string(), {1.0})).slot, 1);
    EXPECT_EQ(slots.label(0), "lp (" + short_.string() + ")");
    EXPECT_EQ(slots.label(1), "lp (…/y" + dir.path().string() + "/x)");
}

TEST_F(KeyedFilterSlotsTest, OneFileOneSlotHoweverItsPathIsSpelt)
{
    const std::string a = write("a/lp.fdd", {0.5, 0.25});
    const std::string b = write("b/lp.fdd", {0.0, 1.0, -0.5});
    ASSERT_EQ(slots.load(a).slot, 0);
    ASSERT_EQ(slots.load(b).slot, 1);
    EXPECT_EQ(slots.filter(0)->GetPath(), a);
    EXPECT_EQ(slots.filter(1)->GetPath(), b);
    EXPECT_EQ(slots.filter(0)->GetName(), "lp");
    EXPECT_EQ(taps(slots.filter(0)), (std::vector<double>{0.5, 0.25}));
    EXPECT_EQ(taps(slots.filter(1)), (std::vector<double>{0.0, 1.0, -0.5}));

    fs::create_directory_symlink(dir.path() / "a", dir.path() / "link");
    struct Spelling {
        std::string path;
        int slot;
    };
    const Spelling spellings[] = {
        {a, 0},
        {b, 1},
        {(dir.path() / "b" / ".." / "a" / "lp.fdd").string(), 0},
        {(dir.path() / "link" / "lp.fdd").string(), 0}, // the same file through a link
        {(dir.path() / "c" / "lp.fdd").string(), -1},
        {(dir.path() / "a" / "LP.fdd").string(), 0}, // not on disk: letter case cannot tell
    };
    for (const Spelling& s : spellings)
        EXPECT_EQ(slots.findPath(s.path), s.slot) << s.path;

    // Another file whose name differs only in letter case is another filter.
    const std::string upper = write("a/LP.fdd", {2.0});
    EXPECT_EQ(slots.findPath(upper), -1);

    // Read again through the link, the filter keeps the key it is listed under.
    write("a/lp.fdd", {0.125});
    const auto reload = slots.load((dir.path() / "link" / "lp.fdd").string(), slots.findPath(a));
    EXPECT_EQ(reload.slot, 0);
    EXPECT_FALSE(reload.added);
    EXPECT_EQ(slots.filter(0)->GetPath(), a);
    EXPECT_EQ(taps(slots.filter(0)), std::vector<double>{0.125});
}

TEST_F(KeyedFilterSlotsTest, RemovingOneLeavesTheOtherOfTheSameName)
{
    const std::string a = write("a/lp.fdd", {0.5});
    const std::string b = write("b/lp.fdd", {0.25});
    for (int removed : {0, 1}) {
        SCOPED_TRACE(removed);
        CFilterSlots table;
        ASSERT_EQ(table.load(a).slot, 0);
        ASSERT_EQ(table.load(b).slot, 1);
        EXPECT_TRUE(table.remove(removed));
        EXPECT_FALSE(table.remove(removed));
        const int kept = 1 - removed;
        EXPECT_EQ(table.count(), 1);
        EXPECT_EQ(table.filter(kept)->GetPath(), kept == 0 ? a : b);
        EXPECT_EQ(taps(table.filter(kept)), std::vector<double>{kept == 0 ? 0.5 : 0.25});
        // Alone with its name, it is listed by its name again.
        EXPECT_EQ(table.listEntries(), (std::vector<std::string>{"不滤波", "lp"}));
        EXPECT_EQ(table.findPath(removed == 0 ? a : b), -1);
    }
}

TEST(FilterSlotKeys, PathsMadeAbsoluteAndNormal)
{
    EXPECT_EQ(CFilterSlots::KeyForPath("/a/./b/../lp.fdd"), "/a/lp.fdd");
    EXPECT_EQ(CFilterSlots::KeyForPath("lp.fdd"), (fs::current_path() / "lp.fdd").string());
}

} // namespace
