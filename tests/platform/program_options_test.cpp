#include "platform/core/ProgramOptions.h"

#include <QTextStream>

#include <gtest/gtest.h>

#include <optional>

using platform::ProgramOptions;

namespace {

// A program with one value option, one flag and at most one file, as the two programs declare theirs.
struct Parsed {
    std::optional<int> status;
    QString out;
    QString err;
    QString screenshot;
    bool verbose = false;
    QStringList files;
};

Parsed parse(const QStringList& args, ProgramOptions::Scope scope = ProgramOptions::Scope::Everything)
{
    ProgramOptions options(QStringLiteral("Prog"), QStringLiteral("1.2.3"), QStringLiteral("a test program"));
    options.addValueOption(QStringLiteral("--screenshot"), QStringLiteral("FILE.png"),
                           QStringLiteral("picture"));
    options.addFlag(QStringLiteral("--verbose"), QStringLiteral("talk more"));
    options.setFiles(QStringLiteral("FILE"), QStringLiteral("a file to open"), 1);
    Parsed p;
    QTextStream out(&p.out);
    QTextStream err(&p.err);
    p.status = options.parse(QStringList{QStringLiteral("prog")} + args, scope, out, err);
    p.screenshot = options.value(QStringLiteral("--screenshot"));
    p.verbose = options.isSet(QStringLiteral("--verbose"));
    p.files = options.files();
    return p;
}

struct Case {
    const char* name;
    QStringList args;
    std::optional<int> status;
    const char* outContains; // on standard output
    const char* errContains; // on standard error
};

class ProgramOptionsCase : public ::testing::TestWithParam<Case>
{
};

TEST_P(ProgramOptionsCase, AnswersOrRefuses)
{
    const Case& c = GetParam();
    const Parsed p = parse(c.args);
    EXPECT_EQ(p.status, c.status);
    EXPECT_TRUE(p.out.contains(QString::fromUtf8(c.outContains))) << p.out.toStdString();
    EXPECT_TRUE(p.err.contains(QString::fromUtf8(c.errContains))) << p.err.toStdString();
    if (!*c.outContains) {
        EXPECT_TRUE(p.out.isEmpty()) << p.out.toStdString();
    }
    if (!*c.errContains) {
        EXPECT_TRUE(p.err.isEmpty()) << p.err.toStdString();
    }
}

const Case kCases[] = {
    {"Help", {"--help"}, 0, "usage:", ""},
    {"ShortHelp", {"-h"}, 0, "--screenshot FILE.png", ""},
    {"HelpAfterAFile", {"a.wav", "--help"}, 0, "--version", ""},
    {"Version", {"--version"}, 0, "Prog 1.2.3", ""},
    {"UnknownOption", {"--frobnicate"}, 2, "", "unknown option \"--frobnicate\""},
    {"UnknownShortOption", {"-x", "a.wav"}, 2, "", "\"-x\""},
    {"MissingValue", {"--screenshot"}, 2, "", "--screenshot needs a value"},
    {"TwoFiles", {"a.wav", "b.wav"}, 2, "", "at most 1"},
    {"AFile", {"a.wav"}, std::nullopt, "", ""},
    {"HelpAfterTheEndOfOptionsIsAFile", {"--", "--help"}, std::nullopt, "", ""},
    {"NothingAtAll", {}, std::nullopt, "", ""},
};

INSTANTIATE_TEST_SUITE_P(Arguments, ProgramOptionsCase, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ProgramOptions, TakesValuesFlagsAndFilesInAnyOrder)
{
    const Parsed p = parse({"--verbose", "x.wav", "--screenshot", "--odd-name.png"});
    EXPECT_EQ(p.status, std::nullopt);
    EXPECT_TRUE(p.verbose);
    EXPECT_EQ(p.screenshot, "--odd-name.png"); // a value is taken as it is, even with dashes
    EXPECT_EQ(p.files, QStringList{"x.wav"});

    const Parsed dash = parse({"--", "-file-with-dash.wav"});
    EXPECT_EQ(dash.status, std::nullopt);
    EXPECT_EQ(dash.files, QStringList{"-file-with-dash.wav"});
    EXPECT_EQ(parse({"-"}).files, QStringList{"-"});
}

// Before the toolkit has taken out its own options only help and version are answered; the rest
// waits for the full check.
TEST(ProgramOptions, EarlyPassLeavesTheRestForLater)
{
    const auto early = ProgramOptions::Scope::HelpAndVersion;
    EXPECT_EQ(parse({"-platform", "offscreen", "a.wav"}, early).status, std::nullopt);
    EXPECT_EQ(parse({"--screenshot"}, early).status, std::nullopt);
    EXPECT_EQ(parse({"-style", "fusion", "--version"}, early).status, 0);
    const Parsed help = parse({"--frobnicate", "--help"}, early);
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.err.isEmpty());
}

TEST(ProgramOptions, ModesAreRunBeforeAnyOption)
{
    ProgramOptions options(QStringLiteral("Prog"), QStringLiteral("1"), QStringLiteral("p"));
    int calls = 0;
    options.addMode(
        QStringLiteral("measure"), QStringLiteral("Prog measure ..."), [&calls](int argc, char* argv[]) {
            ++calls;
            return argc == 3 && QString::fromLocal8Bit(argv[2]) == QLatin1String("--help") ? 7 : 1;
        });
    char prog[] = "prog";
    char measure[] = "measure";
    char help[] = "--help";
    char* modeArgv[] = {prog, measure, help, nullptr};
    EXPECT_EQ(options.runEarly(3, modeArgv), 7); // the mode answers its own --help
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(options.helpText().contains(QStringLiteral("Prog measure ...")));

    char file[] = "notes.wav";
    char* fileArgv[] = {prog, file, measure, nullptr};
    EXPECT_EQ(options.runEarly(3, fileArgv), std::nullopt); // a mode word only counts first
    EXPECT_EQ(calls, 1);
}

} // namespace
