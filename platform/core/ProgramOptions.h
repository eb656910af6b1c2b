#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class QTextStream;

namespace platform {

// The command line of a program, declared in one place in its main(): the mode words that run
// without a window ("KA1 measure ..."), the options that take a value or none, and the files to open.
// Every program answers --help (or -h) and --version on standard output and exits 0; an unknown
// option or a missing value gets a message on standard error and exit status 2. "--" ends the
// options: what follows is a file name even when it starts with "-".
//
// The check runs twice: before QApplication exists, modes, --help and --version are answered (they
// need no display); once QApplication has taken out the toolkit's own options (-platform, -style
// ...), the rest is checked in full.
//
// Typical use:
//   ProgramOptions options("KA1", version, "oscilloscope, spectrum analyzer and function generator");
//   options.addMode("measure", "KA1 measure --help", runMeasure);
//   options.addValueOption("--screenshot", "FILE.png", "write a picture of the window and exit");
//   options.setFiles("FILE", "a file to open", 1);
//   if (const std::optional<int> status = options.runEarly(argc, argv)) return *status;
//   QApplication app(argc, argv);
//   if (const std::optional<int> status = options.check(QCoreApplication::arguments())) return *status;
class ProgramOptions
{
public:
    // A mode gets the whole command line (argv[1] is its word) and returns the exit status.
    using ModeRunner = std::function<int(int argc, char* argv[])>;

    ProgramOptions(QString program, QString version, QString summary);

    // `usage` is one line for the help text, e.g. "KA1 measure [OPTIONS] (see KA1 measure --help)".
    void addMode(const QString& word, const QString& usage, ModeRunner runner);
    void addValueOption(const QString& name, const QString& valueName, const QString& help);
    void addFlag(const QString& name, const QString& help);
    // The file arguments the program takes (at most `maxCount`; 0 for none).
    void setFiles(const QString& name, const QString& help, int maxCount);

    // Before QApplication: runs the mode named by argv[1], or answers --help and --version. Returns
    // the exit status when the program is done, nothing when it goes on. Other options are left for
    // check(): they may be the toolkit's own.
    std::optional<int> runEarly(int argc, char* argv[]);
    // After QApplication: checks every argument; the exit status (2, after a message on standard
    // error) when one is wrong, nothing when the program goes on.
    std::optional<int> check(const QStringList& arguments);

    enum class Scope { HelpAndVersion, Everything };
    // Parses `arguments` (arguments[0] is the program; modes are not looked at). Writes help and the
    // version to `out` and messages to `err`. With Scope::HelpAndVersion unknown options and extra
    // files pass. The return value is as for runEarly().
    std::optional<int> parse(const QStringList& arguments, Scope scope, QTextStream& out, QTextStream& err);

    // After parse(): the value of an option (empty when not given; the last one counts), whether a
    // flag was given, and the files in order.
    QString value(const QString& name) const;
    bool isSet(const QString& name) const;
    QStringList files() const { return m_files; }

    QString helpText() const;

private:
    struct Mode {
        QString word;
        QString usage;
        ModeRunner runner;
    };
    struct Option {
        QString name;
        QString valueName; // empty for a flag
        QString help;
        QString value;
        bool given = false;
    };

    Option* findOption(const QString& name);
    const Option* findOption(const QString& name) const;
    int refuse(QTextStream& err, const QString& message) const;

    QString m_program;
    QString m_version;
    QString m_summary;
    std::vector<Mode> m_modes;
    std::vector<Option> m_options;
    QString m_filesName;
    QString m_filesHelp;
    int m_maxFiles = 0;
    QStringList m_files;
};

} // namespace platform
