#pragma once

#include "instrument/generator/engine/CWaveSynthesizer.h"
#include "instrument/recording/engine/Cbasicfile.h"
#include "instrument/scope/MeasureAnalysis.h"
#include "instrument/scope/MeasureCommandLine.h"
#include "instrument/scope/engine/CChannelPipeline.h"
#include "platform/audio/CWaveIn.h"

#include <QObject>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace scope {

// One run of `KA1 measure`: the capture device, the channel pipeline and the time-out, printing a
// JSON line per block. The result is the process's exit code.
class MeasureSession : public QObject
{
    Q_OBJECT
public:
    MeasureSession(const MeasureCommandLine::Options& options, std::FILE* out, std::FILE* err,
                   std::unique_ptr<platform::CCaptureBackend> backend = nullptr);
    ~MeasureSession() override;

    // Starts capture and runs the event loop until done; returns the exit code.
    int exec();

    // The JSON line of the last block (without the newline); with an analysis, its readouts too.
    static std::string formatBlock(long long block, int rate, const MeasureCommandLine::Options& options,
                                   const CChannelPipeline& pipeline,
                                   const MeasureAnalysis* analysis = nullptr);

private:
    bool start();
    bool startRecording(const platform::CWaveFormat& format);
    // --source demo: blocks from the generator's synthesizer, one pair per turn of the event loop.
    bool startDemo();
    void feedDemo();
    void onBlock(CChannelPipeline::Channel c, int32_t* samples, int count);
    void finish(int code, const QString& message = QString());

    MeasureCommandLine::Options m_options;
    std::FILE* m_out;
    std::FILE* m_err;
    CChannelPipeline m_pipeline;
    std::unique_ptr<MeasureAnalysis> m_analysis; // the pipeline's filter and analysis stages
    std::unique_ptr<platform::CWaveIn> m_capture;
    std::unique_ptr<recording::Cbasicfile> m_recorder;
    std::unique_ptr<generator::CWaveSynthesizer> m_synth;
    QTimer m_demoFeed;
    QTimer m_timeout;
    long long m_blocks = 0;
    int m_exitCode = -1;
    bool m_running = false;
};

} // namespace scope
