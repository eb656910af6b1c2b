#pragma once

#include "instrument/scope/engine/CMeasureStatistics.h"

#include <QWidget>

class QTableWidget;

namespace scope {

// The "测量" pane: per channel a table of the automatic measurements, one row each (Vpp, maximum,
// minimum, mean, RMS, AC RMS, frequency, period, duty, rise, fall, THD, THD+N, SNR, SINAD, ENOB)
// with the columns current, minimum, maximum, mean and count over the updates since the last reset
// ("复位"). A row can be hidden and shown again from the tables' row-header menu. Values the span
// cannot give read "—". The owner calls addMeasures() with each channel's measurements as the
// screen updates.
class CMeasurePane : public QWidget
{
    Q_OBJECT
public:
    explicit CMeasurePane(QWidget* parent = nullptr);

    // channel 0 KA1, 1 CH2; levels in mV (shown in mV, or in V after setVolts), times in seconds
    // (shown in µs).
    void addMeasures(int channel, const WaveMeasures& m);
    void reset();
    // A channel switched off: its statistics start again and every value reads "—".
    void clearChannel(int channel);
    // The channel's levels in volts (a channel behind a ×10 or ×100 probe) or millivolts.
    void setVolts(int channel, bool volts);
    bool inVolts(int channel) const { return m_volts[channel]; }
    void setRowHidden(CMeasureStatistics::Measure row, bool hidden);
    bool isRowHidden(CMeasureStatistics::Measure row) const;

    QTableWidget* table(int channel) const { return m_tables[channel]; }
    const CMeasureStatistics& statistics(int channel) const { return m_statistics[channel]; }

    enum Column { Current, Minimum, Maximum, Mean, Count, ColumnCount };

private:
    void showChannel(int channel);
    void showRowMenu(int channel, const QPoint& at);

    QTableWidget* m_tables[2] = {nullptr, nullptr};
    CMeasureStatistics m_statistics[2];
    bool m_volts[2] = {false, false};
};

} // namespace scope
