// The settings file of the instrument as the next run reads it: the values kept from the last run
// come back into the panes and views with every channel switched off, and values edited by hand or
// unknown leave the defaults. (tst_audio_settings_restart makes the choices in a first run.)
#include "tests/shell/InstrumentRun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

using generator::CHsfPropertyCtrl;
using generator::CHsfsqView;
using generator::CWaveSynthesizer;
using generator::SynthChannel;
using props::CCheckBoxProp;
using props::CListProp;
using props::CSimBoundedNumberSubProp;
using scope::CAnalysisSelection;
using scope::CSbqPropertyCtrl;
using scope::CSbqView;
using testsupport::InstrumentRun;
using testsupport::ModalCatcher;

namespace {

// Joins the lines with newlines and ends the file with one, creating the folder first; Truncate
// replaces whatever an earlier test wrote. A failed QVERIFY here marks the test failed but returns
// only from this helper, so the caller carries on.
void writeIni(const QString& file, const QStringList& lines)
{
    QVERIFY(QDir().mkpath(QFileInfo(file).path()));
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(lines.join(QLatin1Char('\n')).toUtf8() + '\n');
}

} // namespace

class TestSettingsRestart : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void generatorSettingsComeBackWithTheChannelsOff();
    void editedOrUnknownValuesLeaveTheDefaults_data();
    void editedOrUnknownValuesLeaveTheDefaults();

private:
    // The test writes this file before InstrumentRun::start, so the run reads it as its settings
    // at start. It sits under the temporary folder that init sets as the storage folder.
    QString settingsFile() const { return m_dir->filePath(QStringLiteral("Tavrix/KA1.conf")); }

    // init makes both anew and cleanup drops both for every test function and data row, so no row
    // reads a file or a settings object left by another.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<platform::AppSettings> m_settings;
};

void TestSettingsRestart::initTestCase()
{
    // The panes keep their settings under the program's name.
    QCoreApplication::setApplicationName(QStringLiteral("KA1"));
}

// The storage folder is set before the AppSettings object is created, the same order the other
// tests follow.
void TestSettingsRestart::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    platform::AppSettings::setStorageFolder(m_dir->path());
    m_settings = std::make_unique<platform::AppSettings>(QStringLiteral("KA1"));
}

// The settings object goes first, while its folder still exists; the QTemporaryDir then deletes
// the folder with the file in it.
void TestSettingsRestart::cleanup()
{
    m_settings.reset();
    m_dir.reset();
}

// The generator's channels are set while they play, which needs the sound card: the kept values are
// written here as the pane keeps them (sample units, hertz, percent, codes).
void TestSettingsRestart::generatorSettingsComeBackWithTheChannelsOff()
{
    // Stored as the pane keeps them. Duty 25 is a percent and comes back as 0.25. Output codes 1
    // for KA1 and 3 for CH2 come back as the texts of the left and right output lists below. CH2
    // has no Duty line.
    writeIni(settingsFile(), {QStringLiteral("[Generator]"), QStringLiteral("SampleRate=22050"),
                              QStringLiteral("Calibration=500"), QStringLiteral("Phase=90"),
                              QStringLiteral("KA1\\Waveform=3"), QStringLiteral("KA1\\Amplitude=16384"),
                              QStringLiteral("KA1\\Frequency=250"), QStringLiteral("KA1\\Duty=25"),
                              QStringLiteral("KA1\\Output=1"), QStringLiteral("CH2\\Waveform=2"),
                              QStringLiteral("CH2\\Amplitude=3000"), QStringLiteral("CH2\\Frequency=4000"),
                              QStringLiteral("CH2\\Output=3")});
    ModalCatcher boxes;
    InstrumentRun run = InstrumentRun::start(*m_settings);
    QVERIFY(run.generator && run.generatorPane);
    QCOMPARE(run.generator->sampleRate(), 22050);
    // The same rate 22050 must show in the list as its kilo text, not only inside the generator.
    QCOMPARE(run.generatorItem<CListProp>(CHsfPropertyCtrl::DataSampleRate)->valueText(),
             QStringLiteral("22.05K"));
    QCOMPARE(run.generator->calibration(), 500);
    QCOMPARE(run.generator->phase(), 90);
    // Settings() gives a synthesizer value held here; ka1 and ch2 refer into that value, not into
    // the running generator.
    const CWaveSynthesizer synth = run.generator->synthesizer().Settings();
    const SynthChannel& ka1 = synth.channel[CWaveSynthesizer::KA1];
    QCOMPARE(ka1.waveform, 3);
    QCOMPARE(ka1.amplitude, 16384);
    QCOMPARE(ka1.frequency, 250);
    QCOMPARE(ka1.duty, 0.25f);
    QCOMPARE(ka1.outputMode, 1);
    const SynthChannel& ch2 = synth.channel[CWaveSynthesizer::CH2];
    QCOMPARE(ch2.waveform, 2);
    QCOMPARE(ch2.amplitude, 3000);
    QCOMPARE(ch2.frequency, 4000);
    QCOMPARE(ch2.outputMode, 3);
    // Each output list must show the text that matches the code just checked with outputMode.
    QCOMPARE(run.generatorItem<CListProp>(CHsfPropertyCtrl::DataOutputLeft)->valueText(),
             QStringLiteral("KA1+CH2"));
    QCOMPARE(run.generatorItem<CListProp>(CHsfPropertyCtrl::DataOutputRight)->valueText(),
             QStringLiteral("CH2-KA1"));
    // Nothing plays until the user switches a channel on.
    QVERIFY(!run.generator->isPlaying(CWaveSynthesizer::KA1));
    QVERIFY(!run.generator->isPlaying(CWaveSynthesizer::CH2));
    // The checkboxes stay off even though every other value came back; a saved setting never
    // switches a channel on.
    QVERIFY(!run.generatorItem<CCheckBoxProp>(CHsfPropertyCtrl::DataLeft)->value());
    QVERIFY(!run.generatorItem<CCheckBoxProp>(CHsfPropertyCtrl::DataRight)->value());
    // The catcher collects no texts during the run. So restoring the settings raised nothing the
    // user would have to answer.
    QCOMPARE(boxes.texts.join(QLatin1Char('|')), QString());
}

// A settings file edited by hand, or written by another version: each bad value leaves that
// setting's default, quietly, and the program starts as on a first run.
void TestSettingsRestart::editedOrUnknownValuesLeaveTheDefaults_data()
{
    // Each row is a whole settings file; every row expects the same defaults, so one test function
    // checks them all.
    QTest::addColumn<QStringList>("lines");
    // Values that parse as no number or code at all. 1e400 overflows a double.
    QTest::newRow("garbage") << QStringList{QStringLiteral("[Scope]"),
                                            QStringLiteral("SampleRate=fast"),
                                            QStringLiteral("Trigger=x"),
                                            QStringLiteral("TriggerLevel=1e400"),
                                            QStringLiteral("Source=usb"),
                                            QStringLiteral("ShowMaximum=maybe"),
                                            QStringLiteral("Analysis=Spectrogram"),
                                            QStringLiteral("Window=-1"),
                                            QStringLiteral("TimeOp=nan"),
                                            QStringLiteral("[Generator]"),
                                            QStringLiteral("SampleRate=48k"),
                                            QStringLiteral("KA1\\Waveform=sine"),
                                            QStringLiteral("KA1\\Frequency=inf")};
    // Values that do parse but that the test expects to be refused. They include a sample rate of
    // 44000, a trigger level of 40000, a phase of 361, an amplitude of 40000, codes beyond those
    // used elsewhere and a filter file that does not exist.
    QTest::newRow("out of range") << QStringList{QStringLiteral("[Scope]"),
                                                 QStringLiteral("SampleRate=44000"),
                                                 QStringLiteral("Trigger=3"),
                                                 QStringLiteral("TriggerLevel=40000"),
                                                 QStringLiteral("Source=7"),
                                                 QStringLiteral("Analysis=LinearSpectrum+DbSpectrum"),
                                                 QStringLiteral("Window=6"),
                                                 QStringLiteral("TimeOp=3"),
                                                 QStringLiteral("FilterKA1=/nonexistent/lp.fdd"),
                                                 QStringLiteral("[Generator]"),
                                                 QStringLiteral("SampleRate=8000"),
                                                 QStringLiteral("Phase=361"),
                                                 QStringLiteral("KA1\\Waveform=7"),
                                                 QStringLiteral("KA1\\Amplitude=40000"),
                                                 QStringLiteral("KA1\\Frequency=30000"),
                                                 QStringLiteral("KA1\\Output=5")};
    // Two analyses that cannot be marked together.
    QTest::newRow("analyses that exclude each other")
        << QStringList{QStringLiteral("[Scope]"), QStringLiteral("Analysis=AutoCorrelation+DbSpectrum")};
}

// The defaults checked are those a first run shows. On the scope: 48K, the "上升沿" trigger with mode
// 0 and level 0, the sound card as source, maximum shown, only the linear spectrum with no window
// and no filter item. On the generator: 48000, phase 0, waveform 1, output 0.
void TestSettingsRestart::editedOrUnknownValuesLeaveTheDefaults()
{
    QFETCH(QStringList, lines);
    writeIni(settingsFile(), lines);
    ModalCatcher boxes;
    InstrumentRun run = InstrumentRun::start(*m_settings);
    QCOMPARE(run.scopeItem<CListProp>(CSbqPropertyCtrl::DataSampleRate)->valueText(), QStringLiteral("48K"));
    QCOMPARE(run.scopeItem<CListProp>(CSbqPropertyCtrl::DataTrigger)->valueText(), QStringLiteral("上升沿"));
    QCOMPARE(run.scope->pipeline().triggerMode(scope::CChannelPipeline::Left), 0);
    QCOMPARE(run.scopeItem<CSimBoundedNumberSubProp>(CSbqPropertyCtrl::DataTriggerLevel)->value(), 0);
    QCOMPARE(run.scope->source(), int(CSbqView::SoundCard));
    QVERIFY(run.scopeItem<CCheckBoxProp>(CSbqPropertyCtrl::DataShowMaximum)->value());
    const CAnalysisSelection& chosen = run.scope->analyses().selection();
    // In the last row neither of the two analyses survives, not even one of them alone; the
    // selection falls back to the linear spectrum only.
    QVERIFY(chosen.marked(CAnalysisSelection::LinearSpectrum));
    for (CAnalysisSelection::Item other : {CAnalysisSelection::DbSpectrum, CAnalysisSelection::PhaseSpectrum,
                                           CAnalysisSelection::AutoCorrelation})
        QVERIFY(!chosen.marked(other));
    QCOMPARE(chosen.windowType(), CAnalysisSelection::kNoWindow);
    QVERIFY(run.tree->marked(QStringLiteral("示波特性")));
    // A FilterKA1 entry pointing at a missing file must add no item under the filters.
    QVERIFY(run.tree->filterItemNames().isEmpty());

    QCOMPARE(run.generator->sampleRate(), 48000);
    QCOMPARE(run.generator->phase(), 0);
    const SynthChannel& ka1 = run.generator->synthesizer().Settings().channel[CWaveSynthesizer::KA1];
    QCOMPARE(ka1.waveform, 1);
    QCOMPARE(ka1.amplitude, CHsfsqView::kDefaultAmplitude);
    QCOMPARE(ka1.frequency, CHsfsqView::kDefaultFrequency);
    QCOMPARE(ka1.outputMode, 0);
    QCOMPARE(boxes.texts.join(QLatin1Char('|')), QString());
}

// QTEST_MAIN creates a QApplication, which the panes and views need.
QTEST_MAIN(TestSettingsRestart)
#include "tst_settings_restart.moc"
