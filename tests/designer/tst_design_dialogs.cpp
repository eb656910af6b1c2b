// The three design dialogs: defaults, relabelling, estimates on leaving a field, the checks of
// "设计", and pictures of the dialogs and the parameter pane.
#include "DesignerTestSupport.h"

#include "designer/app/CAboutDlg.h"
#include "designer/app/CFirDesignDlg.h"
#include "designer/app/CIirDesignDlg.h"
#include "designer/app/CInfoBar.h"
#include "designer/app/DesignerLook.h"
#include "dsp/filters/CAlgFilter.h"
#include "dsp/filters/CFirFilter.h"
#include "dsp/filters/CIirFilter.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

using designer::CFirDesignDlg;
using designer::CIirDesignDlg;
using namespace designer_test;

namespace {

// Controls are looked up by objectName "ctl<id>", e.g. 1030 gives "ctl1030"; the result is null
// when no child of type W has that name.
template <typename W> W* control(QWidget* dlg, int id)
{
    return dlg->findChild<W*>(QStringLiteral("ctl%1").arg(id));
}

// Focuses the field and selects all, so that the typed keys replace the old text. editingFinished
// is then emitted by hand, since focus never leaves the field; a failed QVERIFY here ends only
// this helper.
void typeInto(QWidget* dlg, int id, const QString& text)
{
    auto* edit = control<QLineEdit>(dlg, id);
    QVERIFY(edit);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
    emit edit->editingFinished();
}

// setCurrentIndex alone does not emit activated, which a combo box sends only on user interaction,
// so it is emitted here to reach the dialog's handler.
void choose(QWidget* dlg, int id, int index)
{
    auto* combo = control<QComboBox>(dlg, id);
    QVERIFY(combo);
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}

// Looks for a label first and then a line edit with the id; neither gives an empty string.
QString text(QWidget* dlg, int id)
{
    if (auto* label = control<QLabel>(dlg, id))
        return label->text();
    if (auto* edit = control<QLineEdit>(dlg, id))
        return edit->text();
    return {};
}

// isVisibleTo judges visibility relative to the dialog, so it works before the dialog itself has
// been shown.
bool shown(QWidget* dlg, int id)
{
    QWidget* w = control<QWidget>(dlg, id);
    return w && w->isVisibleTo(dlg);
}

// adjustSize lets the dialog shrink or grow to its contents before the grab.
void savePicture(QWidget* w, const QString& name)
{
    w->adjustSize();
    QVERIFY(w->grab().save(pictureFolder() + QLatin1Char('/') + name));
}

} // namespace

class DesignDialogsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void firDefaultsAndEstimate();
    void firBandTypeRelabelsAndResets_data();
    void firBandTypeRelabelsAndResets();
    void firEstimateFollowsAttenuation();
    void firWindowChoiceGivesItsLength();
    void firDesignChecks_data();
    void firDesignChecks();
    void firFailedEstimateShowsError();
    void leavingAnEmptiedFieldReEstimates_data();
    void leavingAnEmptiedFieldReEstimates();
    void iirDefaultsAndEstimate();
    void iirImpulseInvarianceRefusesHighpass();
    void iirOddBandpassOrderIsReportedAndKept();
    void iirBesselAbove25IsRefused();
    void reopenedIirDialogKeepsTypedOrderAndShowsEstimate();
    void analogDialogHasNoMethodOrSampleRate();
    void pictures();
};

// Settings go to a temporary folder before any dialog is built, so that values stored by one test
// do not carry over to the user's settings.
void DesignDialogsTest::initTestCase()
{
    useTemporarySettings();
    designer::DesignerLook::apply(designer::DesignerLook::kDefault);
}

void DesignDialogsTest::firDefaultsAndEstimate()
{
    CFirDesignDlg dlg(std::make_unique<dsp::CFirFilter>());
    QCOMPARE(dlg.windowTitle(), QStringLiteral("FIR滤波器设计"));
    QCOMPARE(text(&dlg, 1030), QStringLiteral("48000"));
    QCOMPARE(text(&dlg, 1052), QStringLiteral("6000"));
    QCOMPARE(text(&dlg, 1055), QStringLiteral("18000"));
    QCOMPARE(text(&dlg, 1089), QStringLiteral("15"));
    QCOMPARE(text(&dlg, 1080), QStringLiteral("通带截止频率"));
    QCOMPARE(text(&dlg, 1082), QStringLiteral("阻带截止频率"));
    // With the default band type, fields 1053 and 1058 stay hidden; they appear for four-edge band
    // types, as firBandTypeRelabelsAndResets checks.
    QVERIFY(!shown(&dlg, 1053));
    QVERIFY(!shown(&dlg, 1058));
    // A = 15 dB over a quarter of the band: the rectangle window with 3 taps, which reach 17.3 dB
    // (lengths and attenuations by SciPy, tests/design/fir_lengths.py).
    QCOMPARE(text(&dlg, 1093), QStringLiteral("矩形窗(Rectangle)"));
    QCOMPARE(text(&dlg, 1094), QStringLiteral("3"));
    QCOMPARE(text(&dlg, 1092), QStringLiteral("17.3 dB"));
    // Window choice index 0 and length 3 agree with the estimate shown above them.
    QCOMPARE(control<QComboBox>(&dlg, 1078)->currentIndex(), 0);
    QCOMPARE(text(&dlg, 1079), QStringLiteral("3"));
    QCOMPARE(dlg.statusText(), QStringLiteral("窗长度:N=3"));
    // Field 1022 is shown only when the estimate picks the Kaiser window (see
    // firEstimateFollowsAttenuation).
    QVERIFY(!shown(&dlg, 1022));
}

// Each row gives the expected labels (two for highpass, four otherwise) and the four edges f1, f2,
// f3, f4, with "" for the edges highpass does not show.
void DesignDialogsTest::firBandTypeRelabelsAndResets_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<QStringList>("edges");
    QTest::newRow("highpass") << 1 << QStringList{"阻带下限频率", "通带上限频率"}
                              << QStringList{"6000", "", "18000", ""};
    QTest::newRow("bandpass") << 2
                              << QStringList{"带通下限频率", "带通上限频率", "下阻带截止频率",
                                             "上阻带截止频率"}
                              << QStringList{"12000", "15000", "9000", "18000"};
    QTest::newRow("bandstop") << 3
                              << QStringList{"阻带下限频率", "阻带上限频率", "下通带截止频率",
                                             "上通带截止频率"}
                              << QStringList{"9000", "15000", "6000", "18000"};
}

// A sample rate of 44100 and an attenuation of 40 are typed first, so that the change of band type
// can be seen to put back the defaults 48000 and 15.
void DesignDialogsTest::firBandTypeRelabelsAndResets()
{
    QFETCH(int, type);
    QFETCH(QStringList, labels);
    QFETCH(QStringList, edges);
    CFirDesignDlg dlg(std::make_unique<dsp::CFirFilter>());
    typeInto(&dlg, 1030, QStringLiteral("44100"));
    typeInto(&dlg, 1089, QStringLiteral("40"));
    choose(&dlg, 1057, type);
    QCOMPARE(text(&dlg, 1030), QStringLiteral("48000"));
    QCOMPARE(text(&dlg, 1089), QStringLiteral("15"));
    // Four labels mean four edges: fields 1053 and 1058 show, and the stop label moves from
    // labels[1] to labels[2].
    const bool four = labels.size() == 4;
    QCOMPARE(shown(&dlg, 1053), four);
    QCOMPARE(shown(&dlg, 1058), four);
    QCOMPARE(text(&dlg, 1080), labels[0]);
    QCOMPARE(text(&dlg, 1082), labels[four ? 2 : 1]);
    QCOMPARE(text(&dlg, 1052), edges[0]);
    QCOMPARE(text(&dlg, 1055), edges[2]);
    if (four) {
        QCOMPARE(text(&dlg, 1081), labels[1]);
        QCOMPARE(text(&dlg, 1083), labels[3]);
        QCOMPARE(text(&dlg, 1053), edges[1]);
        QCOMPARE(text(&dlg, 1058), edges[3]);
    }
    // Highpass and bandstop always get an odd length.
    if (type == 1 || type == 3)
        QCOMPARE(text(&dlg, 1094).toInt() % 2, 1);
}

// At 60 dB the estimate switches to Kaiser, 19 taps reaching 62.7 dB, and shows field 1024, whose
// text must start "5.653".
void DesignDialogsTest::firEstimateFollowsAttenuation()
{
    CFirDesignDlg dlg(std::make_unique<dsp::CFirFilter>());
    typeInto(&dlg, 1089, QStringLiteral("60"));
    QCOMPARE(text(&dlg, 1093), QStringLiteral("凯塞窗(Kaiser-Beasel)"));
    QCOMPARE(text(&dlg, 1094), QStringLiteral("19"));
    QCOMPARE(text(&dlg, 1092), QStringLiteral("62.7 dB"));
    QVERIFY(shown(&dlg, 1024));
    // Only the first five characters are compared, so the number of decimals displayed does not
    // matter.
    QCOMPARE(text(&dlg, 1024).left(5), QStringLiteral("5.653"));
    QVERIFY(shown(&dlg, 1022));
    QCOMPARE(dlg.filter().GetWindow(), 5);
    QCOMPARE(dlg.filter().GetLength(), 19);
    QCOMPARE(dlg.statusText(), QStringLiteral("窗长度:N=19"));
}

// Choosing a window in combo 1078 replaces the length with that window's shortest length for the
// set attenuation.
void DesignDialogsTest::firWindowChoiceGivesItsLength()
{
    CFirDesignDlg dlg(std::make_unique<dsp::CFirFilter>());
    typeInto(&dlg, 1089, QStringLiteral("60"));
    // The shortest length at which the window reaches 60 dB, and what it reaches (SciPy).
    choose(&dlg, 1078, 4); // Blackman
    QCOMPARE(text(&dlg, 1079), QStringLiteral("21"));
    QCOMPARE(text(&dlg, 1091), QStringLiteral("60.0 dB"));
    QCOMPARE(dlg.filter().GetLength(), 21);
    QVERIFY(!shown(&dlg, 1022));
    choose(&dlg, 1078, 2); // Hann
    QCOMPARE(text(&dlg, 1079), QStringLiteral("28"));
    QCOMPARE(text(&dlg, 1091), QStringLiteral("61.1 dB"));
    // A length of 1 is reported as an error in the status text, yet it is still stored in the
    // filter.
    typeInto(&dlg, 1079, QStringLiteral("1"));
    QCOMPARE(dlg.statusText(), QStringLiteral("窗的长度必须大于1"));
    QCOMPARE(dlg.filter().GetLength(), 1);
}

// An empty message means the design must go through and the dialog must be accepted; otherwise
// exactly that one message box is expected.
void DesignDialogsTest::firDesignChecks_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("length");
    QTest::addColumn<QString>("message"); // empty: designed and closed
    QTest::newRow("length 0") << 0 << "0" << QStringLiteral("窗的长度不能为0，请输入！");
    QTest::newRow("even highpass") << 1 << "10" << QStringLiteral("窗的长度为偶数不适合设计高通和带阻");
    QTest::newRow("even bandstop") << 3 << "20" << QStringLiteral("窗的长度为偶数不适合设计高通和带阻");
    QTest::newRow("2001 taps") << 0 << "2001"
                               << QStringLiteral("你设置的参数设计的窗函数长度超过2000，请调整参数！");
    QTest::newRow("2000 taps") << 0 << "2000" << QString();
    QTest::newRow("one tap") << 0 << "1" << QStringLiteral("窗的长度必须大于1");
    QTest::newRow("odd highpass") << 1 << "11" << QString();
}

// The MessageCatcher is created before the click, because the click opens a modal box and only the
// catcher's running timer can answer it.
void DesignDialogsTest::firDesignChecks()
{
    QFETCH(int, type);
    QFETCH(QString, length);
    QFETCH(QString, message);
    CFirDesignDlg dlg(std::make_unique<dsp::CFirFilter>());
    choose(&dlg, 1057, type);
    typeInto(&dlg, 1079, length);
    MessageCatcher catcher;
    dlg.show();
    // Control 1 is the push button that runs the checks and the design.
    control<QPushButton>(&dlg, 1)->click();
    if (message.isEmpty()) {
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QCOMPARE(int(dlg.filter().coefficients().size()), length.toInt());
        QVERIFY(catcher.texts().isEmpty());
    } else {
        // QTRY_COMPARE polls, since the catcher answers the box through a queued click.
        QTRY_COMPARE(catcher.texts(), QStringList{message});
        QVERIFY(dlg.isVisible());
        // A refused design leaves the filter without coefficients.
        QVERIFY(dlg.filter().coefficients().empty());
    }
}

// An f3 of 30000 is above half of 48000, so the estimate fails and shows -1; an f3 of 5000 lies
// below the default f1 of 6000 and gives the second error.
void DesignDialogsTest::firFailedEstimateShowsError()
{
    CFirDesignDlg dlg(std::make_unique<dsp::CFirFilter>());
    typeInto(&dlg, 1055, QStringLiteral("30000"));
    QCOMPARE(dlg.statusText(), QStringLiteral("设计滤波器的频率应小于采样率的1/2"));
    QCOMPARE(text(&dlg, 1094), QStringLiteral("-1"));
    typeInto(&dlg, 1055, QStringLiteral("5000"));
    QCOMPARE(dlg.statusText(), QStringLiteral("阻带截止频率应大于通带截止频率"));
}

void DesignDialogsTest::leavingAnEmptiedFieldReEstimates_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<int>("field");
    QTest::newRow("FIR sample rate") << QStringLiteral("fir") << 1030;
    QTest::newRow("FIR f1") << QStringLiteral("fir") << 1052;
    QTest::newRow("FIR attenuation") << QStringLiteral("fir") << 1089;
    QTest::newRow("IIR sample rate") << QStringLiteral("iir") << 1030;
    QTest::newRow("IIR passband attenuation") << QStringLiteral("iir") << 1012;
    QTest::newRow("analog f3") << QStringLiteral("analog") << 1010;
}

// Needs a real focus change, so the dialog is shown and made active first; without an active
// window setFocus would not move focus.
void DesignDialogsTest::leavingAnEmptiedFieldReEstimates()
{
    // A field emptied with the keyboard holds 0; leaving it (focus to another field, no
    // signal sent by hand) re-runs the estimate, which says so.
    QFETCH(QString, dialog);
    QFETCH(int, field);
    std::unique_ptr<QDialog> dlg;
    if (dialog == QLatin1String("fir"))
        dlg = std::make_unique<CFirDesignDlg>(std::make_unique<dsp::CFirFilter>());
    else if (dialog == QLatin1String("iir"))
        dlg = std::make_unique<CIirDesignDlg>(std::make_unique<dsp::CIirFilter>());
    else
        dlg = std::make_unique<CIirDesignDlg>(std::make_unique<dsp::CAlgFilter>());
    dlg->show();
    dlg->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(dlg.get()));

    auto* edit = control<QLineEdit>(dlg.get(), field);
    QVERIFY(edit);
    edit->setFocus();
    QTRY_VERIFY(edit->hasFocus());
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QVERIFY(edit->text().isEmpty());
    QLineEdit* other = nullptr;
    // Takes the first of 1089, 1090, 1030 that is not the emptied field and exists in this dialog:
    // the FIR dialog gets 1089, while the IIR and analog dialogs, which have no 1089, get 1090.
    for (int id : {1089, 1090, 1030}) {
        if (!other && id != field)
            other = control<QLineEdit>(dlg.get(), id);
    }
    QVERIFY(other);
    other->setFocus();
    QTRY_VERIFY(other->hasFocus());
    // statusText belongs to each dialog class and not to QDialog, hence the casts.
    const QString status = dialog == QLatin1String("fir")
                               ? static_cast<CFirDesignDlg*>(dlg.get())->statusText()
                               : static_cast<CIirDesignDlg*>(dlg.get())->statusText();
    QCOMPARE(status, QStringLiteral("设计滤波器的参数不能为0"));
}

// The IIR dialog opens on a Butterworth lowpass at 48000 Hz, with 3 dB and 15 dB, and radio button
// 1016 checked.
void DesignDialogsTest::iirDefaultsAndEstimate()
{
    CIirDesignDlg dlg(std::make_unique<dsp::CIirFilter>());
    QCOMPARE(dlg.windowTitle(), QStringLiteral("IIR滤波器设计"));
    QVERIFY(control<QRadioButton>(&dlg, 1016)->isChecked());
    QCOMPARE(text(&dlg, 1030), QStringLiteral("48000"));
    QCOMPARE(text(&dlg, 1012), QStringLiteral("3"));
    QCOMPARE(text(&dlg, 1090), QStringLiteral("15"));
    QCOMPARE(control<QComboBox>(&dlg, 1017)->currentText(), QStringLiteral("巴特沃斯"));
    // Butterworth lowpass 6000/18000 Hz, 3/15 dB, bilinear: order 1.
    QCOMPARE(text(&dlg, 1020), QStringLiteral("1"));
    QCOMPARE(text(&dlg, 1018), QStringLiteral("1"));
    QCOMPARE(dlg.statusText(), QStringLiteral("阶数:N=1"));
    // Prototype index 1 keeps order 1 at these defaults; raising the attenuation to 60 dB raises
    // the estimate, and field 1018 follows field 1020 while no order has been typed.
    choose(&dlg, 1017, 1);
    QCOMPARE(text(&dlg, 1020), QStringLiteral("1"));
    typeInto(&dlg, 1090, QStringLiteral("60"));
    QVERIFY(text(&dlg, 1020).toInt() > 1);
    QCOMPARE(text(&dlg, 1018), text(&dlg, 1020));
}

// After a switch to highpass, clicking radio 1015 brings up the refusal box; the dialog then
// returns to lowpass (index 0) with its labels and gives a new order estimate.
void DesignDialogsTest::iirImpulseInvarianceRefusesHighpass()
{
    CIirDesignDlg dlg(std::make_unique<dsp::CIirFilter>());
    choose(&dlg, 1007, 1);
    QCOMPARE(text(&dlg, 1080), QStringLiteral("阻带下限频率"));
    MessageCatcher catcher;
    control<QRadioButton>(&dlg, 1015)->click();
    QTRY_COMPARE(catcher.texts(), QStringList{QStringLiteral("脉冲响应不变不适合设计高通和带阻！")});
    QCOMPARE(control<QComboBox>(&dlg, 1007)->currentIndex(), 0);
    QCOMPARE(dlg.filter().GetType(), 0);
    QCOMPARE(text(&dlg, 1080), QStringLiteral("通带截止频率"));
    QVERIFY(text(&dlg, 1020).toInt() > 0);
}

// For bandpass the estimate is even, and a typed odd order of 5 is warned about in the status text
// yet kept in the filter.
void DesignDialogsTest::iirOddBandpassOrderIsReportedAndKept()
{
    CIirDesignDlg dlg(std::make_unique<dsp::CIirFilter>());
    choose(&dlg, 1007, 2);
    QVERIFY(shown(&dlg, 1009));
    QCOMPARE(text(&dlg, 1020).toInt() % 2, 0); // doubled prototype order
    typeInto(&dlg, 1018, QStringLiteral("5"));
    QCOMPARE(dlg.statusText(), QStringLiteral("带通和带阻的N必须为2的倍数！"));
    QCOMPARE(dlg.filter().GetLength(), 5);
}

// Prototype index 4 with order 26 is refused only when the design button is pressed, and the
// dialog stays open.
void DesignDialogsTest::iirBesselAbove25IsRefused()
{
    CIirDesignDlg dlg(std::make_unique<dsp::CIirFilter>());
    choose(&dlg, 1017, 4);
    typeInto(&dlg, 1018, QStringLiteral("26"));
    MessageCatcher catcher;
    dlg.show();
    control<QPushButton>(&dlg, 1)->click();
    QTRY_COMPARE(catcher.texts(), QStringList{QStringLiteral("贝塞尔最大支持25阶！")});
    QVERIFY(dlg.isVisible());
}

// The typed order 8 must survive takeIirFilter into a new dialog, while field 1020 shows the
// estimate again.
void DesignDialogsTest::reopenedIirDialogKeepsTypedOrderAndShowsEstimate()
{
    CIirDesignDlg first(std::make_unique<dsp::CIirFilter>());
    choose(&first, 1007, 2);
    const QString estimated = text(&first, 1020);
    // The estimate must differ from 8, or the kept order could not be told apart from a fresh
    // estimate.
    QVERIFY(estimated.toInt() > 0 && estimated != QLatin1String("8"));
    typeInto(&first, 1018, QStringLiteral("8"));
    QVERIFY(first.filter().Design() > 0);

    CIirDesignDlg again(first.takeIirFilter());
    QCOMPARE(text(&again, 1018), QStringLiteral("8"));
    QCOMPARE(text(&again, 1020), estimated);
    QCOMPARE(again.statusText(), QStringLiteral("阶数:N=8"));
}

// A dialog built on CAlgFilter has no control 1015 or 1030 at all, and pressing the design button
// with its defaults accepts it.
void DesignDialogsTest::analogDialogHasNoMethodOrSampleRate()
{
    CIirDesignDlg dlg(std::make_unique<dsp::CAlgFilter>());
    QCOMPARE(dlg.windowTitle(), QStringLiteral("模拟滤波器设计"));
    QVERIFY(!control<QWidget>(&dlg, 1015));
    QVERIFY(!control<QWidget>(&dlg, 1030));
    QCOMPARE(text(&dlg, 1008), QStringLiteral("6000"));
    QVERIFY(text(&dlg, 1020).toInt() > 0);
    dlg.show();
    control<QPushButton>(&dlg, 1)->click();
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QVERIFY(dlg.filter().GetMaxFrequency() > 0);
}

// Writes PNGs of the three dialogs, the parameter pane and the about box to pictureFolder(), plus
// two filter files.
void DesignDialogsTest::pictures()
{
    CFirDesignDlg fir(std::make_unique<dsp::CFirFilter>());
    choose(&fir, 1057, 2);
    typeInto(&fir, 1089, QStringLiteral("60"));
    fir.show();
    savePicture(&fir, QStringLiteral("dialog-fir.png"));

    CIirDesignDlg iir(std::make_unique<dsp::CIirFilter>());
    choose(&iir, 1007, 2);
    choose(&iir, 1017, 1);
    iir.show();
    savePicture(&iir, QStringLiteral("dialog-iir.png"));

    CIirDesignDlg analog(std::make_unique<dsp::CAlgFilter>());
    analog.show();
    savePicture(&analog, QStringLiteral("dialog-analog.png"));

    // Two filter files for screenshots of the whole program (Sorvane --screenshot x.png FILE).
    CFirDesignDlg kaiser(std::make_unique<dsp::CFirFilter>());
    typeInto(&kaiser, 1089, QStringLiteral("60"));
    QVERIFY(kaiser.filter().Design() > 0);
    QVERIFY(
        kaiser.filter().WriteFile((pictureFolder() + QStringLiteral("/kaiser-lowpass.fdd")).toStdString()));
    // The IIR dialog from above (bandpass, prototype index 1) is designed and saved as it stands.
    QVERIFY(iir.filter().Design() > 0);
    QVERIFY(iir.filter().WriteFile((pictureFolder() + QStringLiteral("/cheby1-bandpass.fdd")).toStdString()));

    // The FIR filter is designed before Describe so that the pane shows its designed parameters;
    // the return value is not checked here.
    fir.filter().Design();
    designer::CInfoBar pane;
    pane.setParameterText(QString::fromStdString(fir.filter().Describe()));
    pane.resize(200, 200);
    pane.show();
    QVERIFY(pane.grab().save(pictureFolder() + QStringLiteral("/parameter-pane.png")));

    designer::CAboutDlg about;
    about.show();
    savePicture(&about, QStringLiteral("dialog-about.png"));
}

// QTEST_MAIN creates a QApplication, which the widgets need, while the command-line test uses the
// GUI-less variant.
QTEST_MAIN(DesignDialogsTest)
#include "tst_design_dialogs.moc"
