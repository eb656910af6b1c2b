#include "instrument/recording/engine/ImageFileHeader.h"

#include <cstring>

namespace recording {

namespace {

constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr size_t kFileHeaderBytes = 14;
constexpr uint32_t kInfoHeaderBytes = 40;

uint32_t le32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint16_t le16(const uint8_t* p)
{
    return uint16_t(p[0] | p[1] << 8);
}

} // namespace

ImageFileHeader::Verdict ImageFileHeader::judge(const uint8_t* bytes, size_t size)
{
    if (size >= sizeof kPngSignature && std::memcmp(bytes, kPngSignature, sizeof kPngSignature) == 0)
        return Verdict::Png;
    if (size < 2 || bytes[0] != 'B' || bytes[1] != 'M')
        return Verdict::NotBmp;
    if (size < 6 || le32(bytes + 2) != size)
        return Verdict::Damaged;
    // Fields of the information header up to the compression (bytes 14…33).
    if (size < 34 || le32(bytes + kFileHeaderBytes) < kInfoHeaderBytes)
        return Verdict::Bmp;
    const uint64_t offset = le32(bytes + 10);
    const int64_t width = int32_t(le32(bytes + 18));
    const int64_t height = int32_t(le32(bytes + 22));
    const uint64_t bits = le16(bytes + 28);
    const uint32_t compression = le32(bytes + 30);
    if ((compression != 0 && compression != 3) || width <= 0 || bits == 0 || bits > 32)
        return Verdict::Bmp;
    // width < 2^31 and bits ≤ 32: the row's bytes stay below 2^34. The rows must fit in the bytes
    // after the offset; compared by division, as rows × height may exceed 64 bits.
    const uint64_t rowBytes = (uint64_t(width) * bits + 31) / 32 * 4;
    const uint64_t rows = uint64_t(height < 0 ? -height : height);
    if (offset > size || rows > (size - offset) / rowBytes)
        return Verdict::Damaged;
    return Verdict::Bmp;
}

} // namespace recording
