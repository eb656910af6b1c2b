// The oscilloscope view's recording, replay and image commands, offscreen over the scope tests'
// fake audio service: what a recording holds, the refusals and their messages, a loaded recording
// in the record view (series, colours, windows fetched while scrolling), cancelling a load, and
// images shown in place of the plots.
#include "RecordingViewFixture.h"

#include "instrument/api/CommandIds.h"
#include "instrument/recording/Cdlgtemploadpro.h"
#include "instrument/recording/engine/CTxtFile.h"
#include "instrument/recording/engine/CWaveFile.h"
#include "instrument/recording/engine/Ctempfile.h"
#include "instrument/scope/CSbqRecording.h"
#include "instrument/scope/CSbqView.h"
#include "plot/CPfxPlot.h"
#include "plot/CPlot.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cmath>

using scope::CSbqRecording;
using scope::CSbqView;

namespace {

// A WAV of frames frames: KA1 a slow sine, CH2 a faster one of half the amplitude.
void writeWave(const QString& path, int channels, int frames, int rate = 48000)
{
    recording::CWaveFile writer;
    writer.setFormat(recording::PcmFormat::pcm(uint16_t(channels), 16, uint32_t(rate)));
    QVERIFY(writer.create(path.toStdString()));
    std::vector<int32_t> l(4096), r(4096);
    for (int done = 0; done < frames; done += 4096) {
        const int n = std::min(4096, frames - done);
        for (int i = 0; i < n; ++i) {
            const double t = double(done + i) / rate;
            l[size_t(i)] = int32_t(std::lround(16000 * std::sin(2 * M_PI * 3 * t)));
            r[size_t(i)] = int32_t(std::lround(8000 * std::sin(2 * M_PI * 50 * t)));
        }
        QVERIFY(writer.write16(0, l.data(), n));
        if (channels == 2)
            QVERIFY(writer.write16(1, r.data(), n));
    }
    QVERIFY(writer.closeWriting());
}

// The 14 s recording of the window's moves and analyses: KA1 a ramp that names its own sample
// ((i mod 32000) − 16000), CH2 a 1000 Hz tone of amplitude 20000.
constexpr int kRate = 44100;
constexpr int kFrames = 14 * kRate;

int32_t rampAt(int64_t i)
{
    return int32_t(i % 32000) - 16000;
}

int32_t toneAt(int64_t i)
{
    return int32_t(std::lround(20000 * std::sin(2 * M_PI * 1000 * double(i) / kRate)));
}

void writeRampAndTone(const QString& path)
{
    recording::CWaveFile writer;
    writer.setFormat(recording::PcmFormat::pcm(2, 16, kRate));
    QVERIFY(writer.create(path.toStdString()));
    std::vector<int32_t> l(4096), r(4096);
    for (int done = 0; done < kFrames; done += 4096) {
        const int n = std::min(4096, kFrames - done);
        for (int i = 0; i < n; ++i) {
            l[size_t(i)] = rampAt(done + i);
            r[size_t(i)] = toneAt(done + i);
        }
        QVERIFY(writer.write16(0, l.data(), n));
        QVERIFY(writer.write16(1, r.data(), n));
    }
    QVERIFY(writer.closeWriting());
}

// The sample of the ramp that value v at about sample `near` stands for (−1: none within 3).
int64_t rampSample(int32_t v, int64_t near)
{
    for (int64_t i = std::max<int64_t>(near - 3, 0); i <= near + 3; ++i)
        if (rampAt(i) == v)
            return i;
    return -1;
}

void sendMouse(QWidget& w, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent e(type, QPointF(pos), w.mapToGlobal(QPointF(pos)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(&w, &e);
}

} // namespace

class TestRecordingView : public QObject, protected RecordingViewFixture
{
    Q_OBJECT

    bool waitLoaded()
    {
        return QTest::qWaitFor([this] { return rec()->isLoaded() || !rec()->isLoading(); }, 20000) &&
               rec()->isLoaded();
    }

private slots:
    void init() { createView(); }
    void cleanup()
    {
        m_view.reset();
        QCOMPARE(storeFiles(m_temp.path()), 0);
    }

    // Blocks reach the recorder as the capture delivers them; the file reads back what was fed.
    void recordsWhatIsCaptured_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("readPath");
        QTest::addColumn<bool>("both");
        QTest::newRow("WAV, capital extension") << "REC.WAV"
                                                << "REC.WAV" << true;
        QTest::newRow("text folder") << "a.b/rec.txt"
                                     << "a.b/rec/recKA1.txt" << true;
        QTest::newRow("one channel hex") << "one.hex"
                                         << "one/oneKA1.hex" << false;
    }
    void recordsWhatIsCaptured()
    {
        QFETCH(QString, name);
        QFETCH(QString, readPath);
        QFETCH(bool, both);
        QDir(m_dir.path()).mkpath(QStringLiteral("a.b"));
        QVERIFY(m_view->SwitchLeftOn());
        if (both)
            QVERIFY(m_view->SwitchRightOn());
        m_nextPath = path(name);
        QVERIFY(m_view->handleCommand(api::cmd::StartRecording));
        QVERIFY(rec()->isRecording());
        api::CommandState state;
        QVERIFY(m_view->commandState(api::cmd::StopRecording, state) && state.enabled);
        for (int b = 0; b < 3; ++b)
            m_fake->feed(rampFrames(b * 8192));
        QTRY_COMPARE(m_view->blocksHandled(), uint64_t(3));
        // Starting again while recording is refused.
        QVERIFY(m_view->handleCommand(api::cmd::StartRecording));
        QCOMPARE(m_messages, QStringList{QStringLiteral("记录功能已启动！")});
        QVERIFY(m_view->handleCommand(api::cmd::StopRecording));
        QVERIFY(!rec()->isRecording());

        const auto kind = recording::RecordKind::fromPath(name.toStdString());
        auto reader = recording::RecordKind::make(kind);
        QVERIFY2(reader->open(path(readPath).toStdString()), reader->error().c_str());
        QCOMPARE(int(reader->format().channels), both ? 2 : 1);
        QCOMPARE(reader->totalSamples(0), uint64_t(3 * 8192));
        std::vector<int32_t> l(3 * 8192), r(3 * 8192);
        QCOMPARE(reader->readBoth16(l.data(), r.data(), 3 * 8192), 3 * 8192);
        for (int i = 0; i < 3 * 8192; i += 997) {
            QCOMPARE(l[size_t(i)], int32_t(int16_t(i)));
            QCOMPARE(r[size_t(i)], both ? int32_t(int16_t(-i)) : 0);
        }
    }

    void refusals()
    {
        // Nothing captured yet: a recording would hold nothing.
        m_nextPath = path(QStringLiteral("x.wav"));
        rec()->StartRecording();
        QCOMPARE(m_messages.takeFirst(), QStringLiteral("请先打开通道再开始记录！"));
        // The folder of a text recording exists already.
        QVERIFY(m_view->SwitchLeftOn());
        QDir(m_dir.path()).mkpath(QStringLiteral("taken"));
        m_nextPath = path(QStringLiteral("taken.txt"));
        rec()->StartRecording();
        QVERIFY(!rec()->isRecording());
        QCOMPARE(m_messages.size(), 1);
        QVERIFY2(m_messages.takeFirst().contains(path(QStringLiteral("taken"))),
                 "the message names the folder");
        // Loading while a channel is on.
        rec()->LoadRecording();
        QCOMPARE(m_messages.takeFirst(), QStringLiteral("请先关闭声卡！"));
        m_view->SwitchLeftOff();
        // Loading something that is not a recording.
        m_nextPath = path(QStringLiteral("notes.doc"));
        rec()->LoadRecording();
        QVERIFY(m_messages.takeFirst().contains(QStringLiteral("notes.doc")));
        QFile bad(path(QStringLiteral("bad.wav")));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write("RIFF....AVI LIST");
        bad.close();
        m_nextPath = bad.fileName();
        rec()->LoadRecording();
        QVERIFY(m_messages.takeFirst().contains(QStringLiteral("bad.wav")));
        QVERIFY(!rec()->isLoading() && !rec()->isLoaded());
        QVERIFY(m_messages.isEmpty());
    }

    // A two-channel recording in the record view: magenta KA1, red CH2, 10000 points, and every
    // zoom or pan fetches a new window.
    void loadedRecordingInTheRecordView()
    {
        const QString file = path(QStringLiteral("two.wav"));
        writeWave(file, 2, 480000); // 10 s
        plot::CPlot* screen = m_view->screen();
        const QString idleLeft = screen->look().infoLeft, idleRight = screen->look().infoRight;
        QVERIFY(idleLeft.startsWith(QStringLiteral("KA1")) && idleRight.startsWith(QStringLiteral("CH2")));
        m_nextPath = file;
        QVERIFY(m_view->handleCommand(api::cmd::OpenDataFile));
        QVERIFY(waitLoaded());
        QVERIFY(!rec()->progressDialog());
        QCOMPARE(storeFiles(m_temp.path()), 2);
        // No readouts of the live signals over the recording, not even after a readout option changed.
        m_view->SetShowMaximum(false);
        for (const QString& text :
             {screen->look().infoLeft, screen->look().infoRight, screen->look().infoCenter})
            QVERIFY2(text.isEmpty(), qPrintable(text));
        QVERIFY(screen->recordView());
        QVERIFY(screen->overviewStrip());
        QVERIFY(!screen->holdEnabled());
        QCOMPARE(screen->GetSeriesColor(QStringLiteral("KA1")), plot::Colour(0xFF00FF));
        QCOMPARE(screen->GetSeriesColor(QStringLiteral("CH2")), plot::Colour(0x0000FF));
        QCOMPARE(screen->totalTime(), int64_t(10000000000LL));
        const auto first = screen->seriesValues(QStringLiteral("KA1"));
        QCOMPARE(int(first.size()), CSbqRecording::kWindowPoints);
        QVERIFY(*std::max_element(first.begin(), first.end()) > 15000);

        const uint64_t fetched = rec()->windowsFetched();
        screen->ZoomTimeIn();
        screen->ZoomTimeIn();
        screen->PanTimeRight(200);
        QCOMPARE(rec()->windowsFetched(), fetched + 3);
        QVERIFY(screen->seriesValues(QStringLiteral("CH2")) !=
                std::vector<int32_t>(CSbqRecording::kWindowPoints, 0));

        // Live signals need the recording unloaded first.
        QVERIFY(!m_view->SwitchLeftOn());
        QCOMPARE(m_messages.takeFirst(), QStringLiteral("已载入文件请先将载入的文件关闭！"));
        rec()->LoadRecording();
        QCOMPARE(m_messages.takeFirst(), QStringLiteral("已载入文件请先将载入的文件关闭！"));

        const QString picture = QStringLiteral(KA1_BIN_DIR "/../tests/recording-view.png");
        QVERIFY(m_view->grab().save(picture));
        qInfo("picture of a loaded recording: %s", qPrintable(picture));

        api::CommandState state;
        QVERIFY(m_view->commandState(api::cmd::UnloadData, state) && state.enabled);
        QVERIFY(m_view->handleCommand(api::cmd::UnloadData));
        QVERIFY(!rec()->isLoaded());
        QVERIFY(!screen->recordView());
        QVERIFY(screen->holdEnabled());
        QVERIFY(screen->seriesValues(QStringLiteral("KA1")).empty());
        QCOMPARE(storeFiles(m_temp.path()), 0);
        // The readouts are back, as the options now say.
        QVERIFY(screen->look().infoLeft.startsWith(QStringLiteral("KA1")));
        QVERIFY(screen->look().infoLeft != idleLeft);
        QVERIFY(screen->look().infoRight.startsWith(QStringLiteral("CH2")));
        QVERIFY(m_view->SwitchLeftOn());
        QVERIFY(m_messages.isEmpty());
    }

    // The status bar describes a loaded recording (file, channels, rate and bits, duration) instead
    // of the live channels, and goes back to them when it is unloaded.
    void statusBarDescribesTheLoadedRecording_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("channels");
        QTest::addColumn<int>("rate");
        QTest::addColumn<int>("frames");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("duration");
        QTest::newRow("two channels") << "two.wav" << 2 << 44100 << 44100 * 14 << "双声道  44100Hz  16位  "
                                      << "14.000000s";
        QTest::newRow("one channel") << "one.wav" << 1 << 8000 << 20000 << "单声道  8000Hz  16位  "
                                     << "2.500000s";
    }
    void statusBarDescribesTheLoadedRecording()
    {
        QFETCH(QString, name);
        QFETCH(int, channels);
        QFETCH(int, rate);
        QFETCH(int, frames);
        QFETCH(QString, format);
        QFETCH(QString, duration);
        m_nextPath = path(name);
        writeWave(m_nextPath, channels, frames, rate);
        rec()->LoadRecording();
        QVERIFY(waitLoaded());
        QCOMPARE(m_frame.texts[0], QStringLiteral("载入文件  ") + m_nextPath);
        QCOMPARE(m_frame.texts[2], format);
        QCOMPARE(m_frame.texts[4], duration);
        // No lamps of the live channels and no recording animation beside it.
        QVERIFY(!m_frame.hasIcon[1] && !m_frame.hasIcon[3] && !m_frame.hasIcon[5]);
        QCOMPARE(m_frame.widths[0], m_frame.window.width() / 2);

        rec()->UnloadRecording();
        QVERIFY(m_frame.texts[0].startsWith(QStringLiteral("声卡  采样率")));
        QCOMPARE(m_frame.texts[2], QStringLiteral("左通道  没有启动滤波"));
        QVERIFY(m_frame.hasIcon[1] && m_frame.hasIcon[3]);
    }

    // "左移" and "右移" move the window of a 14 s recording one division (1 s, the power of ten not
    // above 1.4 s), up to its end; dragging the overview marker over a quarter of the strip moves the
    // window a quarter of the recording. Each time the screen shows the samples from there on.
    void movesFollowTheDivisionAndTheRecording()
    {
        const QString file = path(QStringLiteral("ramp.wav"));
        writeRampAndTone(file);
        m_nextPath = file;
        rec()->LoadRecording();
        QVERIFY(waitLoaded());
        plot::CPlot* screen = m_view->screen();
        screen->setFocus();
        const int64_t second = 1000000000LL;
        QCOMPARE(screen->xAxis().viewStart, int64_t(0));
        auto firstShownSample = [screen](int64_t near) {
            return rampSample(screen->seriesValues(QStringLiteral("KA1")).front(), near);
        };

        m_view->routePlotCommand(api::cmd::MoveRight);
        QCOMPARE(screen->xAxis().viewStart, second);
        // The window's start reaches the store as a fraction in units of 1e-9, truncated: a sample
        // early at most.
        QVERIFY(std::abs(firstShownSample(kRate) - kRate) <= 1);
        for (int i = 0; i < 5; ++i)
            m_view->routePlotCommand(api::cmd::MoveRight);
        QCOMPARE(screen->xAxis().viewStart, 4 * second); // 10 s shown of 14: the last start
        m_view->routePlotCommand(api::cmd::MoveLeft);
        QCOMPARE(screen->xAxis().viewStart, 3 * second);

        // 1 s shown; a quarter of the marker's full width (the track less 4 pixels) is 3.5 s.
        for (int i = 0; i < 3; ++i)
            screen->ZoomTimeIn();
        m_view->routePlotCommand(api::cmd::MoveLeft);
        m_view->routePlotCommand(api::cmd::MoveLeft);
        m_view->routePlotCommand(api::cmd::MoveLeft);
        QCOMPARE(screen->xAxis().viewStart, 2 * second + 7 * second / 10);
        const plot::PlotRect track = screen->scopeLayout().track;
        const plot::PlotRect marker = screen->scopeLayout().marker;
        const int quarter = (track.width() - 4) / 4;
        const QPoint at((marker.left + marker.right) / 2, (marker.top + marker.bottom) / 2);
        sendMouse(*screen, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        sendMouse(*screen, QEvent::MouseMove, at + QPoint(quarter, 0), Qt::NoButton, Qt::LeftButton);
        sendMouse(*screen, QEvent::MouseButtonRelease, at + QPoint(quarter, 0), Qt::LeftButton, Qt::NoButton);
        const int64_t expected = 2 * second + 7 * second / 10 + 14 * second * quarter / (track.width() - 4);
        QVERIFY2(std::abs(screen->xAxis().viewStart - expected) <= 1,
                 qPrintable(QString::number(screen->xAxis().viewStart)));
        const int64_t sample = expected * kRate / second;
        QVERIFY(std::abs(firstShownSample(sample) - sample) <= 1);
    }

    // With the analysis plot shown, the chosen analysis runs on the span the screen shows of a loaded
    // recording: the linear spectrum of each channel is |DFT| ÷ N of the span's samples in mV, N = 8192
    // points (the span of 4410 samples padded with zeros), summed here directly.
    void analysesRunOnTheSpanShown()
    {
        const QString file = path(QStringLiteral("ramp.wav"));
        writeRampAndTone(file);
        m_view->setLayoutMode(CSbqView::TopBottomLayout);
        m_nextPath = file;
        rec()->LoadRecording();
        QVERIFY(waitLoaded());
        plot::CPlot* screen = m_view->screen();
        plot::CPfxPlot* plot = m_view->analysisPlot();
        // One-sided spectra up to half the recording's rate, whatever the sound card's rate.
        QCOMPARE(plot->xAxis().setMaximum, int64_t(kRate / 2));
        screen->setFocus();
        for (int i = 0; i < 6; ++i)
            screen->ZoomTimeIn(); // 10 ms per division: 100 ms, 4410 samples shown
        m_view->routePlotCommand(api::cmd::MoveRight);
        m_view->routePlotCommand(api::cmd::MoveRight); // from 20 ms on: sample 882
        QCOMPARE(screen->xAxis().viewStart, int64_t(20000000));

        constexpr int N = 8192, first = 882, count = 4410;
        const double mV = 1000.0 / 32767.0;
        const struct {
            QString curve;
            int32_t (*sample)(int64_t);
        } channels[] = {{QStringLiteral("幅频(KA1)"), rampAt}, {QStringLiteral("幅频(CH2)"), toneAt}};
        for (const auto& channel : channels) {
            const std::vector<int32_t> curve = plot->seriesValues(channel.curve);
            QCOMPARE(int(curve.size()), N / 2);
            int wrong = 0;
            for (int k = 0; k < N / 2; ++k) {
                double re = 0, im = 0;
                for (int i = 0; i < count; ++i) {
                    const double v = channel.sample(first + i) * mV;
                    re += v * std::cos(2 * M_PI * double(k) * i / N);
                    im -= v * std::sin(2 * M_PI * double(k) * i / N);
                }
                const double expected = std::hypot(re, im) / N;
                if (std::abs(curve[size_t(k)] - expected) > 1.0)
                    ++wrong;
            }
            QVERIFY2(wrong == 0, qPrintable(channel.curve + QStringLiteral(": %1 bins differ").arg(wrong)));
        }
        // The tone's readout: the 1000 Hz it was written with (between bins 185 and 186 of 8192 at
        // 44100 Hz).
        QCOMPARE(plot->look().infoRight, QStringLiteral("CH2: 频率 1000 Hz"));

        // Unloaded: the recording's curves go with it.
        rec()->UnloadRecording();
        QVERIFY(plot->seriesValues(QStringLiteral("幅频(KA1)")).empty());
        QVERIFY(plot->seriesValues(QStringLiteral("幅频(CH2)")).empty());
    }

    void oneChannelTextRecording()
    {
        {
            recording::CTxtFile writer;
            writer.setFormat(recording::PcmFormat::pcm(1, 16, 8000));
            QVERIFY(writer.create(path(QStringLiteral("mono.txt")).toStdString()));
            std::vector<int32_t> values(20000);
            for (int i = 0; i < 20000; ++i)
                values[size_t(i)] = i % 200 - 100;
            QVERIFY(writer.write16(0, values.data(), 20000));
            QVERIFY(writer.closeWriting());
        }
        m_nextPath = path(QStringLiteral("mono/monoKA1.txt"));
        rec()->LoadRecording();
        QVERIFY(waitLoaded());
        QCOMPARE(rec()->loadedChannels(), 1);
        QCOMPARE(storeFiles(m_temp.path()), 1);
        QVERIFY(m_view->screen()->seriesValues(QStringLiteral("CH2")).empty());
        QCOMPARE(int(m_view->screen()->seriesValues(QStringLiteral("KA1")).size()),
                 CSbqRecording::kWindowPoints);
        QCOMPARE(m_view->screen()->totalTime(), int64_t(2500000000LL));
    }

    // Cancelling in the progress dialog: back to live operation, no series, no temporary file.
    void cancelledLoad()
    {
        const QString file = path(QStringLiteral("long.wav"));
        writeWave(file, 2, 8 * recording::Ctempfile::kBlockValues);
        m_nextPath = file;
        rec()->LoadRecording();
        QVERIFY(rec()->isLoading());
        QPointer<recording::Cdlgtemploadpro> dialog = rec()->progressDialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->text(), QStringLiteral("完成0%"));
        dialog->reject();
        QTRY_VERIFY(!rec()->isLoading());
        QVERIFY(!rec()->isLoaded());
        QTRY_VERIFY(!dialog);
        QVERIFY(!m_view->screen()->recordView());
        QVERIFY(m_view->screen()->seriesValues(QStringLiteral("KA1")).empty());
        QTRY_COMPARE(storeFiles(m_temp.path()), 0);
        QVERIFY(m_messages.isEmpty());
    }

    void images()
    {
        QVERIFY(m_view->SwitchLeftOn());
        // The extension chooses the format, in any letter case.
        m_nextPath = path(QStringLiteral("shot.BMP"));
        QVERIFY(m_view->handleCommand(api::cmd::SaveImage));
        QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join(QLatin1Char('\n'))));
        const QString saved = m_nextPath;
        QVERIFY(QFile::exists(saved));
        m_nextPath = saved;
        QVERIFY(m_view->handleCommand(api::cmd::LoadImage));
        QVERIFY(rec()->imageShown());
        auto* label = m_view->findChild<QLabel*>(QStringLiteral("image"));
        QVERIFY(label && label->isVisible());
        QCOMPARE(label->geometry(), m_view->rect());
        // The plots, with their texts of the live signals, are hidden under the image, also when the
        // layout changes and while blocks arrive.
        m_view->setLayoutMode(CSbqView::TopBottomLayout);
        m_fake->feed(rampFrames(0));
        QTRY_VERIFY(m_view->blocksHandled() > 0);
        QVERIFY(!m_view->screen()->isVisible() && !m_view->analysisPlot()->isVisible());
        api::CommandState state;
        QVERIFY(m_view->commandState(api::cmd::LoadImage, state) && state.checked);
        QVERIFY(m_view->commandState(api::cmd::UnloadImage, state) && state.enabled);
        m_view->resize(700, 400);
        QCOMPARE(label->geometry(), m_view->rect());
        QVERIFY(m_view->handleCommand(api::cmd::UnloadImage));
        QVERIFY(!rec()->imageShown() && !label->isVisible());
        QVERIFY(m_view->screen()->isVisible() && m_view->analysisPlot()->isVisible());
        QCOMPARE(m_view->screen()->geometry().width(), m_view->width());
        // A file that is not an image: the message, and nothing shown.
        m_nextPath = path(QStringLiteral("none.bmp"));
        rec()->LoadImage();
        QCOMPARE(m_messages, QStringList{QStringLiteral("无法打开文件！")});
        QVERIFY(!rec()->imageShown());
    }

    // Through the real save dialog: a typed "bmp" or "png" in any case stays as typed and names the
    // type written; another or no extension gets the chosen filter's (bmp for "All files").
    void savedImageKeepsTypedExtension_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("written");
        QTest::addColumn<bool>("png");
        QTest::newRow("bmp") << "img1.bmp"
                             << "Bmp Files (*.bmp)"
                             << "img1.bmp" << false;
        QTest::newRow("png") << "img1.png"
                             << "PNG Files (*.png)"
                             << "img1.png" << true;
        QTest::newRow("capitals, other filter") << "IMG1.PNG"
                                                << "Bmp Files (*.bmp)"
                                                << "IMG1.PNG" << true;
        QTest::newRow("mixed case bmp") << "Img1.Bmp"
                                        << "PNG Files (*.png)"
                                        << "Img1.Bmp" << false;
        QTest::newRow("no extension") << "img1"
                                      << "PNG Files (*.png)"
                                      << "img1.png" << true;
        QTest::newRow("another extension") << "img1.jpg"
                                           << "Bmp Files (*.bmp)"
                                           << "img1.jpg.bmp" << false;
        QTest::newRow("all files") << "img1"
                                   << "All files (*.*)"
                                   << "img1.bmp" << false;
    }
    void savedImageKeepsTypedExtension()
    {
        QFETCH(QString, typed);
        QFETCH(QString, filter);
        QFETCH(QString, written);
        QFETCH(bool, png);
        rec()->setPathChooser({}); // the real dialog
        QTemporaryDir folder;
        QString title;
        QTimer::singleShot(0, this, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            title = dialog->windowTitle();
            dialog->setDirectory(folder.path());
            dialog->selectNameFilter(filter);
            dialog->selectFile(typed);
            QMetaObject::invokeMethod(dialog, "accept"); // as the dialog's button does
        });
        QVERIFY(m_view->handleCommand(api::cmd::SaveImage));
        QCOMPARE(title, QStringLiteral("选择要保存bmp图像的文件夹"));
        QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join(QLatin1Char('\n'))));
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{written});
        QFile file(folder.filePath(written));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray head = file.read(8);
        if (png)
            QCOMPARE(head, QByteArray("\x89PNG\r\n\x1a\n", 8));
        else
            QCOMPARE(head.left(2), QByteArray("BM"));
    }
};

QTEST_MAIN(TestRecordingView)
#include "tst_recording_view.moc"
