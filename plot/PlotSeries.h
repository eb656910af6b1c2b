#pragma once

#include "plot/PlotColour.h"

#include <QString>
#include <cstdint>
#include <vector>

namespace plot {

// One named series of integer samples, owned by the plot.
struct PlotSeries {
    QString name; // unique key, compared without regard to letter case
    Colour colour = 0x00FFFF;
    float weight = 1.0f; // kept, not used in painting
    int penStyle = 0;    // 0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot
    int penWidth = 0;    // 0 draws one pixel wide
    // < 0: scaled by the left axis; > 0: by the right axis; 0: poles and zeros (pole-zero mode), laid out as
    // [poles P, zeros Z, P pairs (re, im) of poles, Z pairs of zeros], each coordinate scaled by the divisor.
    std::int8_t axis = -1;
    std::vector<std::int32_t> values;
    // Pole-zero series only: [n1, n2, n1 pairs with im >= 0 sorted by re, n2 pairs with im <= 0 sorted by
    // re].
    std::vector<std::int32_t> sorted;
    int count = 0;
    bool visible = true;
    // Oscilloscope screen only: the frozen copy shown while hold is on (empty when hold was not enabled
    // when the channel was added) and the number of values last supplied (used in record view).
    std::vector<std::int32_t> frozen;
    int validCount = 0;
    // Oscilloscope screen only: the channel's factor on top of the look's value scale.
    double valueScale = 1.0;
};

} // namespace plot
