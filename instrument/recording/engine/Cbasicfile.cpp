/*
 * Shared checks for recording objects; fail() stores the user's message and returns false, so a
 * caller can fail in one statement.
 */
#include "instrument/recording/engine/Cbasicfile.h"

#include "instrument/recording/engine/RecordMessages.h"

namespace recording {

bool Cbasicfile::fail(std::string message)
{
    m_error = std::move(message);
    return false;
}

bool Cbasicfile::canCreate()
{
    // Cleared first, so a refusal because the object is already open returns false with error()
    // left empty.
    m_error.clear();
    if (m_writing || m_reading)
        return false;
    if (!m_format.isUsable())
        return fail(messages::kNoFormat);
    return true;
}

bool Cbasicfile::canWrite(int channel, int bits) const
{
    return m_writing && m_format.bitsPerSample == bits && channel >= 0 && channel < m_format.channels;
}

} // namespace recording
