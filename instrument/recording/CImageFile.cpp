/*
 * Converts between images and BMP or PNG bytes and files. Saving picks the format from the path's
 * extension. encodeBmp makes BMP bytes and Qt's encoder makes PNG bytes in memory, and either is
 * written through QSaveFile. Loading reads the whole file under a size limit and passes the bytes
 * to decode. There ImageFileHeader::judge classifies the bytes before a Qt image reader decodes
 * them under an allocation limit. Each failure sets error and returns false.
 */
#include "instrument/recording/CImageFile.h"

#include "instrument/recording/engine/ImageFileHeader.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QSaveFile>
#include <QtEndian>

namespace recording {

namespace {

const QString kCannotOpen = QStringLiteral("无法打开文件！");
const QString kNotBmp = QStringLiteral("非BMP文件！");
const QString kDamaged = QStringLiteral("文件已损坏，请检查！");

// Writes v little-endian at byte offset at; the caller keeps out large enough.
void put16(QByteArray& out, int at, quint16 v)
{
    qToLittleEndian(v, out.data() + at);
}

void put32(QByteArray& out, int at, quint32 v)
{
    qToLittleEndian(v, out.data() + at);
}

} // namespace

QByteArray CImageFile::encodeBmp(const QImage& source)
{
    const QImage image = source.convertToFormat(QImage::Format_RGB32);
    const int width = image.width(), height = image.height();
    // 32-bit rows are always a multiple of four bytes, so rows need no padding. A 2 by 1 image
    // gives 8 pixel bytes and a 62-byte file.
    const qint64 stride = qint64(width) * 4;
    const qint64 pixelBytes = stride * height;
    QByteArray out(int(54 + pixelBytes), '\0');
    out[0] = 'B';
    out[1] = 'M';
    put32(out, 2, quint32(54 + pixelBytes)); // file size
    put32(out, 10, 54);                      // pixel offset
    put32(out, 14, 40);                      // information header size
    put32(out, 18, quint32(width));
    put32(out, 22, quint32(height)); // positive: rows bottom-up
    put16(out, 26, 1);               // planes
    put16(out, 28, 32);              // bits per pixel
    put32(out, 30, 0);               // no compression
    put32(out, 34, quint32(pixelBytes));
    put32(out, 38, 2835); // 72 dpi
    put32(out, 42, 2835);
    char* pixels = out.data() + 54;
    for (int y = 0; y < height; ++y) {
        // BMP rows run bottom-up, so output row 0 takes the image's last row.
        const uchar* row = image.constScanLine(height - 1 - y);
        // Format_RGB32 is 0xFFRRGGBB per pixel: in little-endian memory B, G, R, 0xFF as BMP wants.
        for (int x = 0; x < width; ++x) {
            const QRgb p = reinterpret_cast<const QRgb*>(row)[x];
            char* d = pixels + y * stride + x * 4;
            d[0] = char(qBlue(p));
            d[1] = char(qGreen(p));
            d[2] = char(qRed(p));
            d[3] = 0;
        }
    }
    return out;
}

bool CImageFile::save(const QImage& image, const QString& path, QString& error)
{
    // The extension is lowered, so "BMP" also picks BMP.
    const QString extension = QFileInfo(path).suffix().toLower();
    if (extension != QLatin1String("bmp") && extension != QLatin1String("png")) {
        error = QStringLiteral("只能保存为BMP、PNG或SVG图像：%1").arg(path);
        return false;
    }
    QByteArray bytes;
    if (extension == QLatin1String("bmp")) {
        bytes = encodeBmp(image);
    } else {
        // The PNG is encoded in memory, so a failing encoder leaves the file at path untouched.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (!image.save(&buffer, "PNG")) {
            error = QStringLiteral("无法保存图像：%1").arg(path);
            return false;
        }
    }
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves no partial file.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        error = QStringLiteral("无法保存图像“%1”：%2").arg(path, file.errorString());
        return false;
    }
    return true;
}

bool CImageFile::load(const QString& path, QImage& image, QString& error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || QFileInfo(path).isDir()) {
        error = kCannotOpen;
        return false;
    }
    // The size is checked before readAll, so an oversized file is never read into memory.
    if (file.size() > kMaxFileBytes) {
        error = kDamaged;
        return false;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        error = kCannotOpen;
        return false;
    }
    return decode(bytes, image, error);
}

bool CImageFile::decode(const QByteArray& bytes, QImage& image, QString& error)
{
    const ImageFileHeader::Verdict verdict =
        ImageFileHeader::judge(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
    if (verdict == ImageFileHeader::Verdict::NotBmp) {
        error = kNotBmp;
        return false;
    }
    if (verdict == ImageFileHeader::Verdict::Damaged) {
        error = kDamaged;
        return false;
    }
    // Any verdict other than NotBmp, Damaged and Png is read as BMP.
    const bool png = verdict == ImageFileHeader::Verdict::Png;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, png ? "PNG" : "BMP");
    reader.setAllocationLimit(kMaxImageMegabytes);
    QImage decoded = reader.read();
    if (decoded.isNull()) {
        error = kDamaged;
        return false;
    }
    // image changes only on success; after any failure it keeps what it held.
    image = std::move(decoded);
    return true;
}

} // namespace recording
