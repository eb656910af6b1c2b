#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace platform {

// The options and arguments of one command: a program ("KA1") or one of its modes ("KA1 measure"),
// declared in one place and parsed once, before any window system exists.
//
//   --name VALUE and --name=VALUE   an option that takes a value (the next argument is taken as it
//                                   is, even when it starts with "-": --level -300)
//   --name                          a flag (a flag given a value with "=" is refused)
//   -o FILE                         an alias of a declared option
//   -h, --help / --version          answered by every command
//   --                              ends the options: what follows is an argument
// The toolkit's own options of a window program (-platform NAME, -style NAME ...) can be declared
// as passed on: accepted here and left for the toolkit, which reads them itself.
//
// A wrong command line (an unknown option, a missing value, an option given twice, too many or too
// few arguments, a bad value found by the typed readers below) leaves one line in error(). Help and
// version win over a wrong option anywhere on the line.
//
// Typical use in a mode:
//   CommandLine line("KA1 generate");
//   line.addOption("--seconds", "S", "play for S seconds (default 10)");
//   if (line.parse(arguments) != CommandLine::Outcome::Run) ...      // after the mode word
//   double seconds = 10;
//   if (!line.real("--seconds", 0.001, 86400, seconds)) ...          // error() says why
class CommandLine
{
public:
    enum class Outcome { Run, Help, Version, Refused };

    // command: how the command is typed, "KA1" or "KA1 measure".
    explicit CommandLine(QString command);

    const QString& command() const { return m_command; }

    // The text of the help under its usage lines (lines of at most 100 characters).
    void setDescription(const QString& description) { m_description = description; }
    // What follows "usage: COMMAND" in the help; by default "[OPTIONS]" and the arguments
    // ("[FILE]", "FILE.fdd").
    void setSynopsis(const QString& synopsis) { m_synopsis = synopsis; }
    // More usage lines of the program: "KA1 measure [OPTIONS]" and what it does.
    void addUsageLine(const QString& synopsis, const QString& summary);

    void addOption(const QString& name, const QString& valueName, const QString& help);
    void addFlag(const QString& name, const QString& help);
    // `alias` ("-o") stands for the declared option `name` ("--output").
    void addAlias(const QString& alias, const QString& name);
    // An option of the toolkit: accepted, listed in one line of the help, read by the toolkit.
    void addPassedOption(const QString& name, bool takesValue);
    // The arguments that are not options: between minCount and maxCount of them (-1: no limit).
    void setArguments(const QString& name, const QString& help, int minCount, int maxCount);

    // Parses `arguments` (without the program and the mode word). Values of an earlier parse are
    // forgotten.
    Outcome parse(const QStringList& arguments);

    // Whether an option (or flag) was given, its value (empty when not given), the arguments in order.
    bool isSet(const QString& name) const;
    QString value(const QString& name) const;
    const QStringList& arguments() const { return m_arguments; }
    // The declared options that were given, by their names ("--output" for "-o"), in declaration order.
    QStringList givenOptions() const;
    // The value of a passed option ("-platform"), empty when not given.
    QString passedValue(const QString& name) const;

    // Typed values of options. When the option is given and its value is good, `out` takes it and
    // the result is true; when it is not given, `out` is left as it is and the result is true; a bad
    // value gives false and error() names the option, the value and what it takes.
    bool integer(const QString& name, int low, int high, int& out);
    bool integer(const QString& name, long long low, long long high, long long& out);
    // Any whole number that fits an int; any finite number.
    bool integer(const QString& name, int& out);
    bool real(const QString& name, double& out);
    bool real(const QString& name, double low, double high, double& out);
    // The index of the value among `words` (the help's "use" list is made of them).
    bool choice(const QString& name, const QStringList& words, int& index);
    // A value that is not empty.
    bool text(const QString& name, QString& out);

    // Refuses the command line with a one-line reason (for checks of the mode itself); returns false.
    bool refuse(const QString& reason);
    // Why the command line was refused: "unknown option \"--x\"", "bad --rate '8000': use ...".
    const QString& error() const { return m_error; }
    // The line for standard error: "KA1 measure: <error> (see KA1 measure --help)".
    QString errorLine() const;

    QString helpText() const;

private:
    struct Option {
        QString name;
        QString valueName; // empty for a flag
        QString help;
        bool passed = false; // the toolkit's
        bool given = false;
        QString value;
    };
    struct UsageLine {
        QString synopsis;
        QString summary;
    };

    Option* find(const QString& name);
    const Option* find(const QString& name) const;
    QString resolve(const QString& name) const;
    bool bad(const QString& name, const QString& use);
    bool readInteger(const QString& name, long long low, long long high, const QString& use, long long& out);
    bool readReal(const QString& name, double low, double high, const QString& use, double& out);

    QString m_command;
    QString m_synopsis;
    QString m_description;
    std::vector<UsageLine> m_usageLines;
    std::vector<Option> m_options;
    std::vector<std::pair<QString, QString>> m_aliases;
    QString m_argumentsName;
    QString m_argumentsHelp;
    int m_minArguments = 0;
    int m_maxArguments = 0;
    QStringList m_arguments;
    QString m_error;
};

} // namespace platform
