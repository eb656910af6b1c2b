/*
 * Creates a recording file for the channels that were on and writes each arriving block into its
 * file channel. While CH2 is off, its file channel is padded with silence. The constructor leaves
 * m_writer null on any failure, and recordBlock and close check that first. After the first failed
 * write the stage writes nothing more.
 */
#include "instrument/scope/engine/CRecordingStage.h"

#include "instrument/recording/engine/RecordKind.h"
#include "instrument/scope/engine/CChannelPipeline.h"

#include <algorithm>

namespace scope {

CRecordingStage::CRecordingStage(const CChannelPipeline& pipeline, int kind, const std::string& path,
                                 bool ka1, bool ch2, int bitsPerSample, int rate)
    : m_pipeline(pipeline)
{
    std::unique_ptr<recording::Cbasicfile> writer =
        recording::RecordKind::make(recording::RecordKind::Kind(kind));
    if (!writer) {
        m_error = "unknown recording kind";
        return;
    }
    const int channels = ka1 && ch2 ? 2 : 1;
    writer->setFormat(recording::PcmFormat::pcm(uint16_t(channels), uint16_t(bitsPerSample), uint32_t(rate)));
    if (!writer->create(path)) {
        m_error = writer->error();
        return;
    }
    // A one-channel recording holds the channel that delivers.
    m_channelMap[0] = channels == 2 || ka1 ? 0 : -1;
    m_channelMap[1] = channels == 2 ? 1 : (ka1 ? -1 : 0);
    m_writer = std::move(writer);
}

bool CRecordingStage::write(int fileChannel, const int32_t* samples, int count)
{
    if (m_writer->format().bitsPerSample != 8)
        return m_writer->write16(fileChannel, samples, count);
    m_bytes.resize(size_t(std::max(count, 0)));
    for (int i = 0; i < count; ++i)
        m_bytes[size_t(i)] = uint8_t(samples[i]);
    return m_writer->write8(fileChannel, m_bytes.data(), count);
}

void CRecordingStage::recordBlock(int channel, const int32_t* samples, int count)
{
    if (!m_writer || m_failed || channel < 0 || channel > 1)
        return;
    const int fileChannel = m_channelMap[channel];
    if (fileChannel < 0)
        return;
    bool ok = write(fileChannel, samples, count);
    // CH2 switched off during a two-channel recording: its slots get silence so the file keeps growing.
    if (ok && channel == 0 && m_writer->format().channels == 2 && !m_pipeline.isOn(CChannelPipeline::Right)) {
        const bool eight = m_writer->format().bitsPerSample == 8;
        m_silence.assign(size_t(std::max(count, 0)), eight ? 128 : 0);
        ok = write(1, m_silence.data(), count);
    }
    if (!ok) {
        m_failed = true;
        m_error = m_writer->error();
        if (m_onFailure)
            m_onFailure();
    }
}

bool CRecordingStage::close()
{
    if (!m_writer)
        return false;
    const bool ok = m_writer->closeWriting();
    if (!ok && m_error.empty())
        m_error = m_writer->error();
    // A recording whose write failed earlier reports false even if closing succeeded.
    return ok && !m_failed;
}

} // namespace scope
