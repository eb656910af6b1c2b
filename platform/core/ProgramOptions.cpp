#include "platform/core/ProgramOptions.h"

#include <QTextStream>

#include <algorithm>
#include <cstdio>

namespace platform {

namespace {

constexpr int kUsageError = 2;

bool isHelp(const QString& arg)
{
    return arg == QLatin1String("--help") || arg == QLatin1String("-h");
}

} // namespace

ProgramOptions::ProgramOptions(QString program, QString version, QString summary)
    : m_program(std::move(program)), m_version(std::move(version)), m_summary(std::move(summary))
{
}

void ProgramOptions::addMode(const QString& word, const QString& usage, ModeRunner runner)
{
    m_modes.push_back({word, usage, std::move(runner)});
}

void ProgramOptions::addValueOption(const QString& name, const QString& valueName, const QString& help)
{
    m_options.push_back({name, valueName.isEmpty() ? QStringLiteral("VALUE") : valueName, help, {}, false});
}

void ProgramOptions::addFlag(const QString& name, const QString& help)
{
    m_options.push_back({name, {}, help, {}, false});
}

void ProgramOptions::setFiles(const QString& name, const QString& help, int maxCount)
{
    m_filesName = name;
    m_filesHelp = help;
    m_maxFiles = maxCount;
}

std::optional<int> ProgramOptions::runEarly(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    if (arguments.size() > 1) {
        for (const Mode& mode : m_modes) {
            if (arguments[1] == mode.word)
                return mode.runner(argc, argv);
        }
    }
    QTextStream out(stdout);
    QTextStream err(stderr);
    return parse(arguments, Scope::HelpAndVersion, out, err);
}

std::optional<int> ProgramOptions::check(const QStringList& arguments)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    return parse(arguments, Scope::Everything, out, err);
}

std::optional<int> ProgramOptions::parse(const QStringList& arguments, Scope scope, QTextStream& out,
                                         QTextStream& err)
{
    const bool everything = scope == Scope::Everything;
    m_files.clear();
    for (Option& option : m_options) {
        option.value.clear();
        option.given = false;
    }
    bool optionsEnded = false;
    for (int i = 1; i < arguments.size(); ++i) {
        const QString& arg = arguments[i];
        const bool looksLikeOption = !optionsEnded && arg.size() > 1 && arg.startsWith(QLatin1Char('-'));
        if (!looksLikeOption) {
            m_files << arg;
            continue;
        }
        if (arg == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        if (isHelp(arg)) {
            out << helpText();
            out.flush();
            return 0;
        }
        if (arg == QLatin1String("--version")) {
            out << m_program << ' ' << m_version << '\n';
            out.flush();
            return 0;
        }
        Option* option = findOption(arg);
        if (!option) {
            if (!everything)
                continue;
            return refuse(err, QStringLiteral("unknown option \"%1\"").arg(arg));
        }
        option->given = true;
        if (option->valueName.isEmpty())
            continue;
        if (i + 1 >= arguments.size()) {
            if (!everything)
                break;
            return refuse(err, QStringLiteral("%1 needs a value (%2)").arg(arg, option->valueName));
        }
        option->value = arguments[++i];
    }
    if (everything && m_files.size() > m_maxFiles) {
        if (m_maxFiles == 0)
            return refuse(err, QStringLiteral("takes no file argument, not \"%1\"").arg(m_files.first()));
        return refuse(
            err, QStringLiteral("opens at most %1 file(s), %2 given").arg(m_maxFiles).arg(m_files.size()));
    }
    return std::nullopt;
}

QString ProgramOptions::value(const QString& name) const
{
    const Option* option = findOption(name);
    return option ? option->value : QString();
}

bool ProgramOptions::isSet(const QString& name) const
{
    const Option* option = findOption(name);
    return option && option->given;
}

QString ProgramOptions::helpText() const
{
    QString text;
    QTextStream s(&text);
    s << m_program << " - " << m_summary << "\n\nusage:\n  " << m_program << " [OPTIONS]";
    if (m_maxFiles > 0)
        s << " [" << m_filesName << (m_maxFiles > 1 ? "...]" : "]");
    s << '\n';
    for (const Mode& mode : m_modes)
        s << "  " << mode.usage << '\n';
    if (m_maxFiles > 0)
        s << '\n' << "  " << m_filesName << "  " << m_filesHelp << '\n';
    s << "\noptions:\n";
    QStringList left;
    QStringList right;
    for (const Option& option : m_options) {
        left << (option.valueName.isEmpty() ? option.name
                                            : option.name + QLatin1Char(' ') + option.valueName);
        right << option.help;
    }
    left << QStringLiteral("-h, --help") << QStringLiteral("--version");
    right << QStringLiteral("show this help and exit") << QStringLiteral("show the version and exit");
    int width = 0;
    for (const QString& l : left)
        width = std::max(width, static_cast<int>(l.size()));
    for (int i = 0; i < left.size(); ++i)
        s << "  " << left[i].leftJustified(width) << "  " << right[i] << '\n';
    return text;
}

ProgramOptions::Option* ProgramOptions::findOption(const QString& name)
{
    const auto it = std::find_if(m_options.begin(), m_options.end(),
                                 [&name](const Option& option) { return option.name == name; });
    return it == m_options.end() ? nullptr : &*it;
}

const ProgramOptions::Option* ProgramOptions::findOption(const QString& name) const
{
    const auto it = std::find_if(m_options.begin(), m_options.end(),
                                 [&name](const Option& option) { return option.name == name; });
    return it == m_options.end() ? nullptr : &*it;
}

int ProgramOptions::refuse(QTextStream& err, const QString& message) const
{
    err << m_program << ": " << message << " (see " << m_program << " --help)\n";
    err.flush();
    return kUsageError;
}

} // namespace platform
