#pragma once

#include <QImage>
#include <QString>

namespace recording {

// Screen images saved from and loaded into the oscilloscope. Saving: a BMP (14-byte file header,
// 40-byte information header, 32-bit pixels bottom-up, no compression) or, for the extension
// "png", a PNG; other extensions are refused. Loading decodes any valid BMP or PNG and refuses
// the rest: "无法打开文件！", "非BMP文件！" (neither BMP nor PNG), "文件已损坏，请检查！" (a BMP
// whose size field differs from the file's length, or a file that does not decode).
class CImageFile
{
public:
    static constexpr qint64 kMaxFileBytes = 512ll << 20; // larger files are not loaded
    static constexpr int kMaxImageMegabytes = 512;       // decoded size limit

    // Writes image to path; false with a message in error.
    static bool save(const QImage& image, const QString& path, QString& error);
    // The BMP bytes of image (32 bits per pixel).
    static QByteArray encodeBmp(const QImage& image);
    // Reads path into image; false with the message in error.
    static bool load(const QString& path, QImage& image, QString& error);
    // The same on the file's bytes.
    static bool decode(const QByteArray& bytes, QImage& image, QString& error);
};

} // namespace recording
