#pragma once

#include "instrument/recording/engine/CFolderFile.h"

namespace recording {

// A text recording: one signed decimal value per line in time order, one file per channel
// ("recKA1.txt", "recCH2.txt") beside the property file. Each channel buffers 20000 values.
// A line that is not a whole number in the format's range ends the read with "格式错误！".
class CTxtFile : public CFolderFile
{
public:
    static constexpr size_t kBufferValues = 20000;

    CTxtFile();
    ~CTxtFile() override;

protected:
    std::string dataSuffix(int channel) const override { return channel == KA1 ? "KA1.txt" : "CH2.txt"; }
    size_t bufferLimit() const override { return kBufferValues; }
    std::string encode(int c, bool final, size_t& consumed) override;
    int decode(int c, int32_t* out, int count) override;
};

} // namespace recording
