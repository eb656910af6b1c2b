/*
 * Sets a channel's full scale from a known signal's true RMS. The constructor builds the form,
 * then measure() checks the view, the source, the channel, clipping and silence, and asks the
 * channel's calibration for a full scale. Only a successful measurement fills m_result and enables
 * Apply. Any change of channel or entered RMS calls forget(), so a result always matches the
 * channel and the value it was measured with. accept() writes that full scale into the view's
 * calibration and keeps the probe factor.
 */
#include "instrument/scope/CCalibrationDlg.h"

#include "instrument/scope/CSbqView.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace scope {

CCalibrationDlg::CCalibrationDlg(CSbqView* view, QWidget* parent) : QDialog(parent), m_view(view)
{
    setWindowTitle(tr("校准"));
    setObjectName(QStringLiteral("CalibrationDialog"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_channel = new QComboBox(this);
    m_channel->addItems({QStringLiteral("KA1"), QStringLiteral("CH2")});
    form->addRow(tr("通道"), m_channel);
    m_trueRms = new QDoubleSpinBox(this);
    // The lower bound keeps the entered true RMS above zero; three decimals allow values down to
    // one microvolt.
    m_trueRms->setRange(0.001, 1e9);
    m_trueRms->setDecimals(3);
    m_trueRms->setValue(1000.0);
    m_trueRms->setSuffix(QStringLiteral(" mV"));
    form->addRow(tr("已知信号的真有效值"), m_trueRms);
    layout->addLayout(form);
    auto* hint = new QLabel(tr("在所选通道输入已知有效值的信号，打开通道后按“测量”。"), this);
    hint->setWordWrap(true);
    layout->addWidget(hint);
    m_resultLabel = new QLabel(this);
    m_resultLabel->setObjectName(QStringLiteral("result"));
    m_resultLabel->setWordWrap(true);
    layout->addWidget(m_resultLabel);
    m_messageLabel = new QLabel(this);
    m_messageLabel->setObjectName(QStringLiteral("message"));
    m_messageLabel->setWordWrap(true);
    m_messageLabel->setStyleSheet(QStringLiteral("color: #c00000"));
    layout->addWidget(m_messageLabel);

    auto* buttons = new QDialogButtonBox(this);
    m_measure = buttons->addButton(tr("测量"), QDialogButtonBox::ActionRole);
    m_apply = buttons->addButton(tr("应用"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QDialogButtonBox::Cancel);
    // Apply stays disabled until measure() succeeds; forget() and refuse() disable it again.
    m_apply->setEnabled(false);
    layout->addWidget(buttons);
    connect(m_measure, &QPushButton::clicked, this, &CCalibrationDlg::measure);
    connect(buttons, &QDialogButtonBox::accepted, this, &CCalibrationDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CCalibrationDlg::reject);
    // A result belongs to the channel and the value it was measured for.
    connect(m_channel, &QComboBox::currentIndexChanged, this, &CCalibrationDlg::forget);
    connect(m_trueRms, &QDoubleSpinBox::valueChanged, this, &CCalibrationDlg::forget);
}

void CCalibrationDlg::setChannel(int channel)
{
    // Any value other than 1 selects KA1, so -1 or 2 both give index 0.
    m_channel->setCurrentIndex(channel == 1 ? 1 : 0);
}

int CCalibrationDlg::channel() const
{
    return m_channel->currentIndex() == 1 ? 1 : 0;
}

void CCalibrationDlg::setTrueRms(double milliVolts)
{
    m_trueRms->setValue(milliVolts);
}

QString CCalibrationDlg::resultText() const
{
    return m_resultLabel->text();
}

QString CCalibrationDlg::messageText() const
{
    return m_messageLabel->text();
}

// Unlike refuse(), this clears the message too, leaving the dialog with neither a result nor a
// reason.
void CCalibrationDlg::forget()
{
    m_result.reset();
    m_apply->setEnabled(false);
    m_resultLabel->clear();
    m_messageLabel->clear();
}

void CCalibrationDlg::refuse(const QString& text)
{
    m_result.reset();
    m_apply->setEnabled(false);
    m_resultLabel->clear();
    m_messageLabel->setText(text);
}

bool CCalibrationDlg::measure()
{
    // Clearing first means a refused measurement never leaves an earlier result or message
    // showing.
    forget();
    if (!m_view) {
        refuse(tr("没有示波器！"));
        return false;
    }
    const auto c = CChannelPipeline::Channel(channel());
    // Sources whose format says the full scale does not apply are refused before any readout is
    // looked at.
    if (!m_view->currentSource().format().fullScaleApplies) {
        refuse(tr("USB模块的量程由模块决定，只能设置探头倍数。"));
        return false;
    }
    const CChannelPipeline::ChannelReadout& readout = m_view->pipeline().readout(c);
    if (!(c == CChannelPipeline::Left ? m_view->leftOn() : m_view->rightOn()) || !readout.valid) {
        refuse(tr("请先打开该通道，并在示波器屏幕上显示信号！"));
        return false;
    }
    const SampleRange& range = m_view->pipeline().sampleRange();
    // An extreme at or beyond the pipeline's sample range counts as clipped, since the RMS of a
    // clipped waveform no longer matches the input.
    if (readout.extremes.maximum >= range.maximum || readout.extremes.minimum <= range.minimum) {
        refuse(tr("信号削波（达到满量程），无法校准！请减小输入信号。"));
        return false;
    }
    // The readout's RMS is in sample units, so the threshold is compared without any scaling.
    if (readout.rms < kSilentRms) {
        refuse(tr("没有信号（静音），无法校准！"));
        return false;
    }
    const CChannelCalibration current = m_view->calibration(c);
    // The full scale comes from the measured RMS and the entered true RMS; an empty result means
    // it falls outside kMinFullScale to kMaxFullScale.
    const std::optional<int> fullScale = current.fullScaleFor(readout.rms, m_trueRms->value());
    if (!fullScale) {
        refuse(tr("算出的满量程超出 %1 至 %2 mV，无法校准！")
                   .arg(CChannelCalibration::kMinFullScale)
                   .arg(CChannelCalibration::kMaxFullScale));
        return false;
    }
    m_result = fullScale;
    const QLocale locale;
    // The reading converts the RMS to mV through the pipeline's scale, which already includes the
    // calibration. For example, an RMS of 1000 with a factor of 0.03 reads 30.00 mV.
    const double reading = readout.rms * m_view->pipeline().scale(c).factor();
    // Without a stored full scale, the full scale shown is the source's own: its scale factor
    // times kFullScaleSample, rounded.
    m_resultLabel->setText(
        tr("当前读数 %1 mV（满量程 %2 mV，探头 ×%3）\n校准后满量程 %4 mV")
            .arg(locale.toString(reading, 'f', 2))
            .arg(current.fullScaleMilliVolts.value_or(int(std::lround(
                m_view->currentSource().format().scale.factor() * CChannelCalibration::kFullScaleSample))))
            .arg(current.probe)
            .arg(*fullScale));
    m_apply->setEnabled(true);
    return true;
}

void CCalibrationDlg::accept()
{
    // With no result, or once the view is gone, Apply does nothing and the dialog stays open.
    if (!m_result || !m_view)
        return;
    const auto c = CChannelPipeline::Channel(channel());
    // Starting from the view's calibration keeps the probe factor; only the full scale is
    // replaced.
    CChannelCalibration calibration = m_view->calibration(c);
    calibration.fullScaleMilliVolts = *m_result;
    m_view->setCalibration(c, calibration);
    QDialog::accept();
}

} // namespace scope
