#pragma once

#include "instrument/recording/engine/Cbasicfile.h"
#include "instrument/scope/engine/CRecorderSink.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace scope {

class CChannelPipeline;

// A running recording as the first stage of the channel pipeline: the samples of each block as they
// arrived go to a WAV, text or hex recording, 16-bit values as they are, 8-bit ones as their low byte.
// A two-channel recording holds KA1 and CH2; a one-channel recording the only channel that was on
// when it started. While CH2 is off during a two-channel recording its slots get silence, so that
// the file keeps growing in step. The oscilloscope view and `KA1 measure` record through it.
class CRecordingStage : public CRecorderSink
{
public:
    // Creates the recording of `kind` at path for the channels that are on (KA1, CH2), in blocks of
    // bitsPerSample bits at rate. Check error() afterwards: a stage that could not create its file
    // records nothing. The pipeline (for CH2's switch) must outlive the stage.
    CRecordingStage(const CChannelPipeline& pipeline, int kind, const std::string& path, bool ka1, bool ch2,
                    int bitsPerSample, int rate);

    bool created() const { return m_writer != nullptr; }
    // A write failed: nothing more is written; error() says why.
    bool failed() const { return m_failed; }
    const std::string& error() const { return m_error; }
    const recording::Cbasicfile* file() const { return m_writer.get(); }

    // Called once, from within the block, when a write fails (the owner ends the recording after it).
    void setFailureHandler(std::function<void()> handler) { m_onFailure = std::move(handler); }

    // Writes out what is buffered and finalises the file; false (error()) when that failed.
    bool close();

    // CRecorderSink
    void recordBlock(int channel, const int32_t* samples, int count) override;

private:
    bool write(int fileChannel, const int32_t* samples, int count);

    const CChannelPipeline& m_pipeline;
    std::unique_ptr<recording::Cbasicfile> m_writer;
    int m_channelMap[2] = {0, 1}; // file channel of KA1 and CH2 blocks (−1: not recorded)
    bool m_failed = false;
    std::string m_error;
    std::function<void()> m_onFailure;
    std::vector<int32_t> m_silence;
    std::vector<uint8_t> m_bytes;
};

} // namespace scope
