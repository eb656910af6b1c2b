// The "测量" pane on a replayed recording (offscreen, over the scope tests' fake audio service): a
// WAV file of a 1000 Hz sine of amplitude 16384 on KA1 and of a 250 Hz one of amplitude 8192 on CH2
// at 48000 Hz reads, on the span the screen shows, Vpp 2A × 1000 ÷ 32767 mV, RMS A ÷ √2 × 1000 ÷
// 32767 mV and its frequency; unloaded, both tables read "—".
#include "RecordingViewFixture.h"

#include "instrument/api/CommandIds.h"
#include "instrument/recording/engine/CWaveFile.h"
#include "instrument/scope/CMeasurePane.h"

#include <QTableWidget>
#include <QTest>

#include <cmath>

using scope::CMeasurePane;
using scope::CMeasureStatistics;

class TestReplayMeasures : public QObject, protected RecordingViewFixture
{
    Q_OBJECT

private slots:
    void measuresTheShownSpan()
    {
        createView();
        CMeasurePane pane;
        m_view->setMeasurePane(&pane);
        const QString file = path(QStringLiteral("sines.wav"));
        const double pi = 4 * std::atan(1.0);
        const int amplitude[2] = {16384, 8192};
        const double hz[2] = {1000, 250};
        {
            recording::CWaveFile writer;
            writer.setFormat(recording::PcmFormat::pcm(2, 16, 48000));
            QVERIFY(writer.create(file.toStdString()));
            for (int c = 0; c < 2; ++c) {
                std::vector<int32_t> x(48000);
                for (int i = 0; i < 48000; ++i)
                    x[size_t(i)] = int32_t(std::lround(amplitude[c] * std::sin(2 * pi * hz[c] * i / 48000)));
                QVERIFY(writer.write16(c, x.data(), 48000));
            }
            QVERIFY(writer.closeWriting());
        }
        bool opened = false;
        QCOMPARE(m_view->openFile(file, [&opened](bool ok) { opened = ok; }).status,
                 api::FileOpenResult::Loading);
        QTRY_VERIFY_WITH_TIMEOUT(opened && rec()->isLoaded(), 20000);
        QTRY_VERIFY(pane.statistics(0).statistic(CMeasureStatistics::Vpp).count >= 1);
        for (int c = 0; c < 2; ++c) {
            const auto value = [&pane, c](CMeasureStatistics::Measure m) {
                return pane.statistics(c).statistic(m).current.value_or(std::nan(""));
            };
            QVERIFY2(std::abs(value(CMeasureStatistics::Vpp) - 2.0 * amplitude[c] * 1000 / 32767) < 0.1,
                     qPrintable(QString::number(value(CMeasureStatistics::Vpp))));
            QVERIFY(std::abs(value(CMeasureStatistics::Rms) - amplitude[c] / std::sqrt(2.0) * 1000 / 32767) <
                    0.1);
            QVERIFY(std::abs(value(CMeasureStatistics::Frequency) - hz[c]) < 0.1);
        }
        QVERIFY(m_messages.isEmpty());

        QVERIFY(m_view->handleCommand(api::cmd::UnloadData));
        QVERIFY(!rec()->isLoaded());
        for (int c = 0; c < 2; ++c) {
            QCOMPARE(pane.statistics(c).statistic(CMeasureStatistics::Vpp).count, 0LL);
            QCOMPARE(pane.table(c)->item(CMeasureStatistics::Vpp, CMeasurePane::Current)->text(),
                     QStringLiteral("—"));
        }
        m_view.reset();
    }
};

QTEST_MAIN(TestReplayMeasures)
#include "tst_replay_measures.moc"
