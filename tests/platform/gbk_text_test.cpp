/*
 * Tests a GBK text converter: exact round trips against reference bytes, strict decoding that
 * refuses malformed bytes and reports where, and strict encoding that refuses characters with no
 * GBK form. It also checks that the lenient variants still yield output. The strict calls take an
 * output argument and an error string. On failure the output is emptied, which the tests check by
 * seeding it with stale content.
 */
#include "platform/core/GbkText.h"

#include <gtest/gtest.h>

using platform::GbkText;

namespace {

// Builds raw bytes from ints so that values above 0x7F can be listed without escape strings;
// char() narrows each one.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(char(v));
    return out;
}

TEST(GbkText, ConverterIsAvailable)
{
    // Checked on its own, since every other case needs the converter.
    ASSERT_TRUE(GbkText::isAvailable());
}

struct RoundTripCase {
    const char* name;
    QString text;
    QByteArray gbk;
};

// Gives gtest a readable label for a failing case instead of a dump of its fields.
void PrintTo(const RoundTripCase& c, std::ostream* os)
{
    *os << c.name;
}

class GbkRoundTrip : public ::testing::TestWithParam<RoundTripCase>
{
};

TEST_P(GbkRoundTrip, EncodesToKnownBytesAndBack)
{
    const RoundTripCase& c = GetParam();
    QByteArray encoded;
    QString error;
    ASSERT_TRUE(GbkText::encode(c.text, encoded, &error)) << error.toStdString();
    // The encoded bytes must equal the reference exactly, and decoding them must give back the
    // same text.
    EXPECT_EQ(encoded, c.gbk);
    QString decoded;
    ASSERT_TRUE(GbkText::decode(encoded, decoded, &error)) << error.toStdString();
    EXPECT_EQ(decoded, c.text);
}

// Reference bytes from the code page 936 table.
INSTANTIATE_TEST_SUITE_P(
    Texts, GbkRoundTrip,
    ::testing::Values(RoundTripCase{"Empty", QString(), QByteArray()},
                      RoundTripCase{"Ascii", QStringLiteral("KA1 fs=48000\r\n"),
                                    QByteArray("KA1 fs=48000\r\n")},
                      RoundTripCase{"Chinese", QStringLiteral("数据属性"),
                                    bytes({0xca, 0xfd, 0xbe, 0xdd, 0xca, 0xf4, 0xd0, 0xd4})},
                      RoundTripCase{"Mixed", QStringLiteral("幅频(CH2)"),
                                    bytes({0xb7, 0xf9, 0xc6, 0xb5, '(', 'C', 'H', '2', ')'})},
                      RoundTripCase{"FullWidthPunctuation", QStringLiteral("失败！"),
                                    bytes({0xca, 0xa7, 0xb0, 0xdc, 0xa3, 0xa1})}),
    [](const ::testing::TestParamInfo<RoundTripCase>& info) { return std::string(info.param.name); });

struct InvalidCase {
    const char* name;
    QByteArray gbk;
    // Counted from zero: in LeadByteCutOffAtEnd the bad byte follows 'a' and 'b', so it is 2.
    int offset; // first bad byte
};

void PrintTo(const InvalidCase& c, std::ostream* os)
{
    *os << c.name;
}

class GbkInvalid : public ::testing::TestWithParam<InvalidCase>
{
};

TEST_P(GbkInvalid, RefusesAndNamesTheOffset)
{
    const InvalidCase& c = GetParam();
    // Seeded with text so the test can see that a refusal clears the output.
    QString text = QStringLiteral("stale");
    QString error;
    EXPECT_FALSE(GbkText::decode(c.gbk, text, &error));
    EXPECT_TRUE(text.isEmpty());
    EXPECT_TRUE(error.contains(QStringLiteral("第 %1 字节").arg(c.offset))) << error.toStdString();
    // The lenient form still gives the valid part to show.
    EXPECT_FALSE(GbkText::decodeLenient(c.gbk).isEmpty());
}

// In each row the reported offset is the lead byte that starts the broken pair, so a lead byte
// followed by a newline reports 0, not 1.
INSTANTIATE_TEST_SUITE_P(
    Bytes, GbkInvalid,
    ::testing::Values(InvalidCase{"LeadByteCutOffAtEnd", bytes({'a', 'b', 0xca}), 2},
                      InvalidCase{"LeadByteWithBadTrail", bytes({0xca, 0xfd, 0xbe, 0x20, 'x'}), 2},
                      InvalidCase{"TrailByte7F", bytes({'o', 'k', 0x81, 0x7f, 'x'}), 2},
                      InvalidCase{"LeadByteBeforeNewline", bytes({0xb7, '\n'}), 0}),
    [](const ::testing::TestParamInfo<InvalidCase>& info) { return std::string(info.param.name); });

TEST(GbkText, RefusesCharactersOutsideTheCodePage)
{
    // Seeded as in the decode test, to show that a refused encoding empties the output.
    QByteArray out = "stale";
    QString error;
    // U+1F600 (an emoji) and U+0E01 (Thai) have no GBK form.
    EXPECT_FALSE(GbkText::encode(QStringLiteral("滤波\U0001F600"), out, &error));
    EXPECT_TRUE(out.isEmpty());
    // Characters are counted from one here: the emoji follows two Chinese characters, so it is the
    // third.
    EXPECT_TRUE(error.contains(QStringLiteral("第 3 个字符"))) << error.toStdString();
    EXPECT_FALSE(GbkText::encode(QStringLiteral("a\u0E01"), out, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("第 2 个字符"))) << error.toStdString();
    // Lenient encoding still returns bytes for the part that can be encoded.
    EXPECT_FALSE(GbkText::encodeLenient(QStringLiteral("a\u0E01")).isEmpty());
}

} // namespace
