#include "platform/core/ProgramOptions.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QTextStream>

#include <cstdlib>

namespace platform {

namespace {

// The options QGuiApplication and QApplication take out of the command line themselves.
struct ToolkitOption {
    const char* name;
    bool takesValue;
};
const ToolkitOption kToolkitOptions[] = {
    {"-platform", true},        {"-platformpluginpath", true},
    {"-platformtheme", true},   {"-plugin", true},
    {"-qwindowgeometry", true}, {"-qwindowicon", true},
    {"-qwindowtitle", true},    {"-session", true},
    {"-display", true},         {"-geometry", true},
    {"-style", true},           {"-stylesheet", true},
    {"-reverse", false},        {"-widgetcount", false},
    {"-nograb", false},         {"-dograb", false},
    {"-sync", false},
};

} // namespace

ProgramOptions::ProgramOptions(QString program, QString version, QString summary)
    : m_name(program), m_version(std::move(version)), m_program(program)
{
    m_program.setDescription(summary);
}

ProgramOptions::~ProgramOptions() = default;

CommandLine& ProgramOptions::addMode(const QString& word, const QString& summary, ModeRunner runner)
{
    Mode mode;
    mode.word = word;
    mode.line = std::make_unique<CommandLine>(m_name + QLatin1Char(' ') + word);
    mode.runner = std::move(runner);
    m_modes.push_back(std::move(mode));
    m_program.addUsageLine(m_name + QLatin1Char(' ') + word + QStringLiteral(" [OPTIONS]"),
                           summary + QStringLiteral(" (") + m_name + QLatin1Char(' ') + word +
                               QStringLiteral(" --help)"));
    return *m_modes.back().line;
}

void ProgramOptions::acceptToolkitOptions()
{
    for (const ToolkitOption& option : kToolkitOptions)
        m_program.addPassedOption(QString::fromLatin1(option.name), option.takesValue);
}

CommandLine* ProgramOptions::chosenMode() const
{
    return m_chosen ? m_chosen->line.get() : nullptr;
}

// A bare lower-case word ("mesure") that names no file: meant as a mode, not as a file to open.
bool ProgramOptions::looksLikeMode(const QString& argument) const
{
    static const QRegularExpression word(QStringLiteral("^[a-z][a-z0-9-]*$"));
    return !m_modes.empty() && word.match(argument).hasMatch() && !QFileInfo::exists(argument);
}

std::optional<int> ProgramOptions::answer(CommandLine& line, CommandLine::Outcome outcome, QTextStream& out,
                                          QTextStream& err) const
{
    switch (outcome) {
    case CommandLine::Outcome::Help:
        out << line.helpText();
        out.flush();
        return 0;
    case CommandLine::Outcome::Version:
        out << m_name << ' ' << m_version << '\n';
        out.flush();
        return 0;
    case CommandLine::Outcome::Refused:
        err << line.errorLine() << '\n';
        err.flush();
        return kUsageError;
    case CommandLine::Outcome::Run:
        break;
    }
    return std::nullopt;
}

std::optional<int> ProgramOptions::parse(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    m_chosen = nullptr;
    const QStringList rest = arguments.mid(1);
    if (!rest.isEmpty()) {
        for (Mode& mode : m_modes) {
            if (rest.first() == mode.word) {
                m_chosen = &mode;
                return answer(*mode.line, mode.line->parse(rest.mid(1)), out, err);
            }
        }
    }
    const CommandLine::Outcome outcome = m_program.parse(rest);
    const bool answered = outcome == CommandLine::Outcome::Help || outcome == CommandLine::Outcome::Version;
    if (!answered && !rest.isEmpty() && looksLikeMode(rest.first())) {
        // The mode's own options that follow would only be refused one by one: the word is what is wrong.
        QStringList words;
        for (const Mode& mode : m_modes)
            words << mode.word;
        const QString list = words.size() < 2 ? words.join(QString())
                                              : words.mid(0, words.size() - 1).join(QStringLiteral(", ")) +
                                                    QStringLiteral(" or ") + words.last();
        err << m_name << ": "
            << QStringLiteral("unknown mode \"%1\": use %2 (a file of that name opens as ./%1)")
                   .arg(rest.first(), list)
            << " (see " << m_name << " --help)\n";
        err.flush();
        return kUsageError;
    }
    return answer(m_program, outcome, out, err);
}

bool ProgramOptions::displayAvailable(const QString& platformOption, QString* why)
{
    const QString platform =
        platformOption.isEmpty() ? qEnvironmentVariable("QT_QPA_PLATFORM") : platformOption;
    if (!platform.isEmpty() && !platform.startsWith(QLatin1String("xcb")) &&
        !platform.startsWith(QLatin1String("wayland")))
        return true; // offscreen, vnc, eglfs ...: the toolkit needs no display from the environment
    const bool x11 = !qEnvironmentVariableIsEmpty("DISPLAY");
    const bool wayland = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    if (platform.startsWith(QLatin1String("xcb"))       ? x11
        : platform.startsWith(QLatin1String("wayland")) ? wayland
                                                        : x11 || wayland)
        return true;
    if (why) {
        *why = QStringLiteral("no display to open the window on (DISPLAY and WAYLAND_DISPLAY are not set); "
                              "QT_QPA_PLATFORM=offscreen runs without one");
    }
    return false;
}

std::optional<int> ProgramOptions::run(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (const std::optional<int> status = parse(arguments, out, err))
        return status;
    if (m_chosen)
        return m_chosen->runner(*m_chosen->line, argc, argv);
    return std::nullopt;
}

int ProgramOptions::refused(const CommandLine& line)
{
    QTextStream err(stderr);
    err << line.errorLine() << '\n';
    err.flush();
    return kUsageError;
}

std::optional<int> ProgramOptions::checkDisplay() const
{
    QString why;
    if (displayAvailable(m_program.passedValue(QStringLiteral("-platform")), &why))
        return std::nullopt;
    QTextStream err(stderr);
    err << m_name << ": " << why << '\n';
    err.flush();
    return kFailed;
}

} // namespace platform
