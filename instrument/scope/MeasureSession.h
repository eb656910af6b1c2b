#pragma once

#include "instrument/scope/CAcquisition.h"
#include "instrument/scope/MeasureCommandLine.h"

#include <QByteArray>
#include <QObject>
#include <QTimer>

#include <cstdio>
#include <memory>
#include <optional>

namespace scope {

class CRecordingStage;
class CUsbSource;
class MeasureAnalysis;
class MeasureGenerator;

// One run of `KA1 measure`: the oscilloscope's acquisition with the chosen source (the sound card,
// the USB module or the demonstration source over the command line's generator), the pipeline's
// recorder, filter and analysis stages, and the time-out, printing a JSON line per block. The result
// is the process's exit code.
class MeasureSession : public QObject, private CAcquisition::Client
{
    Q_OBJECT
public:
    // What the USB module reports with a block.
    struct UsbReadout {
        int rate = 0;                      // Hz, the block's
        int range = 0;                     // the range index
        std::optional<double> frequencyHz; // none without a tone
    };

    MeasureSession(const MeasureCommandLine::Options& options, std::FILE* out, std::FILE* err);
    ~MeasureSession() override;

    // Starts the acquisition and runs the event loop until done; returns the exit code.
    int exec();

    // Ends the measurement early (a termination signal, say): the recording is finished as at the
    // end, the lines written so far stand, and the exit code is 1 with the reason on the error stream.
    void interrupt(const QString& why);

    // The JSON line of the last block (without the newline): the channels' readouts as the screen
    // shows them, the combination's extremes, the analysis' readouts and the module's report.
    static QByteArray formatBlock(long long block, int rate, const MeasureCommandLine::Options& options,
                                  const CChannelPipeline& pipeline, const MeasureAnalysis* analysis = nullptr,
                                  const std::optional<UsbReadout>& usb = std::nullopt);

private:
    // CAcquisition::Client
    void acquisitionMessage(const QString& text) override;
    void acquisitionNote(const QString& text) override;
    void formatApplied(const SourceFormat& format) override;
    void channelsStopped() override;
    void blockDone() override;

    bool start();
    bool startRecording();
    void finish(int code, const QString& message = QString());

    MeasureCommandLine::Options m_options;
    std::FILE* m_out;
    std::FILE* m_err;
    // The demonstration source's generator outlives the acquisition that links to it.
    std::unique_ptr<MeasureGenerator> m_generator;
    std::unique_ptr<CAcquisition> m_acquisition;
    CUsbSource* m_usb = nullptr;                 // the acquisition's, with --source usb
    std::unique_ptr<MeasureAnalysis> m_analysis; // the pipeline's filter and analysis stages
    std::unique_ptr<CRecordingStage> m_recorder;
    QTimer m_timeout;
    long long m_blocks = 0;
    int m_exitCode = -1;
};

} // namespace scope
