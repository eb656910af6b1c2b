#pragma once

#include "platform/core/CommandLine.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QTextStream;

namespace platform {

// The command line of a program and of each of its modes, declared in one place (its main.cpp and
// the modes' own declare functions) and parsed once in main(), before any QApplication exists:
//
//   PROGRAM [OPTIONS] [FILE]        the window: program() holds its options
//   PROGRAM MODE [OPTIONS] ...      a mode without a window: addMode() gives its CommandLine
//
// A first argument that is a mode word selects the mode (a file of that name is opened as ./WORD).
// A first argument that looks like a mistyped mode word (a bare word such as "mesure" that names no
// file) is refused. Every command answers --help (usage on standard output) and --version (the one
// version of both programs) with exit status 0; an unknown option, a missing or bad value gets one
// line on standard error and exit status 2. A window program without any display to open on ends
// with a message and exit status 1 instead of leaving the toolkit to abort.
//
// Typical use:
//   ProgramOptions options("KA1", version, "oscilloscope, spectrum analyzer and function generator");
//   MeasureCommandLine::declare(options.addMode("measure", "measure without a window", runMeasure));
//   options.program().addOption("--screenshot", "FILE.png", "write a picture of the window and exit");
//   options.program().setArguments("FILE", "a file to open", 0, 1);
//   if (const std::optional<int> status = options.run(argc, argv)) return *status;
//   ... the window, with the values of options.program()
class ProgramOptions
{
public:
    // A mode gets its parsed command line and the process's arguments (for its QCoreApplication)
    // and returns the exit status.
    using ModeRunner = std::function<int(CommandLine& line, int argc, char* argv[])>;

    static constexpr int kUsageError = 2;
    static constexpr int kFailed = 1;

    ProgramOptions(QString program, QString version, QString summary);
    ~ProgramOptions();

    // The program's own command line (the window's).
    CommandLine& program() { return m_program; }
    const CommandLine& program() const { return m_program; }
    // Declares a mode; its options go on the CommandLine returned ("PROGRAM WORD").
    CommandLine& addMode(const QString& word, const QString& summary, ModeRunner runner);
    // The toolkit's options (-platform NAME, -style NAME, -reverse ...) are accepted by the window.
    void acceptToolkitOptions();

    // Parses argv, answers help and version, refuses a wrong command line and runs the chosen mode.
    // Returns the exit status when the program is done, nothing when the window is to start: its
    // values are then taken from program() (a bad one: refused()), and checkDisplay() comes last.
    std::optional<int> run(int argc, char* argv[]);
    // Writes line.errorLine() to standard error; returns kUsageError.
    static int refused(const CommandLine& line);
    // Before the window: exit status kFailed after a message when no display can be opened.
    std::optional<int> checkDisplay() const;

    // What run() does without running a mode or looking for a display: arguments[0] is the program.
    // Help and version go to `out`, refusals to `err`. Returns the exit status when done (the mode's
    // command line was refused or answered), nothing when the window or chosenMode() is to run.
    std::optional<int> parse(const QStringList& arguments, QTextStream& out, QTextStream& err);
    // After parse(): the mode's command line, null for the window.
    CommandLine* chosenMode() const;

    // Whether a window can be shown: a platform is named (QT_QPA_PLATFORM or -platform) or the
    // environment names a display (DISPLAY, WAYLAND_DISPLAY). False with the reason otherwise.
    static bool displayAvailable(const QString& platformOption, QString* why);

    QString version() const { return m_version; }

private:
    struct Mode {
        QString word;
        std::unique_ptr<CommandLine> line;
        ModeRunner runner;
    };

    std::optional<int> answer(CommandLine& line, CommandLine::Outcome outcome, QTextStream& out,
                              QTextStream& err) const;
    bool looksLikeMode(const QString& argument) const;

    QString m_name;
    QString m_version;
    CommandLine m_program;
    std::vector<Mode> m_modes;
    Mode* m_chosen = nullptr;
};

} // namespace platform
