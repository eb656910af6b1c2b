#pragma once

#include "instrument/scope/engine/ValueScale.h"

#include <cstdint>
#include <string>
#include <vector>

namespace scope {

// The samples of a span as a CSV table for reports and scripts: the header "t_s,KA1_mV,CH2_mV"
// (a column per channel given, in their order), then one row per sample with its time in seconds
// (the sample's index in the block, counted from firstIndex, over the rate) and each channel's
// value in mV. A channel with fewer samples than the longest leaves its later cells empty.
// Numbers are written as printf writes them in the C locale, whatever the user's locale.
class TraceTable
{
public:
    struct Channel {
        std::string name; // "KA1", "CH2": the column is NAME_mV
        const int32_t* samples = nullptr;
        int count = 0;
        ValueScale scale; // what a sample value stands for (mV)
    };

    // sampleRate in Hz; firstIndex: the index of the first sample given within its block or record.
    TraceTable(int sampleRate, int64_t firstIndex = 0);

    void addChannel(const Channel& channel) { m_channels.push_back(channel); }
    // Rows below the header: the longest channel's count.
    int rows() const;
    std::string csv() const;

    // A sample's value in mV at its channel's value scale: the one conversion of every export.
    static double milliVolts(int32_t sample, const ValueScale& scale);

private:
    int m_rate;
    int64_t m_first;
    std::vector<Channel> m_channels;
};

} // namespace scope
