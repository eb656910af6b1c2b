#pragma once

#include <array>

// Values and texts the three design dialogs share.
namespace designer::defaults {

inline constexpr int kSampleRate = 48000;   // Hz
inline constexpr int kStopAttenuation = 15; // dB, "阻带最小衰减"
inline constexpr int kPassAttenuation = 3;  // dB, "通带最大衰减"

struct BandEdges {
    int f1, f2, f3, f4; // Hz
};

// Band edges of a new design per zero-based band type.
constexpr BandEdges bandEdges(int type)
{
    switch (type) {
    case 2:
        return {12000, 15000, 9000, 18000};
    case 3:
        return {9000, 15000, 6000, 18000};
    default:
        return {6000, 0, 18000, 0};
    }
}

inline constexpr std::array<const char*, 4> kBandTypeNames = {"低通", "高通", "带通", "带阻"};

// Labels of the f1 … f4 rows per zero-based band type (f2 and f4 rows hidden for lowpass and highpass).
inline constexpr std::array<std::array<const char*, 4>, 4> kEdgeLabels = {{
    {"通带截止频率", "", "阻带截止频率", ""},
    {"阻带下限频率", "", "通带上限频率", ""},
    {"带通下限频率", "带通上限频率", "下阻带截止频率", "上阻带截止频率"},
    {"阻带下限频率", "阻带上限频率", "下通带截止频率", "上通带截止频率"},
}};

constexpr bool hasUpperEdges(int type)
{
    return type == 2 || type == 3;
}

} // namespace designer::defaults
