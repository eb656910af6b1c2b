/*
 * Edits an owned working copy of an FIR filter. buildControls wires the fields so that typing
 * writes each value into m_filter at once, and leaving a parameter field runs runEstimate, which
 * refreshes the estimate group, the choice group and the footer status. Choosing a window or
 * typing a length changes only the chosen design, while choosing a band type resets the filter to
 * that type's defaults. accept validates the length and designs before closing, and stopEditing
 * cuts the field connections before the dialog hides or is destroyed.
 */
#include "designer/app/CFirDesignDlg.h"

#include "designer/design/Validation.h"

#include "designer/app/CBandEdgeRows.h"
#include "designer/app/CDesignDlgFooter.h"
#include "designer/app/DesignDefaults.h"
#include "designer/app/FirWindowChoice.h"
#include "dsp/filters/CFirFilter.h"

#include <QComboBox>
#include <QDoubleValidator>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace designer {

namespace {

// A read-only value box: a sunken panel at least 150 pixels wide, named after its resource number.
QLabel* valueLabel(QWidget* parent, int id)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QStringLiteral("ctl%1").arg(id));
    label->setMinimumWidth(150);
    label->setFrameShape(QFrame::StyledPanel);
    label->setFrameShadow(QFrame::Sunken);
    return label;
}

} // namespace

CFirDesignDlg::CFirDesignDlg(std::unique_ptr<dsp::CFirFilter> filter, QWidget* parent)
    : QDialog(parent), m_filter(std::move(filter))
{
    setObjectName(QStringLiteral("dlg310"));
    setWindowTitle(QString::fromUtf8(kTitle));
    buildControls();

    // A sample rate of 0 marks a filter never designed; it gets the type-0 defaults and a zero
    // Kaiser beta before its values are shown.
    const bool fresh = m_filter->GetSampleRate() == 0;
    if (fresh) {
        applyDefaults(0);
        m_filter->SetKaiserBeta(0.0);
    }
    showFilterValues();
    if (fresh) {
        runEstimate();
    } else {
        // A filter designed before keeps the user's window, length and beta; the estimate
        // group shows what the estimate would propose now.
        const std::unique_ptr<dsp::CBasicFilter> probe = m_filter->Clone();
        // Estimate runs on a clone, so m_filter keeps its window, length and beta. The cast relies
        // on Clone of a CFirFilter yielding a CFirFilter. If the estimate fails, the estimate
        // group stays empty.
        if (probe->Estimate() > 0)
            showEstimate(static_cast<const dsp::CFirFilter&>(*probe));
        showChoice();
        m_footer->setStatus(QStringLiteral("窗长度:N=%1").arg(m_filter->GetLength()));
    }
}

CFirDesignDlg::~CFirDesignDlg()
{
    // m_filter is destroyed before the QDialog base deletes the child fields, so their signals
    // must be cut here first.
    stopEditing();
}

void CFirDesignDlg::done(int result)
{
    stopEditing();
    // Disconnecting first keeps the focus change caused by hiding from re-estimating a filter that
    // accept has just designed.
    QDialog::done(result);
}

void CFirDesignDlg::stopEditing()
{
    // Hiding the dialog (closing or destroying it) takes the focus out of a field; the filter is
    // final then, so leaving the field must not re-estimate it.
    for (QLineEdit* edit : findChildren<QLineEdit*>())
        edit->disconnect(this);
}

std::unique_ptr<dsp::CFirFilter> CFirDesignDlg::takeFilter()
{
    // Leaves m_filter null, so filter() and the field handlers must not run afterwards.
    return std::move(m_filter);
}

QString CFirDesignDlg::statusText() const
{
    return m_footer->status();
}

void CFirDesignDlg::buildControls()
{
    auto* top = new QVBoxLayout(this);

    auto* paramsBox = new QGroupBox(QStringLiteral("设计指标"), this);
    auto* params = new QGridLayout(paramsBox);
    int row = 0;
    params->addWidget(new QLabel(QStringLiteral("滤波器类型"), paramsBox), row, 0);
    m_bandType = new QComboBox(paramsBox);
    m_bandType->setObjectName(QStringLiteral("ctl1057"));
    for (const char* name : defaults::kBandTypeNames)
        m_bandType->addItem(QString::fromUtf8(name));
    params->addWidget(m_bandType, row++, 1);

    params->addWidget(new QLabel(QStringLiteral("采样率"), paramsBox), row, 0);
    m_sampleRate = CBandEdgeRows::numberEdit(paramsBox, 1030);
    params->addWidget(m_sampleRate, row, 1);
    params->addWidget(new QLabel(QStringLiteral("Hz "), paramsBox), row++, 2);

    // The stop attenuation row goes in the row that build returns.
    row = m_edges.build(params, row, paramsBox, {1052, 1053, 1055, 1058});
    params->addWidget(new QLabel(QStringLiteral("阻带最小衰减"), paramsBox), row, 0);
    m_attenuation = CBandEdgeRows::numberEdit(paramsBox, 1089);
    params->addWidget(m_attenuation, row, 1);
    params->addWidget(new QLabel(QStringLiteral("dB"), paramsBox), row++, 2);

    auto* estBox = new QGroupBox(QStringLiteral("预算参数"), this);
    auto* est = new QGridLayout(estBox);
    est->addWidget(new QLabel(QStringLiteral("窗函数"), estBox), 0, 0);
    m_estWindow = valueLabel(estBox, 1093);
    est->addWidget(m_estWindow, 0, 1);
    est->addWidget(new QLabel(QStringLiteral("窗的长度"), estBox), 1, 0);
    m_estLength = valueLabel(estBox, 1094);
    est->addWidget(m_estLength, 1, 1);
    est->addWidget(new QLabel(QStringLiteral("阻带最小衰减"), estBox), 2, 0);
    m_estAttenuation = valueLabel(estBox, 1092);
    est->addWidget(m_estAttenuation, 2, 1);
    m_estBetaLabel = new QLabel(QStringLiteral("凯塞窗(a)"), estBox);
    m_estBetaLabel->setObjectName(QStringLiteral("ctl1025"));
    est->addWidget(m_estBetaLabel, 3, 0);
    m_estBeta = valueLabel(estBox, 1024);
    est->addWidget(m_estBeta, 3, 1);

    auto* choiceBox = new QGroupBox(QStringLiteral("选择参数"), this);
    auto* choice = new QGridLayout(choiceBox);
    choice->addWidget(new QLabel(QStringLiteral("窗函数"), choiceBox), 0, 0);
    m_window = new QComboBox(choiceBox);
    m_window->setObjectName(QStringLiteral("ctl1078"));
    for (const char* name : FirWindowChoice::kWindowNames)
        m_window->addItem(QString::fromUtf8(name));
    choice->addWidget(m_window, 0, 1);
    choice->addWidget(new QLabel(QStringLiteral("窗的长度"), choiceBox), 1, 0);
    m_length = new QLineEdit(choiceBox);
    m_length->setObjectName(QStringLiteral("ctl1079"));
    m_length->setValidator(new QIntValidator(-1, 99999999, m_length));
    choice->addWidget(m_length, 1, 1);
    choice->addWidget(new QLabel(QStringLiteral("阻带最小衰减"), choiceBox), 2, 0);
    m_windowAttenuation = valueLabel(choiceBox, 1091);
    choice->addWidget(m_windowAttenuation, 2, 1);
    m_betaLabel = new QLabel(QStringLiteral("凯塞窗(a)"), choiceBox);
    m_betaLabel->setObjectName(QStringLiteral("ctl1023"));
    choice->addWidget(m_betaLabel, 3, 0);
    m_beta = new QLineEdit(choiceBox);
    m_beta->setObjectName(QStringLiteral("ctl1022"));
    auto* betaValidator = new QDoubleValidator(0.0, 1000.0, 6, m_beta);
    // The beta field and its handler both use the C locale's decimal point, matching the "%f" text
    // that showChoice writes.
    betaValidator->setLocale(QLocale::c());
    m_beta->setValidator(betaValidator);
    choice->addWidget(m_beta, 3, 1);

    auto* groups = new QHBoxLayout;
    groups->addWidget(paramsBox, 3);
    auto* right = new QVBoxLayout;
    right->addWidget(estBox);
    right->addWidget(choiceBox);
    groups->addLayout(right, 2);
    top->addLayout(groups);

    m_footer = new CDesignDlgFooter(this);
    top->addWidget(m_footer);

    // Typing stores the value at once; leaving a parameter field re-estimates.
    connect(m_sampleRate, &QLineEdit::textEdited, this,
            [this](const QString& t) { m_filter->SetSampleRate(t.toInt()); });
    // Each edge field stores into edge i of the filter; i is captured by value, so every lambda
    // keeps its own index.
    for (std::size_t i = 0; i < 4; ++i) {
        connect(m_edges.edit(i), &QLineEdit::textEdited, this,
                [this, i](const QString& t) { CBandEdgeRows::storeEdge(*m_filter, i, t.toInt()); });
    }
    connect(m_attenuation, &QLineEdit::textEdited, this,
            [this](const QString& t) { m_filter->SetStopAttenuation(t.toInt()); });
    // Only these six parameter fields re-estimate on leaving. The length and beta fields do not,
    // so a typed length survives until the next estimate.
    for (QLineEdit* edit :
         {m_sampleRate, m_edges.edit(0), m_edges.edit(1), m_edges.edit(2), m_edges.edit(3), m_attenuation})
        connect(edit, &QLineEdit::editingFinished, this, &CFirDesignDlg::runEstimate);
    // activated fires only on a user's choice, so the setCurrentIndex calls in showFilterValues
    // and showChoice do not loop back into these handlers.
    connect(m_bandType, &QComboBox::activated, this, &CFirDesignDlg::onBandTypeChosen);
    connect(m_window, &QComboBox::activated, this, &CFirDesignDlg::onWindowChosen);
    connect(m_length, &QLineEdit::textEdited, this, &CFirDesignDlg::onLengthEdited);
    connect(m_beta, &QLineEdit::textEdited, this,
            [this](const QString& t) { m_filter->SetKaiserBeta(QLocale::c().toDouble(t)); });
}

// Resets the type, sample rate, four edges and stop attenuation; the window, length and beta keep
// their values.
void CFirDesignDlg::applyDefaults(int type)
{
    const defaults::BandEdges e = defaults::bandEdges(type);
    m_filter->SetType(type);
    m_filter->SetSampleRate(defaults::kSampleRate);
    m_filter->SetF1(e.f1);
    m_filter->SetF2(e.f2);
    m_filter->SetF3(e.f3);
    m_filter->SetF4(e.f4);
    m_filter->SetStopAttenuation(defaults::kStopAttenuation);
}

void CFirDesignDlg::showFilterValues()
{
    // Clamped to 0 … 3, so an out-of-range type selects the nearest item. relabel runs last so the
    // edge labels match the shown type.
    m_bandType->setCurrentIndex(std::clamp(m_filter->GetType(), 0, 3));
    m_sampleRate->setText(QString::number(m_filter->GetSampleRate()));
    m_edges.showEdges(*m_filter);
    m_attenuation->setText(QString::number(m_filter->GetStopAttenuation()));
    m_edges.relabel(m_filter->GetType());
}

// Choosing a band type discards the current edges and attenuation in favour of that type's
// defaults, then estimates anew.
void CFirDesignDlg::onBandTypeChosen(int type)
{
    applyDefaults(type);
    showFilterValues();
    runEstimate();
}

void CFirDesignDlg::runEstimate()
{
    // Bandpass edges in the wrong order are told at once in a box, not only in the status line.
    static const QString kBoxed = QStringLiteral("上阻带截止频率应大于下阻带截止频率");
    const int n = m_filter->Estimate();
    // On success both groups are filled from m_filter itself, so the choice group takes over
    // whatever Estimate left in the filter; for example, n = 51 sets the status to "窗长度:N=51".
    if (n > 0) {
        showEstimate(*m_filter);
        showChoice();
        m_footer->setStatus(QStringLiteral("窗长度:N=%1").arg(n));
        return;
    }
    // On failure the choice group keeps its old values, and only the estimated length shows -1.
    const QString error = QString::fromStdString(m_filter->errorText());
    m_footer->setStatus(error);
    m_estLength->setText(QStringLiteral("-1"));
    // The exact message text decides whether a box appears; any other error shows only in the
    // status line.
    if (error == kBoxed)
        message(error);
}

void CFirDesignDlg::showEstimate(const dsp::CFirFilter& e)
{
    // Clamped to 0 … 5 to stay inside the window name table.
    const int window = std::clamp(e.GetWindow(), 0, 5);
    m_estWindow->setText(QString::fromUtf8(FirWindowChoice::kWindowNames[static_cast<std::size_t>(window)]));
    m_estLength->setText(QString::asprintf("%d", e.GetLength()));
    m_estAttenuation->setText(reachedText(e));
    // The beta row is shown only for the Kaiser window with a nonzero beta. "%f" prints six
    // decimals, so a beta of 5.653 shows as "5.653000".
    const bool beta = window == FirWindowChoice::kKaiser && e.GetKaiserBeta() != 0.0;
    m_estBeta->setText(beta ? QString::asprintf("%f", e.GetKaiserBeta()) : QString());
    m_estBeta->setVisible(beta);
    m_estBetaLabel->setVisible(beta);
}

void CFirDesignDlg::showChoice()
{
    const int window = std::clamp(m_filter->GetWindow(), 0, 5);
    m_window->setCurrentIndex(window);
    m_length->setText(QString::number(m_filter->GetLength()));
    m_windowAttenuation->setText(reachedText(*m_filter));
    m_beta->setText(QString::asprintf("%f", m_filter->GetKaiserBeta()));
    updateBetaVisibility();
}

void CFirDesignDlg::updateBetaVisibility()
{
    const bool shown = m_filter->GetWindow() == FirWindowChoice::kKaiser && m_filter->GetKaiserBeta() != 0.0;
    m_beta->setVisible(shown);
    m_betaLabel->setVisible(shown);
}

void CFirDesignDlg::onWindowChosen(int window)
{
    m_filter->SetWindow(window);
    // Choosing Kaiser derives beta from the stop attenuation before the length is computed, so
    // lengthFor sees the new beta. Other windows leave beta as it was, only hidden.
    if (window == FirWindowChoice::kKaiser)
        m_filter->SetKaiserBeta(FirWindowChoice::kaiserBeta(m_filter->GetStopAttenuation()));
    std::string error;
    const int n = FirWindowChoice::lengthFor(*m_filter, window, &error);
    // A failed length (n ≤ 0) is stored as well, and the status then shows lengthFor's error.
    m_filter->SetLength(n);
    showChoice();
    m_footer->setStatus(n > 0 ? QStringLiteral("窗长度:N=%1").arg(n) : QString::fromStdString(error));
}

void CFirDesignDlg::onLengthEdited(const QString& text)
{
    // An empty field gives 0, which is stored and reported as too short, like any n < 2.
    const int n = text.toInt();
    m_filter->SetLength(n);
    m_windowAttenuation->setText(reachedText(*m_filter));
    m_footer->setStatus(n < 2 ? QStringLiteral("窗的长度必须大于1") : QStringLiteral("窗长度:N=%1").arg(n));
}

QString CFirDesignDlg::reachedText(const dsp::CFirFilter& f)
{
    // What the window really reaches at that length (the length the user typed, too).
    if (f.GetLength() < 2 || f.GetLength() > design::kMaxDesignLength)
        return QStringLiteral("-");
    // Lengths outside 2 … kMaxDesignLength and a non-finite result both show "-"; a reached value
    // of 60.04 shows as "60.0 dB".
    const double reached = FirWindowChoice::reachedAttenuation(f);
    return std::isfinite(reached) ? QString::asprintf("%.1f dB", reached) : QStringLiteral("-");
}

void CFirDesignDlg::message(const QString& text)
{
    QMessageBox::warning(this, QStringLiteral("Sorvane"), text, QMessageBox::Ok);
}

void CFirDesignDlg::accept()
{
    std::string error;
    // The length check runs before Design. Either failure shows a warning box and keeps the dialog
    // open; only a successful design reaches QDialog::accept, which closes through done.
    if (!design::checkFirLength(m_filter->GetType(), m_filter->GetLength(), error)) {
        message(QString::fromStdString(error));
        return;
    }
    if (m_filter->Design() < 0) {
        message(QString::fromStdString(m_filter->errorText()));
        return;
    }
    QDialog::accept();
}

} // namespace designer
