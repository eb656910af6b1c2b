#include "platform/core/GbkText.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace platform {

namespace {

// QStringConverter::encodingForName() does not know "GBK"; the constructors that take a name reach
// the ICU converter.
constexpr const char* kCodecName = "GBK";

} // namespace

bool GbkText::isAvailable()
{
    return QStringDecoder(kCodecName).isValid() && QStringEncoder(kCodecName).isValid();
}

bool GbkText::decode(QByteArrayView bytes, QString& text, QString* error)
{
    text.clear();
    QStringDecoder decoder(kCodecName, QStringConverter::Flag::Stateless);
    if (!decoder.isValid()) {
        if (error)
            *error = QStringLiteral("系统不支持 GBK 编码");
        return false;
    }
    QString decoded = decoder.decode(bytes);
    if (decoder.hasError()) {
        if (error) {
            const qsizetype at = firstInvalidByte(bytes);
            *error = QStringLiteral("第 %1 字节起的数据不是有效的 GBK 文本 (0x%2)")
                         .arg(at)
                         .arg(at < bytes.size() ? quint8(bytes[at]) : 0, 2, 16, QLatin1Char('0'));
        }
        return false;
    }
    text = std::move(decoded);
    return true;
}

bool GbkText::encode(QStringView text, QByteArray& bytes, QString* error)
{
    bytes.clear();
    QStringEncoder encoder(kCodecName, QStringConverter::Flag::Stateless);
    if (!encoder.isValid()) {
        if (error)
            *error = QStringLiteral("系统不支持 GBK 编码");
        return false;
    }
    QByteArray encoded = encoder.encode(text);
    if (encoder.hasError()) {
        if (error) {
            const qsizetype at = firstUnencodableChar(text);
            const QString ch =
                at < text.size() ? text.mid(at, text[at].isHighSurrogate() ? 2 : 1).toString() : QString();
            *error = QStringLiteral("第 %1 个字符“%2”无法用 GBK 编码表示").arg(at + 1).arg(ch);
        }
        return false;
    }
    bytes = std::move(encoded);
    return true;
}

QString GbkText::decodeLenient(QByteArrayView bytes)
{
    QStringDecoder decoder(kCodecName, QStringConverter::Flag::Stateless);
    if (!decoder.isValid())
        return QString::fromLatin1(bytes.data(), bytes.size());
    return decoder.decode(bytes);
}

QByteArray GbkText::encodeLenient(QStringView text)
{
    QStringEncoder encoder(kCodecName, QStringConverter::Flag::Stateless);
    if (!encoder.isValid())
        return text.toLatin1();
    return encoder.encode(text);
}

// Only called after a failed conversion: grows the prefix until the decoder reports an error, so the
// cost stays with bad input. The prefix is decoded stateless, so a lead byte cut off at the end of a
// prefix counts as an error at that byte, as it should.
qsizetype GbkText::firstInvalidByte(QByteArrayView bytes)
{
    qsizetype good = 0;
    qsizetype i = 0;
    while (i < bytes.size()) {
        // A GBK character is one byte below 0x80, otherwise two.
        const qsizetype len = quint8(bytes[i]) < 0x80 ? 1 : 2;
        if (i + len > bytes.size())
            return i;
        QStringDecoder decoder(kCodecName, QStringConverter::Flag::Stateless);
        // decode() converts lazily: the result must be taken for the error flag to be set.
        const QString part = decoder.decode(bytes.sliced(i, len));
        if (decoder.hasError()) {
            // A single byte 0x80..0xff may still be a valid one-byte character of the code page.
            QStringDecoder single(kCodecName, QStringConverter::Flag::Stateless);
            const QString one = single.decode(bytes.sliced(i, 1));
            if (len == 2 && !single.hasError()) {
                good = ++i;
                continue;
            }
            return i;
        }
        i += len;
        good = i;
    }
    return good;
}

qsizetype GbkText::firstUnencodableChar(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype len = (text[i].isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
        QStringEncoder encoder(kCodecName, QStringConverter::Flag::Stateless);
        const QByteArray part = encoder.encode(text.sliced(i, len));
        if (encoder.hasError())
            return i;
        i += len;
    }
    return text.size();
}

} // namespace platform
