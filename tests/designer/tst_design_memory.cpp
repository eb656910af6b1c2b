// The design dialogs between runs: values accepted in a first run's dialog come back in the next
// run's dialog (a new model over the same temporary settings folder), and a kept value that does
// not read gives the dialog's own defaults.
#include "DesignerTestSupport.h"

#include "designer/app/CFirDesignDlg.h"
#include "designer/app/CIirDesignDlg.h"
#include "designer/app/DesignModel.h"
#include "dsp/filters/CAlgFilter.h"
#include "dsp/filters/CFirFilter.h"
#include "dsp/filters/CIirFilter.h"
#include "platform/core/AppSettings.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include <memory>

using designer::CFirDesignDlg;
using designer::CIirDesignDlg;
using designer::DesignModel;
using namespace designer_test;

namespace {

// Finds a dialog control by the object name "ctl" followed by its number, so id 1057 looks for
// "ctl1057". It returns null when the dialog has no child of that name and type W. Callers below
// either verify that result or turn it into an empty or -1 reading.
template <typename W> W* control(QWidget* dlg, int id)
{
    return dlg->findChild<W*>(QStringLiteral("ctl%1").arg(id));
}

// Replaces the line edit's whole text as typing would. selectAll makes the key clicks overwrite
// the old value instead of appending to it. The explicit editingFinished then lets the dialog take
// the value in before the next control is set.
void typeInto(QWidget* dlg, int id, const QString& text)
{
    auto* edit = control<QLineEdit>(dlg, id);
    QVERIFY(edit);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
    emit edit->editingFinished();
}

// Emits activated as well as setting the index, because setCurrentIndex alone does not raise
// activated, so a dialog that reacts to the user's choice would not see it.
void choose(QWidget* dlg, int id, int index)
{
    auto* combo = control<QComboBox>(dlg, id);
    QVERIFY(combo);
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}

// Gives an empty string for a missing control, so a QCOMPARE against an expected text fails rather
// than dereferencing null.
QString text(QWidget* dlg, int id)
{
    auto* edit = control<QLineEdit>(dlg, id);
    return edit ? edit->text() : QString();
}

// Gives -1 for a missing control, which matches none of the indexes the cases expect.
int chosen(QWidget* dlg, int id)
{
    auto* combo = control<QComboBox>(dlg, id);
    return combo ? combo->currentIndex() : -1;
}

// "设计" in a shown dialog, as the user clicks it.
bool design(QDialog& dlg)
{
    // Shown before accepting, as a user's click would be; true only when the result reads Accepted
    // afterwards.
    dlg.show();
    dlg.accept();
    return dlg.result() == QDialog::Accepted;
}

} // namespace

// Each case gets a fresh AppSettings name, so it starts with nothing kept. Within a case, a second
// DesignModel built over the same m_settings plays the next run of the program.
class DesignMemoryTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before any init, so every AppSettings made by the cases lives under the temporary
    // settings.
    void initTestCase() { useTemporarySettings(); }
    // ++m_run gives the names DesignMemoryTest1, DesignMemoryTest2 and so on, so no case reads
    // values an earlier case kept.
    void init()
    {
        // Every case starts as a first run.
        m_settings =
            std::make_unique<platform::AppSettings>(QStringLiteral("DesignMemoryTest%1").arg(++m_run));
    }
    // Dropped after each case; the next init builds a new settings object under the next name.
    void cleanup() { m_settings.reset(); }

    void firDialogOpensWithTheLastDesign();
    void iirAndAnalogDialogsOpenWithTheLastDesigns();
    void unreadableKeptValuesGiveTheDefaults_data();
    void unreadableKeptValuesGiveTheDefaults();

private:
    std::unique_ptr<platform::AppSettings> m_settings;
    int m_run = 0;
};

void DesignMemoryTest::firDialogOpensWithTheLastDesign()
{
    std::vector<double> designed;
    {
        DesignModel first(*m_settings);
        CFirDesignDlg dlg(std::make_unique<dsp::CFirFilter>(first.firFilter()));
        choose(&dlg, 1057, 1); // highpass
        typeInto(&dlg, 1030, QStringLiteral("8000"));
        typeInto(&dlg, 1052, QStringLiteral("1000"));
        typeInto(&dlg, 1055, QStringLiteral("2000"));
        typeInto(&dlg, 1089, QStringLiteral("50"));
        choose(&dlg, 1078, 4); // Blackman
        QVERIFY(design(dlg));
        std::unique_ptr<dsp::CFirFilter> filter = dlg.takeFilter();
        designed = filter->coefficients();
        // Handing the accepted filter to the model is the step the second half depends on, since
        // only m_settings is shared with the next model.
        first.setDesign(std::move(filter));
    }
    QVERIFY(!designed.empty());

    DesignModel next(*m_settings);
    // Remembered dialog values do not bring back a design: a new model over the same settings has
    // no current filter.
    QVERIFY(next.current() == DesignModel::Current::None);
    CFirDesignDlg dlg(std::make_unique<dsp::CFirFilter>(next.firFilter()));
    QCOMPARE(chosen(&dlg, 1057), 1);
    QCOMPARE(text(&dlg, 1030), QStringLiteral("8000"));
    QCOMPARE(text(&dlg, 1052), QStringLiteral("1000"));
    QCOMPARE(text(&dlg, 1055), QStringLiteral("2000"));
    QCOMPARE(text(&dlg, 1089), QStringLiteral("50"));
    QCOMPARE(chosen(&dlg, 1078), 4);
    // The length field must show the tap count of the first run's design. For example, 23
    // coefficients designed would read "23".
    QCOMPARE(text(&dlg, 1079), QString::number(designed.size()));
    // "设计" at once gives the same filter again.
    QVERIFY(design(dlg));
    // The coefficient vectors are compared exactly, so the restored values must reproduce the
    // first design bit for bit.
    QCOMPARE(dlg.takeFilter()->coefficients(), designed);
}

void DesignMemoryTest::iirAndAnalogDialogsOpenWithTheLastDesigns()
{
    {
        DesignModel first(*m_settings);
        CIirDesignDlg iir(std::make_unique<dsp::CIirFilter>(first.iirFilter()));
        choose(&iir, 1007, 2); // bandpass
        typeInto(&iir, 1030, QStringLiteral("44100"));
        typeInto(&iir, 1090, QStringLiteral("40"));
        choose(&iir, 1017, 3); // elliptic
        typeInto(&iir, 1018, QStringLiteral("6"));
        QVERIFY(design(iir));
        first.setDesign(iir.takeIirFilter());

        // The analog dialog is the same CIirDesignDlg class built over a CAlgFilter. Both are
        // accepted within one first run, so the checks below also show the later analog design did
        // not overwrite the values kept for the IIR one.
        CIirDesignDlg analog(std::make_unique<dsp::CAlgFilter>(first.analogFilter()));
        choose(&analog, 1007, 1); // highpass
        typeInto(&analog, 1012, QStringLiteral("1"));
        choose(&analog, 1017, 1); // Chebyshev I
        QVERIFY(design(analog));
        first.setDesign(analog.takeAnalogFilter());
    }

    DesignModel next(*m_settings);
    CIirDesignDlg iir(std::make_unique<dsp::CIirFilter>(next.iirFilter()));
    QCOMPARE(chosen(&iir, 1007), 2);
    QCOMPARE(text(&iir, 1030), QStringLiteral("44100"));
    QCOMPARE(text(&iir, 1090), QStringLiteral("40"));
    QCOMPARE(chosen(&iir, 1017), 3);
    QCOMPARE(text(&iir, 1018), QStringLiteral("6"));
    QVERIFY(control<QRadioButton>(&iir, 1016)->isChecked()); // bilinear, as designed

    CIirDesignDlg analog(std::make_unique<dsp::CAlgFilter>(next.analogFilter()));
    QCOMPARE(chosen(&analog, 1007), 1);
    QCOMPARE(text(&analog, 1012), QStringLiteral("1"));
    QCOMPARE(chosen(&analog, 1017), 1);
}

// One kept value edited by hand: the dialog of that kind opens as on a first run.
void DesignMemoryTest::unreadableKeptValuesGiveTheDefaults_data()
{
    // Each row overwrites one FIR key with a value that must not be taken, after a first run has
    // kept valid ones.
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::newRow("malformed rate") << QStringLiteral("Design/Fir/SampleRate") << QStringLiteral("8 kHz");
    QTest::newRow("no rate") << QStringLiteral("Design/Fir/SampleRate") << QStringLiteral("0");
    QTest::newRow("unknown window") << QStringLiteral("Design/Fir/Window") << QStringLiteral("6");
    QTest::newRow("length beyond any design")
        << QStringLiteral("Design/Fir/Length") << QStringLiteral("99999");
    QTest::newRow("beta not finite") << QStringLiteral("Design/Fir/KaiserBeta") << QStringLiteral("nan");
    QTest::newRow("band type") << QStringLiteral("Design/Fir/Type") << QStringLiteral("4");
    QTest::newRow("negative edge") << QStringLiteral("Design/Fir/F3") << QStringLiteral("-2000");
}

// The first run types "8000", "1000" and "2000". The expected values (index 0, "48000", "6000",
// "18000", "15") differ from these. Seeing them proves the whole FIR dialog fell back to its
// defaults, not only the field whose key was spoiled. For example, a bad Window key must also drop
// the kept "8000".
void DesignMemoryTest::unreadableKeptValuesGiveTheDefaults()
{
    QFETCH(QString, key);
    QFETCH(QString, value);
    {
        DesignModel first(*m_settings);
        CFirDesignDlg dlg(std::make_unique<dsp::CFirFilter>(first.firFilter()));
        typeInto(&dlg, 1030, QStringLiteral("8000"));
        typeInto(&dlg, 1052, QStringLiteral("1000"));
        typeInto(&dlg, 1055, QStringLiteral("2000"));
        QVERIFY(design(dlg));
        first.setDesign(dlg.takeFilter());
    }
    // Written after the first model is gone, so nothing rewrites the key before the next model
    // reads it.
    m_settings->setValue(key, value);

    DesignModel next(*m_settings);
    CFirDesignDlg dlg(std::make_unique<dsp::CFirFilter>(next.firFilter()));
    QCOMPARE(chosen(&dlg, 1057), 0);
    QCOMPARE(text(&dlg, 1030), QStringLiteral("48000"));
    QCOMPARE(text(&dlg, 1052), QStringLiteral("6000"));
    QCOMPARE(text(&dlg, 1055), QStringLiteral("18000"));
    QCOMPARE(text(&dlg, 1089), QStringLiteral("15"));
}

QTEST_MAIN(DesignMemoryTest)
#include "tst_design_memory.moc"
