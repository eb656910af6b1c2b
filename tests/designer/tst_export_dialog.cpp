// The export dialog on its own: the formats and number types it offers per filter, its note
// (structure, response against the design, headroom, or why numbers are refused, which disables
// "导出..."), and a note that is read whole.
#include "DesignerTestSupport.h"

#include "designer/app/CExportDlg.h"
#include "dsp/filters/CAlgFilter.h"
#include "dsp/filters/CFirFilter.h"
#include "dsp/filters/CIirFilter.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using designer::CExportDlg;
using NumberType = dsp::CoefficientExport::NumberType;

namespace {

// Chebyshev-I lowpass at 48 kHz with 1 dB passband and 60 dB stopband attenuation; f1 and f3 go to
// SetF1 and SetF3. The results of Estimate() and Design() are not looked at here.
dsp::CIirFilter chebyshevLowpass(int f1, int f3)
{
    dsp::CIirFilter f;
    f.SetType(0);
    f.SetMethod(dsp::CIirFilter::Bilinear);
    f.SetPrototype(dsp::CIirFilter::ChebyshevI);
    f.SetSampleRate(48000);
    f.SetF1(f1);
    f.SetF3(f3);
    f.SetPassAttenuation(1);
    f.SetStopAttenuation(60);
    f.Estimate();
    f.Design();
    return f;
}

// Item texts in the combo's order.
QStringList items(const QComboBox* box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

// Uses setCurrentIndex alone, which sends currentIndexChanged but not activated, so the dialog
// must react to that signal.
void choose(CExportDlg& dlg, const char* combo, int index)
{
    dlg.findChild<QComboBox*>(QString::fromLatin1(combo))->setCurrentIndex(index);
}

// The Ok button is the export button, enabled only while the chosen numbers are accepted.
QPushButton* exportButton(CExportDlg& dlg)
{
    return dlg.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
}

} // namespace

class ExportDialogTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { designer_test::useTemporarySettings(); }

    // FIR: three formats and four number types; index 2 is Q15, and its note names the coefficient
    // count and the headroom.
    void offersWhatFitsTheFilter()
    {
        dsp::CFirFilter fir;
        fir.SetType(0);
        fir.SetSampleRate(48000);
        fir.SetF1(6000);
        fir.SetF3(9000);
        fir.SetStopAttenuation(60);
        QVERIFY(fir.Estimate() > 0);
        QVERIFY(fir.Design() > 0.0);
        CExportDlg firDlg(fir);
        QCOMPARE(items(firDlg.findChild<QComboBox*>(QStringLiteral("exportFormat"))),
                 QStringList({QStringLiteral("C 头文件（系数数组）"), QStringLiteral("CSV 表格"),
                              QStringLiteral("系数文本")}));
        QCOMPARE(firDlg.findChild<QComboBox*>(QStringLiteral("exportType"))->count(), 4);
        choose(firDlg, "exportType", 2);
        QCOMPARE(firDlg.numberType(), NumberType::Q15);
        QVERIFY(firDlg.note().contains(QStringLiteral("%1个系数").arg(fir.GetLength())));
        QVERIFY(firDlg.note().contains(QStringLiteral("余量")));
        QVERIFY(exportButton(firDlg)->isEnabled());
        // The coefficient text keeps its own numbers.
        choose(firDlg, "exportFormat", 2);
        QCOMPARE(firDlg.numberType(), NumberType::Double);
        QCOMPARE(firDlg.extension(), QStringLiteral("txt"));

        dsp::CAlgFilter analog;
        analog.SetType(0);
        analog.SetF1(1000);
        analog.SetF3(2000);
        analog.SetPassAttenuation(1);
        analog.SetStopAttenuation(40);
        QVERIFY(analog.Estimate() > 0);
        QVERIFY(analog.Design() > 0.0);
        CExportDlg analogDlg(analog);
        // s-domain numbers: no fixed point, no coefficient text.
        QCOMPARE(items(analogDlg.findChild<QComboBox*>(QStringLiteral("exportType"))).size(), 2);
        QCOMPARE(analogDlg.findChild<QComboBox*>(QStringLiteral("exportFormat"))->count(), 2);
        QVERIFY(exportButton(analogDlg)->isEnabled());
    }

    void refusedNumbersCannotBeExported()
    {
        // A Chebyshev lowpass at 50 Hz of 48 kHz: Q15 rounds a pole onto the unit circle.
        const dsp::CIirFilter f = chebyshevLowpass(50, 80);
        CExportDlg dlg(f);
        // The spy shows the choice is reported once, carrying Q15.
        QSignalSpy chosen(&dlg, &CExportDlg::quantisationChanged);
        choose(dlg, "exportType", 2);
        QCOMPARE(chosen.size(), 1);
        QCOMPARE(chosen.front().front().value<NumberType>(), NumberType::Q15);
        // Q15 makes the note speak of instability and disables export; Q31 at index 3 enables it
        // again with notes on overflow and on the passband difference.
        QVERIFY(dlg.note().contains(QStringLiteral("不稳定")));
        QVERIFY(!exportButton(dlg)->isEnabled());
        choose(dlg, "exportType", 3); // Q31 serves
        QVERIFY(exportButton(dlg)->isEnabled());
        QVERIFY(dlg.note().contains(QStringLiteral("不会溢出")));
        QVERIFY(dlg.note().contains(QStringLiteral("通带内与设计相差")));
    }

    void theNoteIsReadWhole()
    {
        const dsp::CIirFilter f = chebyshevLowpass(2000, 3000);
        CExportDlg dlg(f);
        choose(dlg, "exportType", 2);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        auto* note = dlg.findChild<QLabel*>(QStringLiteral("exportNote"));
        // With Q15 chosen the note runs to at least three lines.
        QVERIFY(note->text().count(QLatin1Char('\n')) >= 2);
        // Tall enough for every wrapped line at its width, and inside the dialog.
        QVERIFY(note->height() >= note->heightForWidth(note->width()));
        QVERIFY(note->geometry().bottom() < dlg.height());
        QVERIFY(dlg.grab().save(designer_test::pictureFolder() + QStringLiteral("/export-dialog-q15.png")));
    }
};

QTEST_MAIN(ExportDialogTest)
#include "tst_export_dialog.moc"
