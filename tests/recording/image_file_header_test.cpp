#include "instrument/recording/engine/ImageFileHeader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using recording::ImageFileHeader;
using Verdict = ImageFileHeader::Verdict;

namespace {

void put(std::vector<uint8_t>& b, size_t at, uint32_t v, int bytes = 4)
{
    for (int i = 0; i < bytes; ++i)
        b[at + size_t(i)] = uint8_t(v >> (8 * i));
}

// A BMP of fileBytes bytes whose headers announce the given image; the size field is the length.
std::vector<uint8_t> bmp(size_t fileBytes, int32_t width, int32_t height, uint16_t bits,
                         uint32_t compression = 0)
{
    std::vector<uint8_t> b(fileBytes, 0);
    b[0] = 'B';
    b[1] = 'M';
    put(b, 2, uint32_t(fileBytes));
    put(b, 10, 54); // pixels follow both headers
    put(b, 14, 40);
    put(b, 18, uint32_t(width));
    put(b, 22, uint32_t(height));
    put(b, 26, 1, 2);
    put(b, 28, bits, 2);
    put(b, 30, compression);
    return b;
}

struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    Verdict verdict;
};

// Row sizes by hand: 3 pixels of 24 bits are 9 bytes, padded to 12; 5 pixels of 1 bit are one
// byte, padded to 4.
const Case kCases[] = {
    {"pixels exactly there", bmp(54 + 12 * 2, 3, 2, 24), Verdict::Bmp},
    {"one pixel byte short", bmp(54 + 12 * 2 - 1, 3, 2, 24), Verdict::Damaged},
    {"top-down rows exactly there", bmp(54 + 4 * 7, 5, -7, 1), Verdict::Bmp},
    {"top-down rows one short", bmp(54 + 4 * 6, 5, -7, 1), Verdict::Damaged},
    // The largest width and height in 64 bytes: rows × height is 2^64 and more, beyond 64 bits.
    {"largest image in 64 bytes", bmp(64, INT32_MAX, INT32_MAX, 32), Verdict::Damaged},
    {"most negative height", bmp(64, 1, INT32_MIN, 32), Verdict::Damaged},
    {"compressed: left to the decoder", bmp(64, INT32_MAX, INT32_MAX, 8, 1), Verdict::Bmp},
    {"no width: left to the decoder", bmp(64, 0, INT32_MAX, 32), Verdict::Bmp},
    {"pixel offset beyond the file",
     [] {
         auto b = bmp(54 + 12 * 2, 3, 2, 24);
         put(b, 10, 0xFFFFFFFFu);
         return b;
     }(),
     Verdict::Damaged},
    {"size field differs",
     [] {
         auto b = bmp(54 + 12 * 2, 3, 2, 24);
         put(b, 2, 54 + 12 * 2 + 1);
         return b;
     }(),
     Verdict::Damaged},
    {"header cut after the size", {'B', 'M', 6, 0, 0, 0}, Verdict::Bmp},
    {"size field cut", {'B', 'M', 4, 0}, Verdict::Damaged},
    {"png signature", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0}, Verdict::Png},
    {"png signature cut", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A}, Verdict::NotBmp},
    {"text", {'h', 'e', 'l', 'l', 'o'}, Verdict::NotBmp},
    {"empty", {}, Verdict::NotBmp},
};

TEST(ImageFileHeaderTest, JudgesHeadersAgainstTheFile)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ImageFileHeader::judge(c.bytes.data(), c.bytes.size()), c.verdict);
    }
}

} // namespace
