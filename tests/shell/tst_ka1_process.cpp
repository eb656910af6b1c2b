// The KA1 program as a user starts it: real processes with the offscreen platform.

#include "tests/support/ProgramProcess.h"

#include "instrument/recording/engine/CWaveFile.h"

#include <QFile>
#include <QImage>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <vector>

namespace {

// Pixels of the pure red in which a loaded recording's CH2 is drawn.
int redPixels(const QImage& picture)
{
    // Converted to RGB32 so that pixel() returns opaque values that compare equal to qRgb(255, 0,
    // 0), whatever format the PNG was loaded in.
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixel(x, y) == qRgb(255, 0, 0);
    return count;
}

} // namespace

// Each test starts KA1 as its own process in a fresh temporary home, mostly with --screenshot, and
// checks the exit status, the streams, the picture, or the settings KA1 wrote into that home.
class TestKa1Process : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void screenshotOfEachTab_data();
    void screenshotOfEachTab();
    void unwritableScreenshotFailsWithAMessage();
    void badScreenshotOptionsAreRefused_data();
    void badScreenshotOptionsAreRefused();
    void screenshotShowsTheWantedTab();
    void commandLineIsAnsweredWithoutAWindow_data();
    void commandLineIsAnsweredWithoutAWindow();
    void fileArgumentStillOpensTheWindow();
    void fileArgumentOpensARecording();
    void refusedFileArgumentStaysOutOfTheRecentFiles();

private:
    QStringList recentFiles() const;
    int run(const QStringList& args, QString* errors = nullptr, QString* output = nullptr);

    std::unique_ptr<QTemporaryDir> m_home;
};

// Called before each test, so no test sees another's pictures or recent files; the old folder goes
// when its QTemporaryDir is replaced.
void TestKa1Process::init()
{
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(m_home->isValid());
}

// Every process here goes through runProgram's default display argument, unlike the display-less
// runs of the command-line tests.
int TestKa1Process::run(const QStringList& args, QString* errors, QString* output)
{
    return testsupport::runProgram(QStringLiteral("KA1"), *m_home, args, errors, output);
}

void TestKa1Process::screenshotOfEachTab_data()
{
    QTest::addColumn<QStringList>("extra");
    QTest::newRow("start-up") << QStringList{};
    QTest::newRow("generator") << QStringList{QStringLiteral("--screenshot-tab"),
                                              QStringLiteral("generator")};
    QTest::newRow("scope with delay")
        << QStringList{QStringLiteral("--screenshot-tab"), QStringLiteral("scope"),
                       QStringLiteral("--screenshot-delay"), QStringLiteral("300")};
}

void TestKa1Process::screenshotOfEachTab()
{
    QFETCH(QStringList, extra);
    const QString png = m_home->filePath(QStringLiteral("ka1.png"));
    QString errors;
    QCOMPARE(run(QStringList{QStringLiteral("--screenshot"), png} + extra, &errors), 0);
    QImage image(png);
    QVERIFY2(!image.isNull(), qPrintable(errors));
    // The 800 by 500 floor shows that a whole window was captured, not an empty or tiny image.
    QVERIFY(image.width() >= 800);
    QVERIFY(image.height() >= 500);
}

void TestKa1Process::unwritableScreenshotFailsWithAMessage()
{
    QString errors;
    // The folder does not exist, so the picture cannot be written; KA1 exits with 1, and its
    // message names the file.
    QCOMPARE(run({QStringLiteral("--screenshot"), m_home->filePath(QStringLiteral("no/such/folder/x.png"))},
                 &errors),
             1);
    QVERIFY2(errors.contains(QStringLiteral("x.png")), qPrintable(errors));
}

void TestKa1Process::badScreenshotOptionsAreRefused_data()
{
    QTest::addColumn<QStringList>("args");
    // Each of these is a usage error with status 2: --screenshot with no file, a word given as the
    // delay, and a tab outside its set.
    QTest::newRow("no file") << QStringList{QStringLiteral("--screenshot")};
    QTest::newRow("bad delay") << QStringList{QStringLiteral("--screenshot"), QStringLiteral("x.png"),
                                              QStringLiteral("--screenshot-delay"), QStringLiteral("later")};
    QTest::newRow("bad tab") << QStringList{QStringLiteral("--screenshot"), QStringLiteral("x.png"),
                                            QStringLiteral("--screenshot-tab"), QStringLiteral("launcher")};
}

void TestKa1Process::badScreenshotOptionsAreRefused()
{
    QFETCH(QStringList, args);
    QString errors;
    QCOMPARE(run(args, &errors), 2);
    QVERIFY(!errors.isEmpty());
}

void TestKa1Process::screenshotShowsTheWantedTab()
{
    // Had the tab option no effect, both pictures would show the same start-up tab.
    QImage images[2];
    const char* tabs[2] = {"generator", "scope"};
    for (int i = 0; i < 2; ++i) {
        const QString png = m_home->filePath(QStringLiteral("%1.png").arg(QLatin1String(tabs[i])));
        QString errors;
        QCOMPARE(run({QStringLiteral("--screenshot"), png, QStringLiteral("--screenshot-tab"),
                      QLatin1String(tabs[i])},
                     &errors),
                 0);
        // Both pictures are brought to one format, so the inequality below is about their pixels,
        // not about how each file was stored.
        images[i] = QImage(png).convertToFormat(QImage::Format_RGB32);
        QVERIFY2(!images[i].isNull(), qPrintable(errors));
    }
    // Sizes are compared first, so any difference found next is in the drawn contents.
    QCOMPARE(images[0].size(), images[1].size());
    QVERIFY(images[0] != images[1]);
}

void TestKa1Process::commandLineIsAnsweredWithoutAWindow_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("error");
    // Help and version come with status 0 even after a file argument; a second file or an unknown
    // option gets status 2; after the mode word, --help gives that mode's own usage.
    QTest::newRow("--help") << QStringList{QStringLiteral("--help")} << 0
                            << QStringLiteral("--screenshot-tab") << QString();
    QTest::newRow("-h") << QStringList{QStringLiteral("-h")} << 0 << QStringLiteral("KA1 measure")
                        << QString();
    QTest::newRow("--version") << QStringList{QStringLiteral("--version")} << 0 << QStringLiteral("KA1 ")
                               << QString();
    QTest::newRow("help after a file") << QStringList{QStringLiteral("a.wav"), QStringLiteral("--help")} << 0
                                       << QStringLiteral("usage:") << QString();
    QTest::newRow("unknown option") << QStringList{QStringLiteral("--frobnicate")} << 2 << QString()
                                    << QStringLiteral("unknown option \"--frobnicate\"");
    QTest::newRow("two files") << QStringList{QStringLiteral("a.wav"), QStringLiteral("b.wav")} << 2
                               << QString() << QStringLiteral("at most 1");
    QTest::newRow("measure keeps its own help")
        << QStringList{QStringLiteral("measure"), QStringLiteral("--help")} << 0
        << QStringLiteral("usage: KA1 measure") << QString();
}

void TestKa1Process::commandLineIsAnsweredWithoutAWindow()
{
    QFETCH(QStringList, args);
    QFETCH(int, status);
    QFETCH(QString, output);
    QFETCH(QString, error);
    QString errors;
    QString out;
    QCOMPARE(run(args, &errors, &out), status);
    QVERIFY2(out.contains(output), qPrintable(out));
    QVERIFY2(errors.contains(error), qPrintable(errors));
    // After a successful answer, standard error must not hold the cannot-open-file text, so a file
    // given together with --help is never opened.
    if (status == 0)
        QVERIFY2(!errors.contains(QStringLiteral("无法打开文件")), qPrintable(errors));
}

void TestKa1Process::fileArgumentStillOpensTheWindow()
{
    // A file that does not exist: the window opens with the refusal, which the screenshot closes.
    const QString png = m_home->filePath(QStringLiteral("file.png"));
    QString errors;
    // Status 0 although the file is missing: the refusal does not stop the window or its
    // screenshot.
    QCOMPARE(
        run({m_home->filePath(QStringLiteral("missing.wav")), QStringLiteral("--screenshot"), png}, &errors),
        0);
    QVERIFY2(!QImage(png).isNull(), qPrintable(errors));
}

QStringList TestKa1Process::recentFiles() const
{
    // Read directly from the INI file KA1 writes under the temporary home, so only what the
    // process stored is seen.
    const QSettings settings(m_home->filePath(QStringLiteral("config/Tavrix/KA1.conf")),
                             QSettings::IniFormat);
    return settings.value(QStringLiteral("RecentFiles")).toStringList();
}

// KA1 FILE with a two-channel recording: the picture shows it in the record view, and it is the
// recent file. CH2 is drawn in pure red, as are the screen's axes: its 50 Hz tone of ±244 mV (about
// 220 pixels from crest to trough) swept 50 times across the screen adds well over 10000 red pixels
// to the axes' few thousand.
void TestKa1Process::fileArgumentOpensARecording()
{
    const QString wav = m_home->filePath(QStringLiteral("tones.wav"));
    {
        // Two seconds of 16-bit stereo at 44100 Hz: 88200 frames per channel.
        recording::CWaveFile writer;
        writer.setFormat(recording::PcmFormat::pcm(2, 16, 44100));
        QVERIFY(writer.create(wav.toStdString()));
        std::vector<int32_t> l(88200), r(88200);
        for (int i = 0; i < 88200; ++i) {
            // The left channel is a 3 Hz tone of amplitude 16000; the right, drawn as CH2, is a 50
            // Hz tone of amplitude 8000, giving 100 periods in the two seconds.
            l[size_t(i)] = int32_t(std::lround(16000 * std::sin(2 * M_PI * 3 * i / 44100.0)));
            r[size_t(i)] = int32_t(std::lround(8000 * std::sin(2 * M_PI * 50 * i / 44100.0)));
        }
        QVERIFY(writer.write16(0, l.data(), 88200));
        QVERIFY(writer.write16(1, r.data(), 88200));
        QVERIFY(writer.closeWriting());
    }
    // Indexed by the bool withFile: 0 for the plain run and 1 for the run with the recording.
    int red[2] = {};
    for (const bool withFile : {false, true}) {
        const QString png =
            m_home->filePath(withFile ? QStringLiteral("loaded.png") : QStringLiteral("plain.png"));
        // Both runs use the same delay and scope tab, so the recording is the only difference
        // between the two pictures.
        QStringList args{QStringLiteral("--screenshot"),       png,
                         QStringLiteral("--screenshot-delay"), QStringLiteral("1500"),
                         QStringLiteral("--screenshot-tab"),   QStringLiteral("scope")};
        if (withFile)
            args.prepend(wav);
        QString errors;
        QCOMPARE(run(args, &errors), 0);
        const QImage picture(png);
        QVERIFY2(!picture.isNull(), qPrintable(errors));
        red[withFile] = redPixels(picture);
    }
    // Using the difference means the red axes, present in both pictures, cancel out; the failure
    // message prints both counts.
    QVERIFY2(red[1] - red[0] > 10000, qPrintable(QStringLiteral("%1 / %2").arg(red[1]).arg(red[0])));
    // Exactly one recent file, the recording's full path, because the home started empty.
    QCOMPARE(recentFiles(), QStringList{wav});
}

// A file KA1 cannot open: its message box (closed by the screenshot) and no recent file.
void TestKa1Process::refusedFileArgumentStaysOutOfTheRecentFiles()
{
    // 69 bytes of one repeated value, which KA1 refuses to open as a filter file.
    const QString fdd = m_home->filePath(QStringLiteral("noise.fdd"));
    QFile file(fdd);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(69, '\x5a'));
    file.close();
    const QString png = m_home->filePath(QStringLiteral("refused.png"));
    QString errors;
    // Status 0, because the screenshot closes the refusal's message box and the process ends
    // normally.
    QCOMPARE(run({fdd, QStringLiteral("--screenshot"), png, QStringLiteral("--screenshot-delay"),
                  QStringLiteral("500")},
                 &errors),
             0);
    QVERIFY2(!QImage(png).isNull(), qPrintable(errors));
    // The refused path is not stored, so the recent list stays empty.
    QCOMPARE(recentFiles(), QStringList());
}

QTEST_MAIN(TestKa1Process)
#include "tst_ka1_process.moc"
