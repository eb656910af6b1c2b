// Fuzzes the image loader: the header judgement of the engine, checked against the same sums in
// 128-bit arithmetic, and the whole loader. Any bytes must be refused with one of its messages,
// leaving the previous image, or decode to an image within the size limit; nothing may crash, hang,
// overflow or allocate beyond the limit.
#include "instrument/recording/CImageFile.h"
#include "instrument/recording/engine/ImageFileHeader.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

using recording::ImageFileHeader;

void check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

int64_t field(const std::uint8_t* p, int bytes, bool isSigned)
{
    uint64_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v |= uint64_t(p[i]) << (8 * i);
    if (isSigned && bytes == 4)
        return int32_t(uint32_t(v));
    return int64_t(v);
}

// Whether the uncompressed pixels a BMP header announces lie within the file, summed in 128 bits.
bool pixelsFit(const std::uint8_t* data, std::size_t size)
{
    if (size < 34 || field(data + 14, 4, false) < 40)
        return true;
    const int64_t width = field(data + 18, 4, true), height = field(data + 22, 4, true);
    const int64_t bits = field(data + 28, 2, false), compression = field(data + 30, 4, false);
    if ((compression != 0 && compression != 3) || width <= 0 || bits <= 0 || bits > 32)
        return true;
    const __int128 row = (__int128(width) * bits + 31) / 32 * 4;
    const __int128 rows = height < 0 ? -__int128(height) : __int128(height);
    return __int128(field(data + 10, 4, false)) + row * rows <= __int128(size);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const ImageFileHeader::Verdict verdict = ImageFileHeader::judge(data, size);
    const bool png = size >= 8 && std::memcmp(data, "\x89PNG\r\n\x1a\n", 8) == 0;
    const bool bm = !png && size >= 2 && data[0] == 'B' && data[1] == 'M';
    const bool sizeAgrees = size >= 6 && field(data + 2, 4, false) == int64_t(size);
    if (png)
        check(verdict == ImageFileHeader::Verdict::Png, "PNG signature");
    else if (!bm)
        check(verdict == ImageFileHeader::Verdict::NotBmp, "neither signature");
    else if (sizeAgrees && pixelsFit(data, size))
        check(verdict == ImageFileHeader::Verdict::Bmp, "a BMP that fits its file");
    else
        check(verdict == ImageFileHeader::Verdict::Damaged, "a BMP that does not fit its file");

    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QImage image(2, 2, QImage::Format_RGB32);
    QString error;
    const bool ok = recording::CImageFile::decode(bytes, image, error);
    if (ok) {
        check(error.isEmpty() && !image.isNull(), "a decoded image without a message");
        check(verdict != ImageFileHeader::Verdict::NotBmp && verdict != ImageFileHeader::Verdict::Damaged,
              "decoded only what the header allows");
        check(qint64(image.sizeInBytes()) <= qint64(recording::CImageFile::kMaxImageMegabytes) << 20,
              "within the size limit");
    } else {
        const QString expected = verdict == ImageFileHeader::Verdict::NotBmp
                                     ? QStringLiteral("非BMP文件！")
                                     : QStringLiteral("文件已损坏，请检查！");
        check(error == expected, "the refusal's message");
        check(image.size() == QSize(2, 2), "the previous image stays");
    }
    return 0;
}
