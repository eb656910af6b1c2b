#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace platform {

// Conversion between Unicode and code page 936 (GBK), the encoding of every text the programs write
// into or read from files: labels, property files, exported coefficient text, filter names.
// Paths and terminal messages are never converted: they stay UTF-8.
//
// The strict forms refuse input that does not convert exactly and say where: bytes that are not
// valid GBK (a lead byte without its trail byte, bytes outside the code page) or characters GBK cannot
// represent. The lenient forms are for display of untrusted text: invalid bytes become U+FFFD,
// unrepresentable characters become '?'.
class GbkText
{
public:
    // False when the platform's converters know no GBK (then every strict call fails).
    static bool isAvailable();

    // GBK bytes to text. On invalid bytes returns false, leaves `text` empty and puts a message
    // naming the byte offset into `error`.
    static bool decode(QByteArrayView bytes, QString& text, QString* error = nullptr);
    // Text to GBK bytes. On a character GBK cannot represent returns false, leaves `bytes` empty and
    // puts a message naming the character and its position into `error`.
    static bool encode(QStringView text, QByteArray& bytes, QString* error = nullptr);

    static QString decodeLenient(QByteArrayView bytes);
    static QByteArray encodeLenient(QStringView text);

private:
    static qsizetype firstInvalidByte(QByteArrayView bytes);
    static qsizetype firstUnencodableChar(QStringView text);
};

} // namespace platform
