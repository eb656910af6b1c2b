#pragma once

#include "instrument/recording/engine/RecordFile.h"

#include <string>
#include <vector>

namespace recording {

// Reads a file line by line in chunks, without its line ends ("\n" or "\r\n"). A line longer than
// maxLine is refused rather than gathered, so a file without line ends costs no memory.
class LineReader
{
public:
    enum Result { Line, End, TooLong, ReadError };

    explicit LineReader(size_t maxLine) : m_maxLine(maxLine) {}

    void reset(RecordFile* file);
    Result next(std::string& line);

private:
    RecordFile* m_file = nullptr;
    size_t m_maxLine;
    std::vector<char> m_chunk;
    size_t m_begin = 0, m_end = 0;
    uint64_t m_offset = 0;
    bool m_eof = false;
};

} // namespace recording
