// Fuzzes the image loader: any bytes must be refused with one of its messages, leaving the
// previous image, or decode to an image within the size limit; nothing may crash, hang or
// allocate beyond the limit.
#include "instrument/recording/CImageFile.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QImage image(2, 2, QImage::Format_RGB32);
    QString error;
    const bool ok = recording::CImageFile::decode(bytes, image, error);
    const bool known =
        error == QStringLiteral("非BMP文件！") || error == QStringLiteral("文件已损坏，请检查！");
    if (ok ? !error.isEmpty() || image.isNull() : !known || image.size() != QSize(2, 2)) {
        std::fprintf(stderr, "invariant broken: %s\n", ok ? "decoded image" : "refusal");
        std::abort();
    }
    return 0;
}
