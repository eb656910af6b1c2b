/*
 * Tears down the view's playback output: StopOutput marks stopping under the lock, stops, closes
 * and frees any back end, then frees the sample arrays. The destructor runs it too.
 */
#include "platform/audio/CWaveOut.h"

#include "platform/audio/CWaveError.h"

namespace platform {

CWaveOut::CWaveOut() = default;

CWaveOut::~CWaveOut()
{
    StopOutput();
}

bool CWaveOut::StopOutput()
{
    // With no back end, only the arrays and the playing flag are reset; m_stopping keeps its
    // value.
    if (m_backend) {
        {
            std::lock_guard guard(m_lock);
            m_stopping = true;
        }
        m_backend->stop();
        m_backend->close();
        m_blockBytes = 0;
        m_backend.reset();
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
