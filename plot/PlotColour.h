#pragma once

#include <QColor>
#include <cstdint>

namespace plot {

// Colours are 24-bit RGB values written 0xBBGGRR: red in the low byte, blue in the high byte.
using Colour = std::uint32_t;

constexpr int redOf(Colour c)
{
    return static_cast<int>(c & 0xFFu);
}
constexpr int greenOf(Colour c)
{
    return static_cast<int>((c >> 8) & 0xFFu);
}
constexpr int blueOf(Colour c)
{
    return static_cast<int>((c >> 16) & 0xFFu);
}

// Components are truncated to a byte (values above 255 keep their low byte, as a byte cast would).
constexpr Colour makeColour(int r, int g, int b)
{
    return static_cast<Colour>(r & 0xFF) | (static_cast<Colour>(g & 0xFF) << 8) |
           (static_cast<Colour>(b & 0xFF) << 16);
}

inline QColor toQColor(Colour c)
{
    return QColor(redOf(c), greenOf(c), blueOf(c));
}

} // namespace plot
