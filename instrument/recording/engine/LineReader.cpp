/*
 * Splits a RecordFile into lines by reading 64 KiB chunks at a growing offset. next() scans the
 * buffered chunk for a newline and carries a partial line over in the caller's string between
 * reads. It reports the last unterminated line once a read returns zero bytes. reset() must come
 * before next() reads anything.
 */
#include "instrument/recording/engine/LineReader.h"

namespace recording {

namespace {
constexpr size_t kChunkBytes = 65536;
}

void LineReader::reset(RecordFile* file)
{
    m_file = file;
    m_chunk.assign(kChunkBytes, 0);
    m_begin = m_end = 0;
    m_offset = 0;
    m_eof = false;
}

LineReader::Result LineReader::next(std::string& line)
{
    line.clear();
    if (!m_file)
        return End;
    for (;;) {
        for (size_t i = m_begin; i < m_end; ++i) {
            if (m_chunk[i] == '\n') {
                line.append(m_chunk.data() + m_begin, i - m_begin);
                m_begin = i + 1;
                if (!line.empty() && line.back() == '\r')
                    line.pop_back();
                return line.size() > m_maxLine ? TooLong : Line;
            }
        }
        line.append(m_chunk.data() + m_begin, m_end - m_begin);
        m_begin = m_end = 0;
        // One byte of slack keeps a trailing '\r' that a '\n' in the next chunk would strip.
        if (line.size() > m_maxLine + 1)
            return TooLong;
        if (m_eof) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (line.empty())
                return End;
            return line.size() > m_maxLine ? TooLong : Line;
        }
        const int64_t got = m_file->readAt(m_offset, m_chunk.data(), m_chunk.size());
        if (got < 0)
            return ReadError;
        m_offset += uint64_t(got);
        m_end = size_t(got);
        // A zero-byte read marks the end; the next pass returns what was gathered.
        m_eof = got == 0;
    }
}

} // namespace recording
