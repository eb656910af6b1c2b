/*
 * Tests a per-program settings store kept under a replaceable storage folder. It covers defaults,
 * persistence across reopening, the recent-file list, checked typed reads of hand-edited values,
 * locale-independent writing and recovery from a corrupt file. Each case points the store at a
 * fresh temporary folder in SetUp before any AppSettings is built, so values written by one case
 * are never seen by another. Writes are checked through a second object opened on the same program
 * name, usually after sync() or after the first object's scope has closed. Several cases write the
 * .conf file directly, in the maker-named subfolder, to test what reading makes of text the class
 * did not write.
 */
#include "platform/core/AppSettings.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <clocale>
#include <limits>

#include <gtest/gtest.h>

using platform::AppSettings;

namespace {

// Every case gets its own settings folder, so nothing from the user's real settings leaks in.
class AppSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // If the temporary folder could not be made, the case stops here instead of going on with
        // no storage folder set.
        ASSERT_TRUE(m_dir.isValid());
        // Every AppSettings in a case is constructed after this call, so all of them read and
        // write inside the temporary folder.
        AppSettings::setStorageFolder(m_dir.path());
    }
    QTemporaryDir m_dir;
};

TEST_F(AppSettingsTest, LookDefaultsToSilverAndPersists)
{
    {
        AppSettings settings(QStringLiteral("KA1"));
        // 217 is what is read while nothing is stored; 215 is simply another value, so a reopened
        // store returning 215 proves the write reached the file.
        EXPECT_EQ(settings.applicationLook(), 217);
        settings.setApplicationLook(215);
        // The inner scope ends the first object before reopening, so the second object reads from
        // the file and not from the same instance.
        EXPECT_TRUE(settings.sync());
    }
    AppSettings reopened(QStringLiteral("KA1"));
    EXPECT_EQ(reopened.applicationLook(), 215);
    // The store is per program and under the maker's name.
    EXPECT_EQ(AppSettings(QStringLiteral("Sorvane")).applicationLook(), 217);
    // Checks the file path itself, so the store is located by the maker's folder and not by the
    // program name alone.
    EXPECT_TRUE(reopened.store().fileName().contains(QStringLiteral("Tavrix")));
}

TEST_F(AppSettingsTest, UnreadableLookFallsBackToDefault)
{
    AppSettings settings(QStringLiteral("KA1"));
    // Writes, through the generic setter, text that is not a number under the key the look is
    // stored as.
    settings.setValue(QStringLiteral("ApplicationLook"), QStringLiteral("blue"));
    EXPECT_EQ(settings.applicationLook(), 217);
}

TEST_F(AppSettingsTest, RecentFilesKeepFourMostRecentFirst)
{
    {
        AppSettings settings(QStringLiteral("KA1"));
        // Five distinct paths go into a four-entry list, so the first one added, /a.fdd, is
        // dropped.
        for (const char* path : {"/a.fdd", "/b.fdd", "/c.fdd", "/d.fdd", "/e.fdd"})
            settings.addRecentFile(QString::fromUtf8(path));
        // Opening a listed file moves it to the front instead of listing it twice.
        settings.addRecentFile(QStringLiteral("/c.fdd"));
        settings.sync();
    }
    AppSettings reopened(QStringLiteral("KA1"));
    // Trace: after five adds the list is e, d, c, b. Adding c again moves it to the front, giving
    // c, e, d, b.
    EXPECT_EQ(reopened.recentFiles(), (QStringList{QStringLiteral("/c.fdd"), QStringLiteral("/e.fdd"),
                                                   QStringLiteral("/d.fdd"), QStringLiteral("/b.fdd")}));
    reopened.removeRecentFile(QStringLiteral("/e.fdd"));
    // Removing a listed path shortens the list; it leaves no empty entry in its place.
    EXPECT_EQ(reopened.recentFiles().size(), 3);
}

TEST_F(AppSettingsTest, RecentFilesKeepNonAsciiPathsUnchanged)
{
    const QString path = QStringLiteral("/tmp/滤波器/低通 1.fdd");
    {
        AppSettings settings(QStringLiteral("Sorvane"));
        settings.addRecentFile(path);
        // An empty path is not listed, so the single stored entry is the non-ASCII path.
        settings.addRecentFile(QString());
    }
    // There is no sync here: the test relies on the first object leaving scope to write the file,
    // and the path must come back as the same Unicode text.
    EXPECT_EQ(AppSettings(QStringLiteral("Sorvane")).recentFiles(), QStringList{path});
}

TEST_F(AppSettingsTest, HandEditedListIsCleanedOnRead)
{
    AppSettings settings(QStringLiteral("KA1"));
    // Seven raw entries, including an empty one and a duplicate. Reading drops the empty, keeps
    // only the first /x and cuts to four, leaving x, y, z, w, so /v is lost.
    settings.setValue(QStringLiteral("RecentFiles"),
                      QStringList{QStringLiteral("/x"), QString(), QStringLiteral("/x"), QStringLiteral("/y"),
                                  QStringLiteral("/z"), QStringLiteral("/w"), QStringLiteral("/v")});
    EXPECT_EQ(settings.recentFiles(), (QStringList{QStringLiteral("/x"), QStringLiteral("/y"),
                                                   QStringLiteral("/z"), QStringLiteral("/w")}));
}

// What a hand-edited file may hold, written into the file as text, and what the checked reads
// make of it (lowest … highest: −100 … 100).
struct StoredNumber {
    const char* name;
    const char* line; // the line after "[Scope]"; empty: the key is missing
    // Expected result of intValue over the range −100 to 100; nullopt means the read refuses the
    // text.
    std::optional<int> asInt;
    // Expected result of doubleValue over the same range; decimals and exponents pass here but not
    // as an int.
    std::optional<double> asDouble;
    // Expected result of boolValue: only true, false, 1 and 0 are accepted, so "yes" is refused.
    std::optional<bool> asBool;
};

// Compare rows: "101" and "-101" fail only by range, "12abc" by trailing text, and "2,5" because a
// comma is not a decimal point. "Blanks" shows that surrounding spaces are trimmed.
const StoredNumber kStoredNumbers[] = {
    {"Plain", "Value=42", 42, 42.0, std::nullopt},
    {"Negative", "Value=-100", -100, -100.0, std::nullopt},
    {"Blanks", "Value=  7  ", 7, 7.0, std::nullopt},
    {"Decimal", "Value=2.5", std::nullopt, 2.5, std::nullopt},
    {"Exponent", "Value=1e1", std::nullopt, 10.0, std::nullopt},
    {"AboveRange", "Value=101", std::nullopt, std::nullopt, std::nullopt},
    {"BelowRange", "Value=-101", std::nullopt, std::nullopt, std::nullopt},
    {"Huge", "Value=99999999999999999999", std::nullopt, std::nullopt, std::nullopt},
    {"DecimalComma", "Value=\"2,5\"", std::nullopt, std::nullopt, std::nullopt},
    {"Word", "Value=abc", std::nullopt, std::nullopt, std::nullopt},
    {"TrailingText", "Value=12abc", std::nullopt, std::nullopt, std::nullopt},
    {"NotANumber", "Value=nan", std::nullopt, std::nullopt, std::nullopt},
    {"Infinite", "Value=inf", std::nullopt, std::nullopt, std::nullopt},
    {"List", "Value=1, 2", std::nullopt, std::nullopt, std::nullopt},
    {"Empty", "Value=", std::nullopt, std::nullopt, std::nullopt},
    {"Missing", "", std::nullopt, std::nullopt, std::nullopt},
    {"BrokenVariant", "Value=@Variant(\\0\\0)", std::nullopt, std::nullopt, std::nullopt},
    {"True", "Value=true", std::nullopt, std::nullopt, true},
    {"False", "Value=false", std::nullopt, std::nullopt, false},
    {"One", "Value=1", 1, 1.0, true},
    {"Zero", "Value=0", 0, 0.0, false},
    {"Yes", "Value=yes", std::nullopt, std::nullopt, std::nullopt},
};

class StoredNumberTest : public AppSettingsTest, public ::testing::WithParamInterface<StoredNumber>
{
};

TEST_P(StoredNumberTest, ReadsOnlyWhatIsWellFormedAndInRange)
{
    const StoredNumber& c = GetParam();
    // Builds the path where the store looks: the maker's subfolder inside the temporary storage
    // folder, with the program name plus .conf as the file.
    const QString folder = m_dir.filePath(QStringLiteral("Tavrix"));
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile file(folder + QStringLiteral("/KA1.conf"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // For the "Missing" row only an empty line follows the group header, so the group exists but
    // the key does not.
    file.write(QByteArray("[Scope]\n") + c.line + "\n");
    file.close();

    // Constructed after the file is written, so it reads the hand-made text.
    const AppSettings settings(QStringLiteral("KA1"));
    const QString key = QStringLiteral("Scope/Value");
    EXPECT_EQ(settings.intValue(key, -100, 100), c.asInt);
    EXPECT_EQ(settings.doubleValue(key, -100.0, 100.0), c.asDouble);
    EXPECT_EQ(settings.boolValue(key), c.asBool);
}

INSTANTIATE_TEST_SUITE_P(HandEdited, StoredNumberTest, ::testing::ValuesIn(kStoredNumbers),
                         [](const ::testing::TestParamInfo<StoredNumber>& info) { return info.param.name; });

// Numbers go into the file as the C locale writes them, also while the user's locale writes a
// decimal comma and groups thousands, and read back the same.
TEST_F(AppSettingsTest, NumbersAreWrittenWithoutTheUsersLocale)
{
    const QLocale previous;
    // German writes 96000 as "96.000" and 2.5 with a comma, so finding the plain forms in the file
    // proves the user's locale was not used.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    {
        AppSettings settings(QStringLiteral("KA1"));
        settings.setInt(QStringLiteral("Numbers/Rate"), 96000);
        settings.setInt(QStringLiteral("Numbers/Level"), -32768);
        settings.setDouble(QStringLiteral("Numbers/Beta"), 5.6533);
        settings.setDouble(QStringLiteral("Numbers/Third"), 1.0 / 3.0);
        settings.setBool(QStringLiteral("Numbers/Shown"), false);
        ASSERT_TRUE(settings.sync());
    }
    // Restored before reading, so later cases run with the previous default locale.
    QLocale::setDefault(previous);

    QFile file(m_dir.filePath(QStringLiteral("Tavrix/KA1.conf")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.contains("Rate=96000\n")) << text.constData();
    EXPECT_TRUE(text.contains("Level=-32768\n")) << text.constData();
    EXPECT_TRUE(text.contains("Beta=5.6533\n")) << text.constData();
    // 1/3 must be written with enough digits to read back as exactly the same double, which the
    // EXPECT_EQ below checks.
    EXPECT_TRUE(text.contains("Third=0.3333333333333333\n")) << text.constData();
    EXPECT_TRUE(text.contains("Shown=false\n")) << text.constData();

    const AppSettings reopened(QStringLiteral("KA1"));
    EXPECT_EQ(reopened.intValue(QStringLiteral("Numbers/Rate"), 0, 200000), 96000);
    EXPECT_EQ(reopened.intValue(QStringLiteral("Numbers/Level"), -32768, 32767), -32768);
    EXPECT_EQ(reopened.doubleValue(QStringLiteral("Numbers/Third"), 0.0, 1.0), 1.0 / 3.0);
    EXPECT_EQ(reopened.boolValue(QStringLiteral("Numbers/Shown")), false);
}

// A file that is no settings file at all reads as empty, and what is set afterwards is kept.
TEST_F(AppSettingsTest, GarbageFileReadsAsEmptyAndTakesNewValues)
{
    ASSERT_TRUE(QDir().mkpath(m_dir.filePath(QStringLiteral("Tavrix"))));
    QFile file(m_dir.filePath(QStringLiteral("Tavrix/KA1.conf")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    QByteArray garbage;
    // Produces a fixed, repeatable 4096-byte pattern that is not a settings file; only its being
    // unreadable matters.
    for (int i = 0; i < 4096; ++i)
        garbage.append(char((i * 7919 + 13) & 0xFF));
    file.write(garbage);
    file.close();
    {
        AppSettings settings(QStringLiteral("KA1"));
        // Nothing readable was found, so the checked read gives nullopt and the look gives its
        // default.
        EXPECT_EQ(settings.intValue(QStringLiteral("Scope/Source"), 0, 2), std::nullopt);
        EXPECT_EQ(settings.applicationLook(), 217);
        settings.setInt(QStringLiteral("Scope/Source"), 2);
        settings.sync();
    }
    // The reopened store reads the new value, so sync replaced the garbage with a valid file.
    EXPECT_EQ(AppSettings(QStringLiteral("KA1")).intValue(QStringLiteral("Scope/Source"), 0, 2), 2);
}

} // namespace
