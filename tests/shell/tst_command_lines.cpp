// The command lines of both programs and every mode as a user types them: real processes, most of
// them on a machine without any display (no QT_QPA_PLATFORM, DISPLAY or WAYLAND_DISPLAY), where a
// wrong command line must end with one line on standard error and exit status 2, help and version
// with exit status 0, and a window that cannot open with a message and exit status 1, never with
// an abort of the toolkit.

#include "tests/support/ProgramProcess.h"

#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

using testsupport::Display;

namespace {

// Comes from the PROJECT_VERSION definition given at build time, so the version rows follow the
// project's version without edits.
const QString kVersion = QStringLiteral(PROJECT_VERSION);

} // namespace

// Each row starts a real KA1 or Sorvane process with Display::None in a fresh home folder, then
// checks its exit status and both output streams.
class TestCommandLines : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void answers_data();
    void answers();
    void windowWithoutADisplay_data();
    void windowWithoutADisplay();

private:
    // Replaced by init before each test, so no run sees files another run left; the old
    // QTemporaryDir removes its folder when it is destroyed.
    std::unique_ptr<QTemporaryDir> m_home;
};

void TestCommandLines::init()
{
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(m_home->isValid());
}

void TestCommandLines::answers_data()
{
    // The columns are program, arguments, exit status, text standard output must contain, and the
    // error line's text; an empty error column means standard error must stay empty.
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("output"); // contained in standard output
    QTest::addColumn<QString>("error");  // the one line on standard error
    const QString ka1 = QStringLiteral("KA1");
    const QString sorvane = QStringLiteral("Sorvane");
    const QString none;
    // Starts a named row and returns its QTestData, so the row's values can follow with <<.
    auto row = [](const char* name) -> QTestData& { return QTest::newRow(name); };

    // KA1, its window's options.
    row("KA1 --help") << ka1 << QStringList{"--help"} << 0 << "usage: KA1 [OPTIONS] [FILE]" << none;
    // The trailing newline checks that the version ends its line, with nothing printed after it;
    // the mode rows check only the prefix.
    row("KA1 --version") << ka1 << QStringList{"--version"} << 0 << "KA1 " + kVersion + "\n" << none;
    row("KA1 unknown option") << ka1 << QStringList{"--frobnicate"} << 2 << none
                              << "KA1: unknown option \"--frobnicate\"";
    // A value outside the allowed set gets status 2, and the error lists the allowed values.
    row("KA1 bad value") << ka1 << QStringList{"--screenshot", "x.png", "--screenshot-tab=launcher"} << 2
                         << none << "bad --screenshot-tab 'launcher': use generator or scope";
    row("KA1 missing value") << ka1 << QStringList{"--usb-port"} << 2 << none << "--usb-port needs a value";
    // A misspelt mode word is not taken as the FILE argument; it is refused, and the error names
    // the known modes.
    row("KA1 mistyped mode") << ka1 << QStringList{"mesure", "--blocks", "1"} << 2 << none
                             << "unknown mode \"mesure\": use measure or generate";
    // KA1 measure.
    row("measure --help") << ka1 << QStringList{"measure", "--help"} << 0 << "usage: KA1 measure" << none;
    row("measure --version") << ka1 << QStringList{"measure", "--version"} << 0 << "KA1 " + kVersion << none;
    row("measure unknown option") << ka1 << QStringList{"measure", "--colour", "red"} << 2 << none
                                  << "KA1 measure: unknown option \"--colour\"";
    row("measure bad value") << ka1 << QStringList{"measure", "--rate=8000"} << 2 << none
                             << "KA1 measure: bad --rate '8000': use 11025, 22050, 44100, 48000 or 96000";
    row("measure missing value") << ka1 << QStringList{"measure", "--blocks"} << 2 << none
                                 << "--blocks needs a value";
    // Naming the same channel twice in one list is refused with status 2.
    row("measure repeated channel") << ka1 << QStringList{"measure", "--channels", "KA1,KA1"} << 2 << none
                                    << "KA1 is named twice";
    // The --name=value form also works in measure mode: a two-block demonstration run with no
    // trigger succeeds, and its output names block 2.
    row("measure --x=y") << ka1
                         << QStringList{"measure", "--source=demo", "--channels=KA1", "--blocks=2",
                                        "--trigger=none"}
                         << 0 << "\"block\":2" << none;
    // KA1 generate.
    row("generate --help") << ka1 << QStringList{"generate", "--help"} << 0 << "usage: KA1 generate" << none;
    row("generate --version") << ka1 << QStringList{"generate", "--version"} << 0 << "KA1 " + kVersion
                              << none;
    row("generate unknown option") << ka1 << QStringList{"generate", "--ka1", "sine,1,1", "--volume", "3"}
                                   << 2 << none << "KA1 generate: unknown option \"--volume\"";
    // 2000 is refused as the peak, the third field of --ka1's comma list.
    row("generate bad value") << ka1 << QStringList{"generate", "--ka1=sine,100,2000"} << 2 << none
                              << "--ka1 bad peak '2000'";
    row("generate missing value") << ka1 << QStringList{"generate", "--ka1", "sine,1,1", "--seconds"} << 2
                                  << none << "--seconds needs a value";
    // Sorvane, its window's options.
    row("Sorvane --help") << sorvane << QStringList{"--help"} << 0 << "usage: Sorvane [OPTIONS] [FILE.fdd]"
                          << none;
    row("Sorvane --version") << sorvane << QStringList{"--version"} << 0 << "Sorvane " + kVersion + "\n"
                             << none;
    row("Sorvane unknown option") << sorvane << QStringList{"-x"} << 2 << none
                                  << "Sorvane: unknown option \"-x\"";
    row("Sorvane bad value") << sorvane << QStringList{"--screenshot=x.png", "--screenshot-delay=soon"} << 2
                             << none << "bad --screenshot-delay 'soon'";
    row("Sorvane mistyped mode") << sorvane << QStringList{"desgin", "fir"} << 2 << none
                                 << "unknown mode \"desgin\"";
    // Sorvane design, response, export.
    row("design --help") << sorvane << QStringList{"design", "--help"} << 0 << "usage: Sorvane design"
                         << none;
    row("design --version") << sorvane << QStringList{"design", "--version"} << 0 << "Sorvane " + kVersion
                            << none;
    row("design unknown option") << sorvane << QStringList{"design", "fir", "--colour", "red"} << 2 << none
                                 << "Sorvane design: unknown option \"--colour\"";
    row("design bad value") << sorvane << QStringList{"design", "fir", "--band=sideways"} << 2 << none
                            << "bad --band 'sideways': use lowpass, highpass, bandpass or bandstop";
    // --window is a known option, yet design iir refuses it by name, so options are checked
    // against the chosen design type.
    row("design option of another type") << sorvane << QStringList{"design", "iir", "--window", "hann"} << 2
                                         << none << "--window is not an option of design iir";
    // The short -o is reported under its long name, --output.
    row("design missing value") << sorvane << QStringList{"design", "fir", "-o"} << 2 << none
                                << "--output needs a value";
    // Every option uses the --name=value form; a successful analog design prints a result that
    // contains 增益:.
    row("design --x=y") << sorvane
                        << QStringList{"design",     "analog", "--band=lowpass", "--f1=6000",
                                       "--f3=18000", "--rp=3", "--as=30",        "--prototype=butterworth"}
                        << 0 << "增益:" << none;
    row("response --help") << sorvane << QStringList{"response", "--help"} << 0 << "usage: Sorvane response"
                           << none;
    row("response bad value") << sorvane << QStringList{"response", "lp.fdd", "--kind=colour"} << 2 << none
                              << "bad --kind 'colour'";
    // Options alone are refused; response needs its FILE.fdd argument.
    row("response without a file") << sorvane << QStringList{"response", "--kind", "phase"} << 2 << none
                                   << "missing FILE.fdd";
    row("export --help") << sorvane << QStringList{"export", "-h"} << 0 << "usage: Sorvane export" << none;
    row("export bad value") << sorvane << QStringList{"export", "lp.fdd", "--format=pdf", "-o", "x"} << 2
                            << none << "bad --format 'pdf'";
    // Export needs --output even when the format is valid.
    row("export missing option") << sorvane << QStringList{"export", "lp.fdd", "--format", "csv"} << 2 << none
                                 << "missing --output OUT";
}

// Runs the row's program with no display and compares the returned exit status first, then both
// streams.
void TestCommandLines::answers()
{
    QFETCH(QString, program);
    QFETCH(QStringList, args);
    QFETCH(int, status);
    QFETCH(QString, output);
    QFETCH(QString, error);
    QString errors;
    QString out;
    QCOMPARE(testsupport::runProgram(program, *m_home, args, &errors, &out, Display::None), status);
    // Rows that expect no particular output carry an empty string, which QString::contains finds
    // in any text.
    QVERIFY2(out.contains(output), qPrintable(out));
    if (error.isEmpty()) {
        QVERIFY2(errors.isEmpty(), qPrintable(errors));
        return;
    }
    // A refused command line prints nothing on standard output and exactly one line on standard
    // error, and that line ends with a pointer to --help in parentheses.
    QVERIFY2(out.isEmpty(), qPrintable(out));
    QVERIFY2(errors.contains(error), qPrintable(errors));
    QCOMPARE(errors.count(QLatin1Char('\n')), 1);
    QVERIFY2(errors.endsWith(QStringLiteral("--help)\n")), qPrintable(errors));
}

void TestCommandLines::windowWithoutADisplay_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("args");
    // Two rows per program, one with no argument and one with a file argument, to show that a file
    // does not change the outcome without a display.
    for (const char* program : {"KA1", "Sorvane"}) {
        QTest::addRow("%s", program) << QString::fromLatin1(program) << QStringList{};
        QTest::addRow("%s with a file", program) << QString::fromLatin1(program) << QStringList{"notes.txt"};
    }
}

// The window cannot open without a display: a message and exit status 1; named the offscreen
// platform on the command line, it opens and takes its picture.
void TestCommandLines::windowWithoutADisplay()
{
    QFETCH(QString, program);
    QFETCH(QStringList, args);
    QString errors;
    // With no display the window cannot open: status 1 and a message that begins with the
    // program's name.
    QCOMPARE(testsupport::runProgram(program, *m_home, args, &errors, nullptr, Display::None), 1);
    QVERIFY2(errors.startsWith(program + QStringLiteral(": no display")), qPrintable(errors));

    const QString png = m_home->filePath(QStringLiteral("window.png"));
    // Still no display in the environment, but -platform offscreen on the command line lets the
    // window open, write its screenshot and exit with 0.
    QCOMPARE(testsupport::runProgram(program, *m_home,
                                     QStringList{QStringLiteral("-platform"), QStringLiteral("offscreen"),
                                                 QStringLiteral("--screenshot"), png},
                                     &errors, nullptr, Display::None),
             0);
    // A picture that loads proves the window was drawn; on failure, this run's standard error is
    // printed.
    QVERIFY2(!QImage(png).isNull(), qPrintable(errors));
}

// Runs the test under a QCoreApplication, so the test itself needs no display either.
QTEST_GUILESS_MAIN(TestCommandLines)
#include "tst_command_lines.moc"
