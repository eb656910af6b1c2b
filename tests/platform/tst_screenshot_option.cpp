/*
 * Tests the screenshot option end to end: reading its file and delay from a command line that also
 * holds a program's own tab option and file arguments, writing a picture of a window once the
 * delay has passed, getting past a modal message box opened during start-up, and reporting a file
 * that cannot be written. The helper takeOptions declares the options, parses, and only then lets
 * the option take its values. The option is armed with start and later given its window, and its
 * finished signal reports 0 when the picture was written.
 */
#include "platform/core/CommandLine.h"
#include "platform/core/ScreenshotOption.h"

#include <QLabel>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using platform::CommandLine;
using platform::ScreenshotOption;

namespace {

// The options as a program declares them, with a tab option and file arguments of its own.
bool takeOptions(ScreenshotOption& option, const QStringList& args, CommandLine& line,
                 QString* error = nullptr)
{
    // The screenshot options must be declared before parse so the parser knows them. args.mid(1)
    // drops the program name, which the test rows keep as their first entry.
    ScreenshotOption::declare(line);
    line.addOption(QStringLiteral("--screenshot-tab"), QStringLiteral("TAB"), QStringLiteral("the tab"));
    line.setArguments(QStringLiteral("FILE"), QStringLiteral("files"), 0, -1);
    // take runs only when parse returned Run, and the error text is read back in both cases, so a
    // failed parse and a rejected value both leave a message.
    const bool ok = line.parse(args.mid(1)) == CommandLine::Outcome::Run && option.take(line);
    if (error)
        *error = line.error();
    return ok;
}

bool takeOptions(ScreenshotOption& option, const QStringList& args)
{
    CommandLine line(QStringLiteral("prog"));
    return takeOptions(option, args, line);
}

} // namespace

class TestScreenshotOption : public QObject
{
    Q_OBJECT
private slots:
    void parse_data();
    void parse();
    void writesPictureAndClosesModalBox();
    void boxDuringStartUpDoesNotHoldThePictureUp();
    void reportsUnwritableFile();
};

// Each row gives the full argument list, whether it should succeed, the expected file, delay and
// tab, and "rest": the program name followed by the file arguments left over once the options are
// taken.
void TestScreenshotOption::parse_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("delay");
    QTest::addColumn<QString>("tab");
    QTest::addColumn<QStringList>("rest");

    const QString p = QStringLiteral("KA1");
    QTest::newRow("none") << QStringList{p, QStringLiteral("a.wav")} << true << QString() << 0 << QString()
                          << QStringList{p, QStringLiteral("a.wav")};
    QTest::newRow("all") << QStringList{p,
                                        QStringLiteral("--screenshot"),
                                        QStringLiteral("out.png"),
                                        QStringLiteral("--screenshot-delay"),
                                        QStringLiteral("250"),
                                        QStringLiteral("--screenshot-tab"),
                                        QStringLiteral("scope")}
                         << true << QStringLiteral("out.png") << 250 << QStringLiteral("scope")
                         << QStringList{p};
    QTest::newRow("equals form") << QStringList{p, QStringLiteral("--screenshot=x.png"), QStringLiteral("f")}
                                 << true << QStringLiteral("x.png") << 0 << QString()
                                 << QStringList{p, QStringLiteral("f")};
    // "--screenshot" as the last argument has no file after it, so the row fails.
    QTest::newRow("missing file") << QStringList{p, QStringLiteral("--screenshot")} << false << QString() << 0
                                  << QString() << QStringList{p};
    QTest::newRow("bad delay") << QStringList{p, QStringLiteral("--screenshot"), QStringLiteral("o.png"),
                                              QStringLiteral("--screenshot-delay"), QStringLiteral("soon")}
                               << false << QStringLiteral("o.png") << 0 << QString() << QStringList{p};
    // The delay is refused even with no "--screenshot" on the line, so it is checked on its own:
    // "-5" fails just as "soon" does.
    QTest::newRow("negative delay") << QStringList{p, QStringLiteral("--screenshot-delay"),
                                                   QStringLiteral("-5")}
                                    << false << QString() << 0 << QString() << QStringList{p};
}

void TestScreenshotOption::parse()
{
    QFETCH(QStringList, args);
    QFETCH(bool, ok);
    QFETCH(QString, file);
    QFETCH(int, delay);
    QFETCH(QString, tab);
    QFETCH(QStringList, rest);
    ScreenshotOption option;
    CommandLine line(args.first());
    QString error;
    QCOMPARE(takeOptions(option, args, line, &error), ok);
    // An error message must appear exactly when parsing fails, and must be empty when it succeeds.
    QCOMPARE(error.isEmpty(), ok);
    if (!ok)
        return;
    QCOMPARE(option.file(), file);
    // isRequested follows the file alone: the "none" row has an empty file and a delay of 0, so
    // nothing is requested.
    QCOMPARE(option.isRequested(), !file.isEmpty());
    QCOMPARE(option.delayMs(), delay);
    QCOMPARE(line.value(QStringLiteral("--screenshot-tab")), tab);
    QCOMPARE(QStringList{args.first()} + line.arguments(), rest);
}

void TestScreenshotOption::writesPictureAndClosesModalBox()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("shot.png"));
    QLabel window(QStringLiteral("示波器"));
    window.resize(320, 200);
    window.show();

    ScreenshotOption option;
    QVERIFY(takeOptions(option, {QStringLiteral("prog"), QStringLiteral("--screenshot"), file,
                                 QStringLiteral("--screenshot-delay"), QStringLiteral("200")}));
    // Turned off so the test can watch finished and then go on with its own checks.
    option.setExitWhenDone(false);
    QSignalSpy done(&option, &ScreenshotOption::finished);
    option.start(&window);
    // A modal box opened during start-up must not hold the picture up.
    QTimer::singleShot(0, &window, [&window] {
        QMessageBox::warning(&window, QStringLiteral("Tavrix"), QStringLiteral("失败"));
    });
    QVERIFY(done.wait(5000));
    QCOMPARE(done.first().first().toInt(), 0);
    QImage image(file);
    QVERIFY(!image.isNull());
    // The picture is in device pixels, so on a screen with ratio 2 a 320x200 window gives 640x400.
    QCOMPARE(image.size(), window.size() * window.devicePixelRatio());
}

void TestScreenshotOption::boxDuringStartUpDoesNotHoldThePictureUp()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("early.png"));
    ScreenshotOption option;
    option.setExitWhenDone(false);
    QVERIFY(takeOptions(option, {QStringLiteral("prog"), QStringLiteral("--screenshot"), file}));
    QSignalSpy done(&option, &ScreenshotOption::finished);
    // Armed first; then start-up opens a modal box before the window exists.
    option.start(nullptr);
    QMessageBox::critical(nullptr, QStringLiteral("Tavrix"), QStringLiteral("没有声卡"));
    QLabel window(QStringLiteral("主窗口"));
    window.resize(200, 120);
    window.show();
    option.setWindow(&window);
    // finished may already have fired while the box was open or right after setWindow, so a signal
    // already counted is accepted before waiting for one.
    QVERIFY(done.count() == 1 || done.wait(5000));
    QCOMPARE(done.first().first().toInt(), 0);
    QCOMPARE(QImage(file).size(), window.size() * window.devicePixelRatio());
}

void TestScreenshotOption::reportsUnwritableFile()
{
    QLabel window(QStringLiteral("x"));
    window.show();
    QString error;
    // grabToFile is called directly. It must fail and put the unwritable path into the error text.
    QVERIFY(!ScreenshotOption::grabToFile(&window, QStringLiteral("/nonexistent-folder/x.png"), &error));
    QVERIFY(error.contains(QStringLiteral("nonexistent-folder")));
}

QTEST_MAIN(TestScreenshotOption)
#include "tst_screenshot_option.moc"
