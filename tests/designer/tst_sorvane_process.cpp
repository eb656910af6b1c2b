// The Sorvane program as a user starts it: real processes with the offscreen platform.

#include "tests/support/ProgramProcess.h"

#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

// Starts the Sorvane program as a separate process through testsupport::runProgram, with its home
// in a temporary folder that init makes afresh before each test function. The data-driven test
// checks that help, version and bad options are answered on the output or error stream with an
// exit status. The other test checks that a filter file together with the hand-over and screenshot
// options still opens the window and writes the picture.
class TestSorvaneProcess : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void commandLineIsAnsweredWithoutAWindow_data();
    void commandLineIsAnsweredWithoutAWindow();
    void fileAndHandOverOptionsStillOpenTheWindow();

private:
    int run(const QStringList& args, QString* errors, QString* output = nullptr);

    std::unique_ptr<QTemporaryDir> m_home;
};

void TestSorvaneProcess::init()
{
    // Qt calls init before every test function, so replacing the pointer releases the previous
    // folder and nothing carries over between tests.
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(m_home->isValid());
}

int TestSorvaneProcess::run(const QStringList& args, QString* errors, QString* output)
{
    // Dereferences m_home, so init must have run first; output may be null when standard output is
    // not checked.
    return testsupport::runProgram(QStringLiteral("Sorvane"), *m_home, args, errors, output);
}

void TestSorvaneProcess::commandLineIsAnsweredWithoutAWindow_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("error");
    QTest::newRow("--help") << QStringList{QStringLiteral("--help")} << 0 << QStringLiteral("--ipc-suffix")
                            << QString();
    QTest::newRow("-h") << QStringList{QStringLiteral("-h")} << 0 << QStringLiteral("Sorvane design")
                        << QString();
    QTest::newRow("--version") << QStringList{QStringLiteral("--version")} << 0
                               << QStringLiteral("Sorvane 1.0") << QString();
    // Refused arguments exit with status 2, while answered queries exit with 0.
    QTest::newRow("unknown option") << QStringList{QStringLiteral("--frobnicate")} << 2 << QString()
                                    << QStringLiteral("unknown option \"--frobnicate\"");
    QTest::newRow("suffix without a value") << QStringList{QStringLiteral("--ipc-suffix")} << 2 << QString()
                                            << QStringLiteral("--ipc-suffix needs a value");
    QTest::newRow("design mode keeps its own checks")
        << QStringList{QStringLiteral("design")} << 2 << QString() << QStringLiteral("fir|iir|analog");
}

void TestSorvaneProcess::commandLineIsAnsweredWithoutAWindow()
{
    QFETCH(QStringList, args);
    QFETCH(int, status);
    QFETCH(QString, output);
    QFETCH(QString, error);
    QString errors;
    QString out;
    QCOMPARE(run(args, &errors, &out), status);
    // contains on an empty expected string always holds, so rows with QString() accept anything on
    // that stream.
    QVERIFY2(out.contains(output), qPrintable(out));
    QVERIFY2(errors.contains(error), qPrintable(errors));
}

void TestSorvaneProcess::fileAndHandOverOptionsStillOpenTheWindow()
{
    // A filter file that does not exist: the window opens with the refusal, which the screenshot closes.
    const QString png = m_home->filePath(QStringLiteral("sorvane.png"));
    QString errors;
    // Status 0 is expected even though missing.fdd does not exist, because the refusal is shown in
    // the window.
    QCOMPARE(run({QStringLiteral("--ipc-suffix"), QStringLiteral("tst-sorvane-process"),
                  m_home->filePath(QStringLiteral("missing.fdd")), QStringLiteral("--screenshot"), png},
                 &errors),
             0);
    // A missing or unreadable picture fails the test and prints the program's error stream to show
    // why.
    QVERIFY2(!QImage(png).isNull(), qPrintable(errors));
}

QTEST_MAIN(TestSorvaneProcess)
#include "tst_sorvane_process.moc"
