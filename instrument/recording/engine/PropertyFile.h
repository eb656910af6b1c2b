#pragma once

#include "instrument/recording/engine/PcmFormat.h"

#include <cstdint>
#include <string>

namespace recording {

// The property file of a text or hex recording, "<name>数据属性.txt": its format and the samples
// written per channel, one item per line, texts in GBK:
//   Tavrix保存数据 / 采样位数16 / 声道数2 / 采样频率48000 / KA1通道点数N / CH2通道点数N (two channels)
class PropertyFile
{
public:
    static constexpr size_t kMaxBytes = 4096; // a longer file is not a property file

    struct Contents {
        PcmFormat format;
        uint64_t counts[2] = {0, 0}; // samples of KA1 and CH2
    };

    static std::string encode(const Contents& contents);
    // Parses bytes; false with the user's message in error (the first line not ours, or a line
    // that cannot be read).
    static bool parse(const std::string& bytes, Contents& contents, std::string& error);
};

} // namespace recording
