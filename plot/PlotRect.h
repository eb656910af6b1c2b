#pragma once

#include <QRect>

namespace plot {

// A rectangle in device-independent pixels of the control's client area, with exclusive right and
// bottom edges: width = right - left, height = bottom - top. All layout arithmetic is done on these.
struct PlotRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    constexpr int width() const { return right - left; }
    constexpr int height() const { return bottom - top; }
    constexpr bool contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    constexpr bool isEmpty() const { return right <= left || bottom <= top; }
    constexpr bool operator==(const PlotRect&) const = default;

    QRect toQRect() const { return QRect(left, top, right - left, bottom - top); }
};

} // namespace plot
