// The instrument's settings between runs, made as a user makes them: the main window with its real
// views is opened over a temporary settings folder, the choices are made in the panes (the
// oscilloscope in demonstration mode, which plays the generator through the private audio server),
// the window is closed and opened again, and the panes and views start with those choices and with
// every channel switched off.
#include "tests/scope/FilterFiles.h"
#include "tests/shell/InstrumentRun.h"
#include "tests/support/AudioServer.h"
#include "tests/support/AudioTestMain.h"

#include <QTemporaryDir>
#include <QtTest>

using generator::CHsfPropertyCtrl;
using generator::CWaveSynthesizer;
using generator::SynthChannel;
using props::CCheckBoxProp;
using props::CListProp;
using scope::CAnalysisSelection;
using scope::CChannelPipeline;
using scope::CSbqPropertyCtrl;
using scope::CSbqView;
using testsupport::InstrumentRun;
using testsupport::ModalCatcher;

class TestAudioSettingsRestart : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        KA1_REQUIRE_AUDIO_SERVER();
        // The panes keep their settings under the program's name.
        QCoreApplication::setApplicationName(QStringLiteral("KA1"));
        QVERIFY(m_dir.isValid());
        platform::AppSettings::setStorageFolder(m_dir.path());
    }

    void choicesSurviveARestart()
    {
        platform::AppSettings settings(QStringLiteral("KA1"));
        const QString filterPath = m_dir.filePath(QStringLiteral("lp.fdd"));
        QVERIFY(filterfiles::writeFirLowpass(filterPath.toStdString()));
        ModalCatcher boxes;
        {
            InstrumentRun first = InstrumentRun::start(settings);
            QVERIFY(first.scope && first.scopePane && first.tree && first.generator && first.generatorPane);
            first.scopeItem<CListProp>(CSbqPropertyCtrl::DataSampleRate)->choose(QStringLiteral("22.05K"));
            first.scopeItem<CListProp>(CSbqPropertyCtrl::DataTrigger)->choose(QStringLiteral("下降沿"));
            InstrumentRun::typeNumber(first.scopePane->grid(),
                                      first.scopePane->property(CSbqPropertyCtrl::DataTriggerLevel), -1234);
            first.scopeItem<CCheckBoxProp>(CSbqPropertyCtrl::DataShowMinimum)->clickedInBox();
            first.scopeItem<CListProp>(CSbqPropertyCtrl::DataSource)->choose(QStringLiteral("演示模式"));
            QCOMPARE(first.scope->source(), int(CSbqView::Demonstration));

            first.tree->chooseAnalysis(CAnalysisSelection::DbSpectrum, true);
            first.tree->chooseAnalysis(CAnalysisSelection::PhaseSpectrum, true);
            first.tree->chooseWindow(4); // "海明窗"
            first.tree->chooseTimeOp(2); // "波形相减"
            first.tree->loadFilterFile(filterPath);
            QCOMPARE(first.tree->filterItemNames(), QStringList{QStringLiteral("lp")});
            first.tree->chooseChannelFilter(1, QStringLiteral("lp"));
            QVERIFY(first.tree->filteringChecked());

            // KA1 on in demonstration mode plays the generator's KA1, which its pane then sets.
            first.scopeItem<CCheckBoxProp>(CSbqPropertyCtrl::DataLeftChannel)->clickedInBox();
            QVERIFY(first.scope->leftOn());
            QVERIFY(first.generator->isPlaying(CWaveSynthesizer::KA1));
            QCOMPARE(first.generatorPane->selectedChannel(), QStringLiteral("KA1"));
            props::CPropertyGrid* grid = first.generatorPane->grid();
            first.generatorItem<CListProp>(CHsfPropertyCtrl::DataWaveform)->choose(QStringLiteral("矩形波"));
            InstrumentRun::typeNumber(grid, first.generatorPane->property(CHsfPropertyCtrl::DataFrequency),
                                      250);
            InstrumentRun::typeNumber(grid, first.generatorPane->property(CHsfPropertyCtrl::DataDuty), 30);
            InstrumentRun::typeNumber(grid, first.generatorPane->property(CHsfPropertyCtrl::DataPeak), 500);
            InstrumentRun::typeNumber(grid, first.generatorPane->property(CHsfPropertyCtrl::DataPhase), 45);
            first.generatorItem<CListProp>(CHsfPropertyCtrl::DataOutputLeft)
                ->choose(QStringLiteral("KA1-CH2"));
            QCOMPARE(first.generator->ReadFrequency(QStringLiteral("KA1")), 250);
        }
        QCOMPARE(boxes.texts.join(QLatin1Char('|')), QString());

        InstrumentRun second = InstrumentRun::start(settings);
        QCOMPARE(second.scopeItem<CListProp>(CSbqPropertyCtrl::DataSampleRate)->valueText(),
                 QStringLiteral("22.05K"));
        QCOMPARE(second.scopeItem<CListProp>(CSbqPropertyCtrl::DataTrigger)->valueText(),
                 QStringLiteral("下降沿"));
        for (CChannelPipeline::Channel c : {CChannelPipeline::Left, CChannelPipeline::Right}) {
            QCOMPARE(second.scope->pipeline().triggerMode(c), 1);
            QCOMPARE(second.scope->pipeline().triggerLevel(c), -1234);
        }
        QVERIFY(second.scope->pipeline().textOptions().showMaximum);
        QVERIFY(!second.scope->pipeline().textOptions().showMinimum);
        QVERIFY(!second.scopeItem<CCheckBoxProp>(CSbqPropertyCtrl::DataShowMinimum)->value());
        QCOMPARE(second.scopeItem<CListProp>(CSbqPropertyCtrl::DataSource)->valueText(),
                 QStringLiteral("演示模式"));
        QCOMPARE(second.scope->source(), int(CSbqView::Demonstration));
        QVERIFY(second.generator->linked());

        const CAnalysisSelection& chosen = second.scope->analyses().selection();
        QVERIFY(chosen.marked(CAnalysisSelection::DbSpectrum));
        QVERIFY(chosen.marked(CAnalysisSelection::PhaseSpectrum));
        QVERIFY(!chosen.marked(CAnalysisSelection::LinearSpectrum));
        QVERIFY(second.tree->marked(QStringLiteral("对数频谱")));
        QVERIFY(second.tree->marked(QStringLiteral("相频频谱")));
        QCOMPARE(chosen.windowType(), 3); // Hamming
        QVERIFY(second.tree->marked(QStringLiteral("波形相减")));
        // CH2's filter is read again from its file and chosen; KA1 stays unfiltered.
        QCOMPARE(second.tree->filterItemNames(), QStringList{QStringLiteral("lp")});
        QCOMPARE(second.tree->channelChoice(1), QStringLiteral("lp"));
        QVERIFY(second.tree->channelChoice(0) != QStringLiteral("lp"));
        QVERIFY(second.tree->filteringChecked());

        // The generator's KA1 as it was set; the phase difference with it.
        const SynthChannel ka1 = second.generator->synthesizer().Settings().channel[CWaveSynthesizer::KA1];
        QCOMPARE(ka1.waveform, 3);
        QCOMPARE(ka1.frequency, 250);
        QCOMPARE(ka1.duty, 0.3f);
        QCOMPARE(ka1.outputMode, 2);
        QCOMPARE(second.generator->ReadPeak(QStringLiteral("KA1")), 500);
        QCOMPARE(second.generator->phase(), 45);

        // Nothing is captured or played until the user switches a channel on; then the channel
        // plays what was kept.
        QVERIFY(!second.scope->leftOn());
        QVERIFY(!second.scope->rightOn());
        QVERIFY(!second.scopeItem<CCheckBoxProp>(CSbqPropertyCtrl::DataLeftChannel)->value());
        QVERIFY(!second.generator->isPlaying(CWaveSynthesizer::KA1));
        QVERIFY(!second.generator->isPlaying(CWaveSynthesizer::CH2));
        second.scopeItem<CCheckBoxProp>(CSbqPropertyCtrl::DataLeftChannel)->clickedInBox();
        QVERIFY(second.generator->isPlaying(CWaveSynthesizer::KA1));
        QCOMPARE(second.generator->ReadFrequency(QStringLiteral("KA1")), 250);
        QCOMPARE(second.generator->ReadWaveform(QStringLiteral("KA1")), 3);
        second.scopeItem<CCheckBoxProp>(CSbqPropertyCtrl::DataLeftChannel)->clickedInBox();
        QCOMPARE(boxes.texts.join(QLatin1Char('|')), QString());
    }

private:
    QTemporaryDir m_dir;
};

KA1_AUDIO_TEST_MAIN(TestAudioSettingsRestart)
#include "tst_audio_settings_restart.moc"
