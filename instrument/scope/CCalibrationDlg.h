#pragma once

#include "instrument/scope/engine/CChannelCalibration.h"

#include <QDialog>
#include <QPointer>

#include <optional>

class QComboBox;
class QDialogButtonBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;

namespace scope {

class CSbqView;

// "校准": sets a channel's full scale from a known signal. The user chooses the channel, feeds it a
// signal whose true RMS is known, enters that RMS (mV at the probe's tip) and presses "测量": the
// dialog takes the RMS of the channel's last block and shows the full scale at which it reads the
// true value (the probe factor stays). "应用" sets it on the view, which keeps it for the input in
// use. A channel that is off, a silent or a clipped signal, and a source whose ranges define its
// scale (the USB module) are refused with a message and nothing changes.
class CCalibrationDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CCalibrationDlg(CSbqView* view, QWidget* parent = nullptr);

    // Below this RMS (sample units, about −80 dB of full scale) a signal counts as silence.
    static constexpr double kSilentRms = 3.3;

    void setChannel(int channel); // 0 KA1, 1 CH2
    int channel() const;
    void setTrueRms(double milliVolts);
    // Measures now; false (with the reason shown) when the channel cannot be calibrated.
    bool measure();
    // The full scale the last measurement asks for; nothing before one or after a refusal.
    std::optional<int> result() const { return m_result; }
    QString resultText() const;
    QString messageText() const;

    QComboBox* channelBox() const { return m_channel; }
    QDoubleSpinBox* trueRmsBox() const { return m_trueRms; }
    QPushButton* measureButton() const { return m_measure; }
    QPushButton* applyButton() const { return m_apply; }

    void accept() override;

private:
    void refuse(const QString& text);
    void forget();

    QPointer<CSbqView> m_view;
    QComboBox* m_channel = nullptr;
    QDoubleSpinBox* m_trueRms = nullptr;
    QPushButton* m_measure = nullptr;
    QPushButton* m_apply = nullptr;
    QLabel* m_resultLabel = nullptr;
    QLabel* m_messageLabel = nullptr;
    std::optional<int> m_result;
};

} // namespace scope
