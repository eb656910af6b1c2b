/*
 * Edits either a digital IIR filter or an analog filter, depending on which constructor was used;
 * the other pointer stays null, and the order, prototype and attenuation accessors dispatch on
 * m_iir. The method buttons and the sample rate row exist only for the IIR filter, so every use of
 * them is guarded by m_iir. Typing stores each value at once. Leaving a parameter field, or
 * choosing a prototype or method, runs runEstimate, which writes the proposed order into the
 * filter. accept checks the order and designs before closing.
 */
#include "designer/app/CIirDesignDlg.h"

#include "designer/design/DesignMessages.h"
#include "designer/design/Validation.h"

#include "designer/app/CBandEdgeRows.h"
#include "designer/app/CDesignDlgFooter.h"
#include "designer/app/DesignDefaults.h"
#include "dsp/filters/CAlgFilter.h"
#include "dsp/filters/CIirFilter.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace designer {

// m_iir is set before init runs, so buildControls creates the IIR-only controls.
CIirDesignDlg::CIirDesignDlg(std::unique_ptr<dsp::CIirFilter> filter, QWidget* parent)
    : QDialog(parent), m_iir(std::move(filter))
{
    setObjectName(QStringLiteral("dlg318"));
    setWindowTitle(QString::fromUtf8(kIirTitle));
    init();
}

CIirDesignDlg::CIirDesignDlg(std::unique_ptr<dsp::CAlgFilter> filter, QWidget* parent)
    : QDialog(parent), m_alg(std::move(filter))
{
    setObjectName(QStringLiteral("dlg341"));
    setWindowTitle(QString::fromUtf8(kAnalogTitle));
    init();
}

CIirDesignDlg::~CIirDesignDlg()
{
    // The filters are destroyed before the QDialog base deletes the child fields, so their signals
    // must be cut here first.
    stopEditing();
}

void CIirDesignDlg::done(int result)
{
    stopEditing();
    // Disconnecting first keeps the focus change caused by hiding from re-estimating the designed
    // filter.
    QDialog::done(result);
}

void CIirDesignDlg::stopEditing()
{
    // Hiding the dialog (closing or destroying it) takes the focus out of a field; the filter is
    // final then, so leaving the field must not re-estimate it.
    for (QLineEdit* edit : findChildren<QLineEdit*>())
        edit->disconnect(this);
}

void CIirDesignDlg::init()
{
    buildControls();
    // A filter never designed has no band edges yet: it gets the defaults.
    const bool fresh = filter().GetF1() == 0 && filter().GetF3() == 0;
    // A filter counts as fresh when F1 and F3 are both 0. It gets the type-0 defaults and
    // prototype 0, and an IIR filter also gets the bilinear method with interval 1.0.
    if (fresh) {
        applyDefaults(0);
        setPrototype(0);
        if (m_iir) {
            m_iir->SetMethod(dsp::CIirFilter::Bilinear);
            m_iir->SetInterval(1.0);
        }
    }
    showFilterValues();
    if (fresh) {
        runEstimate();
    } else {
        // A filter designed before keeps the user's order; "预算阶数" shows what the estimate
        // proposes for its values.
        const std::unique_ptr<dsp::CBasicFilter> probe = filter().Clone();
        // Estimate runs on a clone, so the filter keeps the user's order. A failed estimate leaves
        // "预算阶数" empty, and the status shows the stored order.
        const int estimated = probe->Estimate();
        if (estimated > 0)
            m_estimatedOrder->setText(QString::asprintf("%d", estimated));
        m_footer->setStatus(QStringLiteral("阶数:N=%1").arg(order()));
    }
}

// Needs a held filter: once the held one has been taken, neither pointer is set.
dsp::CBasicFilter& CIirDesignDlg::filter() const
{
    if (m_iir)
        return *m_iir;
    return *m_alg;
}

std::unique_ptr<dsp::CIirFilter> CIirDesignDlg::takeIirFilter()
{
    return std::move(m_iir);
}

std::unique_ptr<dsp::CAlgFilter> CIirDesignDlg::takeAnalogFilter()
{
    return std::move(m_alg);
}

QString CIirDesignDlg::statusText() const
{
    return m_footer->status();
}

int CIirDesignDlg::order() const
{
    return m_iir ? m_iir->GetOrder() : m_alg->GetOrder();
}
void CIirDesignDlg::setOrder(int n)
{
    // The conditional operator picks the held filter's setter; both branches are void calls.
    m_iir ? m_iir->SetOrder(n) : m_alg->SetOrder(n);
}
int CIirDesignDlg::prototype() const
{
    return m_iir ? m_iir->GetPrototype() : m_alg->GetPrototype();
}
void CIirDesignDlg::setPrototype(int p)
{
    m_iir ? m_iir->SetPrototype(p) : m_alg->SetPrototype(p);
}
int CIirDesignDlg::passAttenuation() const
{
    return m_iir ? m_iir->GetPassAttenuation() : m_alg->GetPassAttenuation();
}
void CIirDesignDlg::setPassAttenuation(int dB)
{
    m_iir ? m_iir->SetPassAttenuation(dB) : m_alg->SetPassAttenuation(dB);
}
int CIirDesignDlg::stopAttenuation() const
{
    return m_iir ? m_iir->GetStopAttenuation() : m_alg->GetStopAttenuation();
}
void CIirDesignDlg::setStopAttenuation(int dB)
{
    m_iir ? m_iir->SetStopAttenuation(dB) : m_alg->SetStopAttenuation(dB);
}

void CIirDesignDlg::buildControls()
{
    auto* top = new QVBoxLayout(this);

    if (m_iir) {
        auto* methodBox = new QGroupBox(QStringLiteral("变换方法选择"), this);
        auto* methods = new QHBoxLayout(methodBox);
        m_impulse = new QRadioButton(QStringLiteral("脉冲响应不变法"), methodBox);
        m_impulse->setObjectName(QStringLiteral("ctl1015"));
        m_bilinear = new QRadioButton(QStringLiteral("双线性变换法"), methodBox);
        m_bilinear->setObjectName(QStringLiteral("ctl1016"));
        methods->addWidget(m_impulse);
        methods->addWidget(m_bilinear);
        methods->addStretch();
        top->addWidget(methodBox);
    }

    auto* paramsBox = new QGroupBox(QStringLiteral("设计指标"), this);
    auto* params = new QGridLayout(paramsBox);
    int row = 0;
    params->addWidget(new QLabel(QStringLiteral("滤波器类型"), paramsBox), row, 0);
    m_bandType = new QComboBox(paramsBox);
    m_bandType->setObjectName(QStringLiteral("ctl1007"));
    for (const char* name : defaults::kBandTypeNames)
        m_bandType->addItem(QString::fromUtf8(name));
    params->addWidget(m_bandType, row++, 1);

    // The sample rate row is created only for IIR, so in the analog dialog the band edges follow
    // the type row directly.
    if (m_iir) {
        m_sampleRateLabel = new QLabel(QStringLiteral("采样率"), paramsBox);
        m_sampleRate = CBandEdgeRows::numberEdit(paramsBox, 1030);
        m_sampleRateUnit = new QLabel(QStringLiteral("Hz "), paramsBox);
        params->addWidget(m_sampleRateLabel, row, 0);
        params->addWidget(m_sampleRate, row, 1);
        params->addWidget(m_sampleRateUnit, row++, 2);
    }

    // The pass and stop attenuation rows go in the row that build returns.
    row = m_edges.build(params, row, paramsBox, {1008, 1009, 1010, 1011});
    params->addWidget(new QLabel(QStringLiteral("通带最大衰减"), paramsBox), row, 0);
    m_pass = CBandEdgeRows::numberEdit(paramsBox, 1012);
    params->addWidget(m_pass, row, 1);
    params->addWidget(new QLabel(QStringLiteral("dB"), paramsBox), row++, 2);
    params->addWidget(new QLabel(QStringLiteral("阻带最小衰减"), paramsBox), row, 0);
    m_stop = CBandEdgeRows::numberEdit(paramsBox, 1090);
    params->addWidget(m_stop, row, 1);
    params->addWidget(new QLabel(QStringLiteral("dB"), paramsBox), row++, 2);

    auto* orderBox = new QGroupBox(QStringLiteral("阶数"), this);
    auto* orders = new QGridLayout(orderBox);
    orders->addWidget(new QLabel(QStringLiteral("方法选择"), orderBox), 0, 0);
    m_prototype = new QComboBox(orderBox);
    m_prototype->setObjectName(QStringLiteral("ctl1017"));
    for (const char* name : kPrototypeNames)
        m_prototype->addItem(QString::fromUtf8(name));
    orders->addWidget(m_prototype, 0, 1);
    orders->addWidget(new QLabel(QStringLiteral("预算阶数"), orderBox), 1, 0);
    m_estimatedOrder = new QLabel(orderBox);
    m_estimatedOrder->setObjectName(QStringLiteral("ctl1020"));
    m_estimatedOrder->setFrameShape(QFrame::StyledPanel);
    m_estimatedOrder->setFrameShadow(QFrame::Sunken);
    orders->addWidget(m_estimatedOrder, 1, 1);
    orders->addWidget(new QLabel(QStringLiteral("设计阶数"), orderBox), 2, 0);
    m_order = new QLineEdit(orderBox);
    m_order->setObjectName(QStringLiteral("ctl1018"));
    m_order->setValidator(new QIntValidator(-1, 9999, m_order));
    orders->addWidget(m_order, 2, 1);
    // The stretch below the order rows keeps them at the top of the box.
    orders->setRowStretch(3, 1);

    auto* groups = new QHBoxLayout;
    groups->addWidget(paramsBox, 3);
    groups->addWidget(orderBox, 2);
    top->addLayout(groups);

    m_footer = new CDesignDlgFooter(this);
    top->addWidget(m_footer);

    // Typing stores at once; leaving a field, choosing a prototype or a method re-estimates.
    if (m_iir) {
        connect(m_sampleRate, &QLineEdit::textEdited, this,
                [this](const QString& t) { m_iir->SetSampleRate(t.toInt()); });
        // The sample rate re-estimates through its own connection because the field exists only
        // for IIR.
        connect(m_sampleRate, &QLineEdit::editingFinished, this, &CIirDesignDlg::runEstimate);
        // clicked fires on user clicks, not on the setChecked call in showFilterValues, so showing
        // values never changes the method.
        connect(m_impulse, &QRadioButton::clicked, this, [this] {
            m_iir->SetMethod(dsp::CIirFilter::ImpulseInvariance);
            runEstimate();
        });
        connect(m_bilinear, &QRadioButton::clicked, this, [this] {
            m_iir->SetMethod(dsp::CIirFilter::Bilinear);
            runEstimate();
        });
    }
    for (std::size_t i = 0; i < 4; ++i) {
        connect(m_edges.edit(i), &QLineEdit::textEdited, this,
                [this, i](const QString& t) { CBandEdgeRows::storeEdge(filter(), i, t.toInt()); });
    }
    connect(m_pass, &QLineEdit::textEdited, this,
            [this](const QString& t) { setPassAttenuation(t.toInt()); });
    connect(m_stop, &QLineEdit::textEdited, this,
            [this](const QString& t) { setStopAttenuation(t.toInt()); });
    // Only these fields re-estimate on leaving. The order field does not, so a typed order is kept
    // until the next estimate.
    for (QLineEdit* edit :
         {m_edges.edit(0), m_edges.edit(1), m_edges.edit(2), m_edges.edit(3), m_pass, m_stop})
        connect(edit, &QLineEdit::editingFinished, this, &CIirDesignDlg::runEstimate);
    connect(m_bandType, &QComboBox::activated, this, &CIirDesignDlg::onBandTypeChosen);
    // Choosing a prototype stores it and re-estimates, which replaces both the shown and the
    // stored order.
    connect(m_prototype, &QComboBox::activated, this, [this](int p) {
        setPrototype(p);
        runEstimate();
    });
    connect(m_order, &QLineEdit::textEdited, this, &CIirDesignDlg::onOrderEdited);
}

// Resets the type, the IIR sample rate, the edges and both attenuations; the prototype, order and
// method keep their values.
void CIirDesignDlg::applyDefaults(int type)
{
    const defaults::BandEdges e = defaults::bandEdges(type);
    dsp::CBasicFilter& f = filter();
    f.SetType(type);
    if (m_iir)
        m_iir->SetSampleRate(defaults::kSampleRate);
    f.SetF1(e.f1);
    f.SetF2(e.f2);
    f.SetF3(e.f3);
    f.SetF4(e.f4);
    setPassAttenuation(defaults::kPassAttenuation);
    setStopAttenuation(defaults::kStopAttenuation);
}

void CIirDesignDlg::showFilterValues()
{
    const dsp::CBasicFilter& f = filter();
    m_bandType->setCurrentIndex(std::clamp(f.GetType(), 0, 3));
    // Any method other than impulse invariance checks the bilinear button.
    if (m_iir) {
        m_sampleRate->setText(QString::number(m_iir->GetSampleRate()));
        (m_iir->GetMethod() == dsp::CIirFilter::ImpulseInvariance ? m_impulse : m_bilinear)->setChecked(true);
    }
    m_edges.showEdges(f);
    m_pass->setText(QString::number(passAttenuation()));
    m_stop->setText(QString::number(stopAttenuation()));
    // Clamped to 0 … 4 for the prototype combo. The order field shows the stored order, not the
    // estimate.
    m_prototype->setCurrentIndex(std::clamp(prototype(), 0, 4));
    m_order->setText(QString::number(order()));
    m_edges.relabel(f.GetType());
}

void CIirDesignDlg::onBandTypeChosen(int type)
{
    applyDefaults(type);
    showFilterValues();
    runEstimate();
}

void CIirDesignDlg::runEstimate()
{
    // Impulse invariance with band type 1 or 3 shows a warning and resets the filter to the type-0
    // defaults before estimating; the method stays impulse invariance.
    if (m_iir && m_iir->GetMethod() == dsp::CIirFilter::ImpulseInvariance) {
        const int type = m_iir->GetType();
        if (type == 1 || type == 3) {
            message(QStringLiteral("脉冲响应不变不适合设计高通和带阻！"));
            applyDefaults(0);
            showFilterValues();
        }
    }
    // On success the estimate becomes the design order in both the filter and the field; n = 7
    // shows 7 in both and "阶数:N=7". On failure the order and "预算阶数" keep their old values, and
    // only the status shows the error.
    const int n = filter().Estimate();
    if (n > 0) {
        m_estimatedOrder->setText(QString::asprintf("%d", n));
        m_footer->setStatus(QStringLiteral("阶数:N=%1").arg(n));
        setOrder(n);
        m_order->setText(QString::number(n));
    } else {
        m_footer->setStatus(QString::fromStdString(filter().errorText()));
    }
}

void CIirDesignDlg::onOrderEdited(const QString& text)
{
    // Empty text gives 0. The order is stored even when isEvenBandOrder rejects it for the band
    // type; only the status line warns, and accept later checks the order against the prototype.
    const int n = text.toInt();
    setOrder(n);
    if (!design::isEvenBandOrder(filter().GetType(), n))
        m_footer->setStatus(QString::fromUtf8(design::msg::kDialogOddBandOrder));
    else
        m_footer->setStatus(QStringLiteral("阶数:N=%1").arg(n));
}

void CIirDesignDlg::message(const QString& text)
{
    QMessageBox::warning(this, QStringLiteral("Sorvane"), text, QMessageBox::Ok);
}

void CIirDesignDlg::accept()
{
    std::string error;
    // checkIirOrder runs first, on the prototype and the order; its error appears in a warning box
    // and the dialog stays open.
    if (!design::checkIirOrder(prototype(), order(), error)) {
        message(QString::fromStdString(error));
        return;
    }
    // A failed design keeps the dialog open, so that no half-designed filter becomes current.
    if (filter().Design() < 0) {
        message(QString::fromStdString(filter().errorText()));
        return;
    }
    QDialog::accept();
}

} // namespace designer
