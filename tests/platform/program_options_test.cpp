/*
 * Tests command-line parsing for a program with a window command line and named modes, each a
 * CommandLine with its own options, flags, aliases and file arguments. parse() builds a fresh
 * ProgramOptions per call, captures standard output and standard error as strings and condenses
 * the result into a Parsed record. A status of nullopt means parsing went through and the program
 * should start; 0 means it answered with help or version; 2 means it refused with one error line.
 * A table-driven test checks status and text for each argument list, while separate tests cover
 * value forms, mode selection, typed value readers and aliases on a bare CommandLine.
 */
#include "platform/core/CommandLine.h"
#include "platform/core/ProgramOptions.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

#include <optional>

using platform::CommandLine;
using platform::ProgramOptions;

namespace {

// A program as the two programs declare theirs: a window with one value option, one flag and at
// most one file, a toolkit option, and a mode with options of its own.
struct Parsed {
    // nullopt when parsing lets the program run; otherwise the exit status, 0 after help or
    // version and 2 after a refusal.
    std::optional<int> status;
    QString out;
    QString err;
    QString screenshot;
    bool verbose = false;
    QStringList files;
    QString mode;      // the command of the chosen mode, empty for the window
    QString modeLevel; // its --level
};

Parsed parse(const QStringList& args)
{
    // Built anew on every call, so no option given in one case carries into the next.
    ProgramOptions options(QStringLiteral("Prog"), QStringLiteral("1.2.3"), QStringLiteral("a test program"));
    CommandLine& measure = options.addMode(QStringLiteral("measure"), QStringLiteral("measure"),
                                           [](CommandLine&, int, char**) { return 0; });
    measure.addOption(QStringLiteral("--level"), QStringLiteral("N"), QStringLiteral("a level"));
    CommandLine& window = options.program();
    window.addOption(QStringLiteral("--screenshot"), QStringLiteral("FILE.png"), QStringLiteral("picture"));
    window.addFlag(QStringLiteral("--verbose"), QStringLiteral("talk more"));
    window.setArguments(QStringLiteral("FILE"), QStringLiteral("a file to open"), 0, 1);
    // Lets toolkit options such as -platform through for the window, but, as one table row shows,
    // not after a mode word.
    options.acceptToolkitOptions();
    Parsed p;
    QTextStream out(&p.out);
    QTextStream err(&p.err);
    // The program name is prepended as argv's first element, so args holds only what the user
    // typed.
    p.status = options.parse(QStringList{QStringLiteral("prog")} + args, out, err);
    // Read even after a refusal; an option that was not given reads as empty.
    p.screenshot = window.value(QStringLiteral("--screenshot"));
    p.verbose = window.isSet(QStringLiteral("--verbose"));
    p.files = window.arguments();
    // chosenMode is null when no mode word came first, which leaves mode and modeLevel empty.
    if (const CommandLine* mode = options.chosenMode()) {
        p.mode = mode->command();
        p.modeLevel = mode->value(QStringLiteral("--level"));
    }
    return p;
}

struct Case {
    const char* name;
    QStringList args;
    std::optional<int> status;
    // An empty string means nothing may be written there.
    const char* outContains; // on standard output
    const char* errContains; // on standard error: one line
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
    // An empty expectation must also demand empty output, since contains("") always holds.
    if (!*c.outContains) {
        EXPECT_TRUE(p.out.isEmpty()) << p.out.toStdString();
    }
    if (!*c.errContains) {
        EXPECT_TRUE(p.err.isEmpty()) << p.err.toStdString();
    } else {
        // Every refusal is exactly one line and ends with a pointer to --help.
        EXPECT_EQ(p.err.count(QLatin1Char('\n')), 1) << p.err.toStdString();
        EXPECT_TRUE(p.err.endsWith(QStringLiteral("--help)\n"))) << p.err.toStdString();
    }
}

// The rows show these rules: help or version before "--" wins over other errors, anything after
// "--" is a file, and a mistyped mode word that names no existing file is refused with the known
// mode named.
const Case kCases[] = {
    {"Help", {"--help"}, 0, "usage: Prog", ""},
    {"ShortHelp", {"-h"}, 0, "--screenshot FILE.png", ""},
    {"HelpListsTheModes", {"--help"}, 0, "Prog measure [OPTIONS]", ""},
    {"HelpAfterAFile", {"a.wav", "--help"}, 0, "--version", ""},
    {"HelpWinsOverAWrongOption", {"--frobnicate", "--help"}, 0, "usage:", ""},
    {"Version", {"--version"}, 0, "Prog 1.2.3", ""},
    {"UnknownOption", {"--frobnicate"}, 2, "", "Prog: unknown option \"--frobnicate\""},
    {"UnknownShortOption", {"-x", "a.wav"}, 2, "", "\"-x\""},
    {"MissingValue", {"--screenshot"}, 2, "", "--screenshot needs a value"},
    {"FlagWithAValue", {"--verbose=yes"}, 2, "", "--verbose takes no value"},
    {"GivenTwice", {"--screenshot", "a.png", "--screenshot=b.png"}, 2, "", "--screenshot is given twice"},
    {"TwoFiles", {"a.wav", "b.wav"}, 2, "", "at most 1"},
    {"MistypedMode", {"mesure"}, 2, "", "unknown mode \"mesure\": use measure"},
    {"AFile", {"a.wav"}, std::nullopt, "", ""},
    {"AFileInAFolder", {"notes/readme"}, std::nullopt, "", ""},
    {"ToolkitOptions", {"-platform", "offscreen", "-reverse", "a.wav"}, std::nullopt, "", ""},
    {"HelpAfterTheEndOfOptionsIsAFile", {"--", "--help"}, std::nullopt, "", ""},
    {"NothingAtAll", {}, std::nullopt, "", ""},
    {"ModeHelp", {"measure", "--help"}, 0, "usage: Prog measure", ""},
    {"ModeVersion", {"measure", "--version"}, 0, "Prog 1.2.3", ""},
    {"ModeUnknownOption", {"measure", "--screenshot", "x.png"}, 2, "", "Prog measure: unknown option"},
    {"ModeMissingValue", {"measure", "--level"}, 2, "", "Prog measure: --level needs a value (N)"},
    {"ModeTakesNoArgument", {"measure", "now"}, 2, "", "takes no argument, not \"now\""},
    {"ModeTakesNoToolkitOption",
     {"measure", "-platform", "offscreen"},
     2,
     "",
     "unknown option \"-platform\""},
};

INSTANTIATE_TEST_SUITE_P(Arguments, ProgramOptionsCase, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ProgramOptions, TakesValuesFlagsAndFilesInAnyOrder)
{
    // "--odd-name.png" follows --screenshot, which takes a value, so it is that value despite its
    // leading dashes.
    const Parsed p = parse({"--verbose", "x.wav", "--screenshot", "--odd-name.png"});
    EXPECT_EQ(p.status, std::nullopt);
    EXPECT_TRUE(p.verbose);
    EXPECT_EQ(p.screenshot, "--odd-name.png"); // a value is taken as it is, even with dashes
    EXPECT_EQ(p.files, QStringList{"x.wav"});
    EXPECT_TRUE(p.mode.isEmpty());

    // Only the first '=' separates name from value, so "a=b.png" is the whole value.
    const Parsed equals = parse({"--screenshot=a=b.png"});
    EXPECT_EQ(equals.status, std::nullopt);
    EXPECT_EQ(equals.screenshot, "a=b.png"); // the first "=" ends the name

    const Parsed dash = parse({"--", "-file-with-dash.wav"});
    EXPECT_EQ(dash.status, std::nullopt);
    EXPECT_EQ(dash.files, QStringList{"-file-with-dash.wav"});
    // A lone "-" is not taken as an option; it is kept as a file.
    EXPECT_EQ(parse({"-"}).files, QStringList{"-"});
}

TEST(ProgramOptions, AModeWordCountsOnlyFirst)
{
    // The mode word is first, so the options after it are the mode's own.
    const Parsed mode = parse({"measure", "--level=-300"});
    EXPECT_EQ(mode.status, std::nullopt);
    EXPECT_EQ(mode.mode, "Prog measure");
    EXPECT_EQ(mode.modeLevel, "-300");
    EXPECT_EQ(parse({"measure", "--level", "-300"}).modeLevel, "-300"); // a negative value, not an option

    // After a file, "measure" is just a second file, which the window refuses because it takes at
    // most one.
    const Parsed file = parse({"notes.wav", "measure"});
    EXPECT_EQ(file.status, 2); // two files: the window opens at most one
    EXPECT_TRUE(file.mode.isEmpty());
}

// A bare word that names a file in the current folder is that file, not a mistyped mode.
TEST(ProgramOptions, AnExistingFileNamedLikeAWordIsOpened)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString before = QDir::currentPath();
    // A bare word is checked against the current folder, so the test moves into a temporary folder
    // that holds a file named like the mistyped mode.
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    QFile file(QStringLiteral("mesure"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const Parsed p = parse({"mesure"});
    // Restored right after parsing, before the temporary folder is deleted at the end of the
    // scope.
    QDir::setCurrent(before);
    EXPECT_EQ(p.status, std::nullopt) << p.err.toStdString();
    EXPECT_EQ(p.files, QStringList{"mesure"});
}

// The typed readers of option values: the value taken, or a refusal that names option, value and
// what the option takes; an option not given leaves the default.
TEST(CommandLine, TypedValues)
{
    CommandLine line(QStringLiteral("Prog mode"));
    for (const char* name : {"--n", "--x", "--word", "--text"})
        line.addOption(QString::fromLatin1(name), QStringLiteral("V"), QStringLiteral("help"));
    // " 42 " is passed with its blanks; integer() still reads 42, so it trims them.
    ASSERT_EQ(line.parse({"--n", " 42 ", "--x=2.5", "--word", "b"}), CommandLine::Outcome::Run);
    int n = 0;
    double x = 0.0;
    // Starts at -1 so that a successful choice visibly changes it; choice stores the index, 1 for
    // "b".
    int word = -1;
    QString text = QStringLiteral("default");
    EXPECT_TRUE(line.integer(QStringLiteral("--n"), 0, 100, n));
    EXPECT_EQ(n, 42);
    EXPECT_TRUE(line.real(QStringLiteral("--x"), 0.0, 10.0, x));
    EXPECT_EQ(x, 2.5);
    EXPECT_TRUE(line.choice(QStringLiteral("--word"), {"a", "b", "c"}, word));
    EXPECT_EQ(word, 1);
    EXPECT_TRUE(line.text(QStringLiteral("--text"), text));
    // --text was not given, so the call succeeds and text keeps its default.
    EXPECT_EQ(text, "default");
    EXPECT_TRUE(line.error().isEmpty());

    struct Bad {
        const char* args;
        const char* error;
    };
    // Each row sets one bad option and leaves the others unset. Unset options pass, so the &&
    // chain fails exactly at the bad one and error() holds its message. "4.0" is refused as a
    // whole number even though its value is whole, and "1,5" is refused because a comma is not a
    // decimal point.
    const Bad bad[] = {
        {"--n=101", "bad --n '101': use a whole number from 0 to 100"},
        {"--n=4.0", "bad --n '4.0': use a whole number from 0 to 100"},
        {"--x=nan", "bad --x 'nan': use a number from 0 to 10"},
        {"--x=1,5", "bad --x '1,5': use a number from 0 to 10"},
        {"--word=d", "bad --word 'd': use a, b or c"},
        {"--text=", "--text needs a value that is not empty"},
    };
    for (const Bad& b : bad) {
        // Built anew for each row, with the same four options declared.
        CommandLine l(QStringLiteral("Prog mode"));
        for (const char* name : {"--n", "--x", "--word", "--text"})
            l.addOption(QString::fromLatin1(name), QStringLiteral("V"), QStringLiteral("help"));
        ASSERT_EQ(l.parse({QString::fromLatin1(b.args)}), CommandLine::Outcome::Run);
        const bool ok = l.integer(QStringLiteral("--n"), 0, 100, n) &&
                        l.real(QStringLiteral("--x"), 0.0, 10.0, x) &&
                        l.choice(QStringLiteral("--word"), {"a", "b", "c"}, word) &&
                        l.text(QStringLiteral("--text"), text);
        EXPECT_FALSE(ok) << b.args;
        EXPECT_EQ(l.error(), QString::fromLatin1(b.error));
        // errorLine puts the command name in front and the --help pointer after, the form the
        // table test expects at the end of every refusal.
        EXPECT_EQ(l.errorLine(),
                  QStringLiteral("Prog mode: %1 (see Prog mode --help)").arg(QString::fromLatin1(b.error)));
    }
}

TEST(CommandLine, AliasesAndArguments)
{
    CommandLine line(QStringLiteral("Prog export"));
    line.addOption(QStringLiteral("--output"), QStringLiteral("OUT"), QStringLiteral("where"));
    // The alias is stored under the long name: value() and givenOptions() report --output, and the
    // help lists both as "-o, --output OUT".
    line.addAlias(QStringLiteral("-o"), QStringLiteral("--output"));
    // Exactly one file is allowed; too few is refused as "missing FILE.fdd".
    line.setArguments(QStringLiteral("FILE.fdd"), QStringLiteral("the filter"), 1, 1);
    ASSERT_EQ(line.parse({"-o", "x.h", "lp.fdd"}), CommandLine::Outcome::Run);
    EXPECT_EQ(line.value(QStringLiteral("--output")), "x.h");
    EXPECT_EQ(line.givenOptions(), QStringList{"--output"});
    EXPECT_EQ(line.arguments(), QStringList{"lp.fdd"});
    EXPECT_TRUE(line.helpText().contains(QStringLiteral("-o, --output OUT")));
    EXPECT_TRUE(line.helpText().startsWith(QStringLiteral("usage: Prog export [OPTIONS] FILE.fdd\n")));
    EXPECT_EQ(line.parse({"-o", "x.h"}), CommandLine::Outcome::Refused);
    EXPECT_EQ(line.error(), "missing FILE.fdd");
    // -o and --output are the same option, so giving both counts as giving it twice.
    EXPECT_EQ(line.parse({"-o", "x.h", "--output", "y.h", "lp.fdd"}), CommandLine::Outcome::Refused);
    EXPECT_EQ(line.error(), "--output is given twice");
}

} // namespace
