#pragma once

#include <QString>

#include <functional>
#include <string>

namespace plot {
class PlotBase;
}

namespace scope {

class CSbqView;

// The oscilloscope view's data out, "导出数据…" and "复制数据" on a plot: the span the screen
// shows as a table of samples (TraceTable: t_s and the mV of each channel that is on, of the
// combination drawn in their place ("KA1+CH2_mV", "KA1-CH2_mV", "CH2*KA1_mV"), or of the loaded
// recording's channels at its rate), or the curves the analysis plot shows as a table of
// the analysis (AnalysisTable: f_Hz or lag, one column per visible curve under its legend name and
// unit, the values as the axes read them). The table goes to a CSV file (whole or not at all) or,
// as the same text, to the clipboard.
class CSbqDataExport
{
public:
    // Asks for the file to write; empty: cancelled. The save dialog by default.
    using PathChooser = std::function<QString()>;
    using MessageSink = std::function<void(const QString&)>;

    CSbqDataExport(CSbqView& view, MessageSink message);

    // The table of what `plot` shows (the screen or the analysis plot); empty with the reason in
    // `why` when it shows no data.
    std::string table(const plot::PlotBase* plot, QString& why) const;
    std::string tracesTable(QString& why) const;
    std::string analysisTable(QString& why) const;

    // The two commands on a plot; false when nothing was written (the user was told why, or
    // cancelled).
    bool exportTable(const plot::PlotBase* plot);
    bool copyTable(const plot::PlotBase* plot);

    void setPathChooser(PathChooser chooser) { m_chooser = std::move(chooser); }

    // The most samples per channel a table of a loaded recording takes from the span shown.
    static constexpr int kMaxRecordingRows = 1 << 22;

private:
    CSbqView& m_view;
    MessageSink m_message;
    PathChooser m_chooser;
};

} // namespace scope
