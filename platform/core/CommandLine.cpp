/*
 * Holds the declared options, aliases, usage lines and argument limits of one command, and checks
 * a command line against them. parse() reads the line once: it marks each option given with its
 * value, collects the plain arguments, and keeps only the first fault. After parse(), the typed
 * readers (integer, real, choice, text) convert option values. They report bad values through
 * refuse(), which also keeps only the first reason. helpText() builds the help from the same
 * declarations, so the calls go: declare, parse, read values, then errorLine() when refused.
 */
#include "platform/core/CommandLine.h"

#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <limits>

namespace platform {

namespace {

bool isHelp(const QString& arg)
{
    // Only exact words match, so "--help=x" is looked up as an ordinary option and refused as
    // unknown unless declared.
    return arg == QLatin1String("--help") || arg == QLatin1String("-h");
}

// "a, b or c"
QString wordList(const QStringList& words)
{
    // An empty list gives an empty string and one word gives that word; {"a", "b", "c"} gives "a,
    // b or c".
    if (words.size() < 2)
        return words.join(QString());
    return words.mid(0, words.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" or ") + words.last();
}

// `text` broken into lines of at most 100 characters (the first starting with `first`, the others
// with `indent`), each ending with a newline.
QString wrapped(const QString& text, const QString& first, const QString& indent)
{
    // A word is never cut: the first word of a line is placed even when it alone passes the width.
    constexpr int kWidth = 100;
    QString out = first;
    int column = int(first.size());
    bool lineEmpty = true;
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // A word that would pass column 100 starts a new line; at column 97 a 3-letter word needs
        // 97 + 1 + 3 = 101 and wraps.
        if (!lineEmpty && column + 1 + word.size() > kWidth) {
            out += QLatin1Char('\n') + indent;
            column = int(indent.size());
            lineEmpty = true;
        }
        if (!lineEmpty) {
            out += QLatin1Char(' ');
            ++column;
        }
        out += word;
        column += int(word.size());
        lineEmpty = false;
    }
    // Empty text gives `first` and a newline.
    return out + QLatin1Char('\n');
}

} // namespace

CommandLine::CommandLine(QString command) : m_command(std::move(command)) {}

void CommandLine::addUsageLine(const QString& synopsis, const QString& summary)
{
    m_usageLines.push_back({synopsis, summary});
}

void CommandLine::addOption(const QString& name, const QString& valueName, const QString& help)
{
    Option option;
    option.name = name;
    // An option always gets a non-empty valueName, because parse() and helpText() treat an empty
    // one as a flag.
    option.valueName = valueName.isEmpty() ? QStringLiteral("VALUE") : valueName;
    option.help = help;
    m_options.push_back(option);
}

void CommandLine::addFlag(const QString& name, const QString& help)
{
    Option option;
    option.name = name;
    option.help = help;
    m_options.push_back(option);
}

void CommandLine::addAlias(const QString& alias, const QString& name)
{
    m_aliases.emplace_back(alias, name);
}

void CommandLine::addPassedOption(const QString& name, bool takesValue)
{
    Option option;
    option.name = name;
    // For a passed option the value name only marks whether it takes a value; helpText() shows
    // "..." instead.
    option.valueName = takesValue ? QStringLiteral("VALUE") : QString();
    option.passed = true;
    m_options.push_back(option);
}

void CommandLine::setArguments(const QString& name, const QString& help, int minCount, int maxCount)
{
    m_argumentsName = name;
    m_argumentsHelp = help;
    m_minArguments = minCount;
    // maxCount -1 lifts the upper limit; minCount is compared as it is.
    m_maxArguments = maxCount;
}

QString CommandLine::resolve(const QString& name) const
{
    // The first matching alias wins, and the result is not resolved again, so an alias of an alias
    // finds nothing.
    for (const auto& [alias, target] : m_aliases) {
        if (alias == name)
            return target;
    }
    return name;
}

CommandLine::Option* CommandLine::find(const QString& name)
{
    // Resolving first lets "-o" find "--output"; an undeclared name gives nullptr.
    const QString wanted = resolve(name);
    const auto it = std::find_if(m_options.begin(), m_options.end(),
                                 [&wanted](const Option& option) { return option.name == wanted; });
    return it == m_options.end() ? nullptr : &*it;
}

const CommandLine::Option* CommandLine::find(const QString& name) const
{
    const QString wanted = resolve(name);
    const auto it = std::find_if(m_options.begin(), m_options.end(),
                                 [&wanted](const Option& option) { return option.name == wanted; });
    return it == m_options.end() ? nullptr : &*it;
}

CommandLine::Outcome CommandLine::parse(const QStringList& arguments)
{
    // Clearing m_error here also drops reasons left by typed readers of an earlier parse.
    m_arguments.clear();
    m_error.clear();
    for (Option& option : m_options) {
        option.given = false;
        option.value.clear();
    }
    // The first fault is kept, but the whole line is read: --help or --version further on still wins.
    QString fault;
    bool help = false;
    bool version = false;
    bool optionsEnded = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& arg = arguments[i];
        // A lone "-" and any word not starting with "-" are arguments; "-3" has two characters and
        // is looked up as an option.
        if (optionsEnded || arg.size() < 2 || !arg.startsWith(QLatin1Char('-'))) {
            m_arguments << arg;
            continue;
        }
        if (arg == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        if (isHelp(arg)) {
            help = true;
            continue;
        }
        if (arg == QLatin1String("--version")) {
            version = true;
            continue;
        }
        QString name = arg;
        QString value;
        bool inlineValue = false;
        // The line splits at the first '=', so "--name=a=b" gives the value "a=b"; an alias works
        // too ("-o=file").
        const qsizetype equals = arg.indexOf(QLatin1Char('='));
        if (equals > 0) {
            name = arg.left(equals);
            value = arg.mid(equals + 1);
            inlineValue = true;
        }
        Option* option = find(name);
        // Parsing goes on, so a word meant as this option's value becomes an argument; the fault
        // still refuses the line.
        if (!option) {
            if (fault.isEmpty())
                fault = QStringLiteral("unknown option \"%1\"").arg(name);
            continue;
        }
        // A flag given "=value" is refused but still marked given below.
        if (option->valueName.isEmpty()) {
            if (inlineValue && fault.isEmpty())
                fault = QStringLiteral("%1 takes no value").arg(option->name);
        } else if (!inlineValue) {
            // A value option at the end of the line is refused and is not marked given.
            if (i + 1 >= arguments.size()) {
                if (fault.isEmpty())
                    fault = QStringLiteral("%1 needs a value (%2)").arg(option->name, option->valueName);
                continue;
            }
            // The next word is taken whatever it is, so "--level --help" gives the value "--help"
            // and does not ask for help.
            value = arguments[++i];
        }
        // Passed options may repeat; for every option the last value given is the one kept.
        if (option->given && !option->passed && fault.isEmpty())
            fault = QStringLiteral("%1 is given twice").arg(option->name);
        option->given = true;
        option->value = value;
    }
    // Help is checked before version, and both before any fault, so "--x --help" shows the help.
    if (help)
        return Outcome::Help;
    if (version)
        return Outcome::Version;
    // Argument counts are checked only when the options were good, so the reported fault is the
    // first one on the line.
    if (fault.isEmpty()) {
        const int count = int(m_arguments.size());
        if (m_maxArguments >= 0 && count > m_maxArguments) {
            // With maxCount 1 and three arguments named FILE this reads "takes at most 1 FILE, 3
            // given".
            fault = m_maxArguments == 0
                        ? QStringLiteral("takes no argument, not \"%1\"").arg(m_arguments.first())
                        : QStringLiteral("takes at most %1 %2, %3 given")
                              .arg(m_maxArguments)
                              .arg(m_argumentsName)
                              .arg(count);
        } else if (count < m_minArguments) {
            fault = QStringLiteral("missing %1").arg(m_argumentsName);
        }
    }
    if (!fault.isEmpty()) {
        m_error = fault;
        return Outcome::Refused;
    }
    return Outcome::Run;
}

bool CommandLine::isSet(const QString& name) const
{
    const Option* option = find(name);
    return option && option->given;
}

QString CommandLine::value(const QString& name) const
{
    const Option* option = find(name);
    return option ? option->value : QString();
}

// Passed options are left out, and names come in declaration order because m_options is walked,
// not the line.
QStringList CommandLine::givenOptions() const
{
    QStringList names;
    for (const Option& option : m_options) {
        if (option.given && !option.passed)
            names << option.name;
    }
    return names;
}

QString CommandLine::passedValue(const QString& name) const
{
    const Option* option = find(name);
    // A declared option that is not passed gives empty even when it was given.
    return option && option->passed ? option->value : QString();
}

bool CommandLine::bad(const QString& name, const QString& use)
{
    // The message shows the raw text of the value, e.g. "bad --rate 'x': use a whole number from 1
    // to 9".
    return refuse(QStringLiteral("bad %1 '%2': use %3").arg(name, value(name), use));
}

bool CommandLine::readInteger(const QString& name, long long low, long long high, const QString& use,
                              long long& out)
{
    // An option that was not given leaves `out` as it is and counts as good.
    if (!isSet(name))
        return true;
    bool ok = false;
    // Surrounding spaces are trimmed; text that is not a base-10 number, or too large for a long
    // long, leaves ok false.
    const long long v = value(name).trimmed().toLongLong(&ok);
    if (!ok || v < low || v > high)
        return bad(name, use);
    out = v;
    return true;
}

bool CommandLine::readReal(const QString& name, double low, double high, const QString& use, double& out)
{
    if (!isSet(name))
        return true;
    bool ok = false;
    // QString::toDouble reads the C locale's form ("2.5") whatever the user's locale is.
    const double v = value(name).trimmed().toDouble(&ok);
    // The isfinite check is needed because NaN fails both comparisons and would otherwise pass the
    // range test.
    if (!ok || !std::isfinite(v) || v < low || v > high)
        return bad(name, use);
    out = v;
    return true;
}

bool CommandLine::integer(const QString& name, int low, int high, int& out)
{
    // `wide` starts as `out` so the value is unchanged when the option is absent; the cast below
    // stays in range because low and high are ints.
    long long wide = out;
    if (!integer(name, static_cast<long long>(low), static_cast<long long>(high), wide))
        return false;
    out = static_cast<int>(wide);
    return true;
}

bool CommandLine::integer(const QString& name, long long low, long long high, long long& out)
{
    return readInteger(name, low, high, QStringLiteral("a whole number from %1 to %2").arg(low).arg(high),
                       out);
}

bool CommandLine::integer(const QString& name, int& out)
{
    long long wide = out;
    // Using the int limits as the range keeps the narrowing cast exact.
    if (!readInteger(name, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(),
                     QStringLiteral("a whole number"), wide))
        return false;
    out = static_cast<int>(wide);
    return true;
}

bool CommandLine::real(const QString& name, double& out)
{
    // The full finite range refuses only text that is not a number, or that is infinite or NaN.
    return readReal(name, -std::numeric_limits<double>::max(), std::numeric_limits<double>::max(),
                    QStringLiteral("a number"), out);
}

bool CommandLine::real(const QString& name, double low, double high, double& out)
{
    return readReal(name, low, high, QStringLiteral("a number from %1 to %2").arg(low).arg(high), out);
}

bool CommandLine::choice(const QString& name, const QStringList& words, int& index)
{
    if (!isSet(name))
        return true;
    // The match is exact and case-sensitive; with duplicate words the first index is taken.
    const qsizetype at = words.indexOf(value(name));
    if (at < 0)
        return bad(name, wordList(words));
    index = int(at);
    return true;
}

bool CommandLine::text(const QString& name, QString& out)
{
    if (!isSet(name))
        return true;
    // "--name=" gives the option with an empty value, which isSet() counts as given; this refuses
    // it.
    if (value(name).isEmpty())
        return refuse(QStringLiteral("%1 needs a value that is not empty").arg(name));
    out = value(name);
    return true;
}

bool CommandLine::refuse(const QString& reason)
{
    // A parse fault or an earlier refusal stays the reported reason; later ones are dropped.
    if (m_error.isEmpty())
        m_error = reason;
    return false;
}

QString CommandLine::errorLine() const
{
    // For example: KA1 measure: unknown option "--x" (see KA1 measure --help).
    return QStringLiteral("%1: %2 (see %1 --help)").arg(m_command, m_error);
}

QString CommandLine::helpText() const
{
    QString text;
    QTextStream s(&text);
    QString synopsis = m_synopsis;
    if (synopsis.isEmpty()) {
        synopsis = QStringLiteral("[OPTIONS]");
        // With FILE, min 1 and max -1 this gives "[OPTIONS] FILE..."; with min 0 and max 1,
        // "[OPTIONS] [FILE]".
        if (m_maxArguments != 0 && !m_argumentsName.isEmpty()) {
            const QString many = m_maxArguments == 1 ? QString() : QStringLiteral("...");
            synopsis += m_minArguments > 0 ? QLatin1Char(' ') + m_argumentsName + many
                                           : QStringLiteral(" [") + m_argumentsName + many + QLatin1Char(']');
        }
    }
    s << "usage: " << m_command << ' ' << synopsis << '\n';
    if (!m_usageLines.empty()) {
        // The widest usage synopsis sets the column where every summary starts.
        int width = 0;
        for (const UsageLine& line : m_usageLines)
            width = std::max(width, int(line.synopsis.size()));
        for (const UsageLine& line : m_usageLines)
            s << "       " << line.synopsis.leftJustified(width) << "  " << line.summary << '\n';
    }
    if (!m_description.isEmpty())
        s << m_description << (m_description.endsWith(QLatin1Char('\n')) ? "" : "\n");
    if (m_maxArguments != 0 && !m_argumentsHelp.isEmpty())
        s << '\n' << "  " << m_argumentsName << "  " << m_argumentsHelp << '\n';

    QStringList left;
    QStringList right;
    QStringList passed;
    for (const Option& option : m_options) {
        if (option.passed) {
            passed << (option.valueName.isEmpty() ? option.name : option.name + QStringLiteral(" ..."));
            continue;
        }
        QString names = option.name;
        // Each alias is put in front, so aliases "-a" then "-b" of "--x" show as "-b, -a, --x".
        for (const auto& [alias, target] : m_aliases) {
            if (target == option.name)
                names = alias + QStringLiteral(", ") + names;
        }
        left << (option.valueName.isEmpty() ? names : names + QLatin1Char(' ') + option.valueName);
        right << option.help;
    }
    // Help and version are listed last for every command, since parse() answers them without any
    // declaration.
    left << QStringLiteral("-h, --help") << QStringLiteral("--version");
    right << QStringLiteral("show this help and exit") << QStringLiteral("show the version and exit");
    // Names up to kNameColumn wide share their line with the help; longer ones have it below.
    constexpr int kNameColumn = 30;
    int width = 0;
    // Names longer than kNameColumn do not widen the column; they are printed on a line of their
    // own.
    for (const QString& l : left) {
        if (l.size() <= kNameColumn)
            width = std::max(width, int(l.size()));
    }
    // Two spaces of margin and two of gap put wrapped help under the first help column.
    const QString indent(width + 4, QLatin1Char(' '));
    s << "\noptions (--name VALUE or --name=VALUE):\n";
    for (qsizetype i = 0; i < left.size(); ++i) {
        if (left[i].size() > width)
            s << "  " << left[i] << '\n' << wrapped(right[i], indent, indent);
        else
            s << "  " << left[i].leftJustified(width) << "  " << wrapped(right[i], QString(), indent);
    }
    if (!passed.isEmpty())
        s << '\n'
          << wrapped(QStringLiteral("The toolkit's own options are passed on to it: ") +
                         passed.join(QStringLiteral(", ")),
                     QString(), QStringLiteral("  "));
    // Flushing writes the stream's buffer into `text` before it is returned.
    s.flush();
    return text;
}

} // namespace platform
