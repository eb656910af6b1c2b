#include "platform/audio/CWaveOut.h"

#include "platform/audio/CWaveError.h"

#include <QAudioSink>

namespace platform {

CWaveOut::CWaveOut() = default;

CWaveOut::~CWaveOut()
{
    StopOutput();
}

bool CWaveOut::StopOutput()
{
    if (m_sink) {
        {
            std::lock_guard guard(m_lock);
            m_stopping = true;
        }
        m_sink->stop();
        if (m_sink->error() != QAudio::NoError && m_sink->error() != QAudio::UnderrunError)
            m_result = int(m_sink->error());
        m_blockBytes = 0;
        m_sink.reset();
    }
    m_left.clear();
    m_right.clear();
    m_playing = false;
    return true;
}

QString CWaveOut::GetErrorText() const
{
    return CWaveError::Text(m_result);
}

bool CWaveOut::IsStopping() const
{
    std::lock_guard guard(m_lock);
    return m_stopping;
}

} // namespace platform
