#pragma once

#include <cstddef>
#include <cstdint>

namespace recording {

// What the image loader learns from the first bytes of a file before a decoder sees it: a PNG (its
// eight-byte signature), a BMP whose header agrees with the file, or neither. A BMP is damaged when
// its size field (bytes 2…5) differs from the file's length, or when its information header (40
// bytes or more) announces uncompressed pixels (compression 0 or 3, width above 0, 1…32 bits per
// pixel) that the file does not hold from the pixel offset on: rows of width × bits padded to four
// bytes, |height| of them. A decoder would pad a cut-off file silently. The sums are taken so that
// no header, however large its numbers, can overflow them.
class ImageFileHeader
{
public:
    enum class Verdict {
        Png,     // PNG signature: the decoder judges the rest
        Bmp,     // a BMP whose header fits the file
        NotBmp,  // neither signature
        Damaged, // a BMP whose header does not fit the file
    };

    static Verdict judge(const uint8_t* bytes, size_t size);
};

} // namespace recording
