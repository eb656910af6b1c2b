#pragma once

#include <cstdint>

// The byte protocol of the USB acquisition module: identification, serial settings, command and
// reply bytes, the rate and range tables and the conversion of a reading byte into a sample.
namespace usbmodule {

// The module's USB identity; the port of the device with both is the module.
constexpr uint16_t kVendorId = 0x16C0;
constexpr uint16_t kProductId = 0x05E1;

// Serial settings: 38400 baud, 8 data bits, no parity, 2 stop bits.
constexpr int kBaudRate = 38400;

// Commands, one byte each. The host always speaks first; every reply triggers the next command.
constexpr uint8_t kCommandBlock = 0xAA; // take and send one data block at the current rate and range
constexpr uint8_t kCommandRate = 0x80;  // OR rate index 0…15: switch to that sample rate
constexpr uint8_t kCommandRange = 0x20; // OR range index 0…8: switch to that input range

// Status replies (fewer than kDataBlockMinBytes bytes, judged by the first byte).
constexpr uint8_t kReplyAck = 0x55;  // the switch was done
constexpr uint8_t kReplyBusy = 0xFF; // the command stays as it is

// A reply of at least this many bytes is a data block of unsigned 8-bit readings in time order.
constexpr int kDataBlockMinBytes = 1000;
// The most bytes one reply carries; the serial link frames longer bursts as several replies.
constexpr int kMaxReplyBytes = 5000;
// A reply ends after this much silence on the line (ms).
constexpr int kReplySilenceMs = 100;
// The command writer waits at most this long for a byte to leave (ms).
constexpr int kWriteTimeoutMs = 100;

// The oscilloscope shows, and the range control analyses, at most this many samples per block.
constexpr int kBlockSamples = 4096;
constexpr int kSpectrumSize = 4096;  // points of the frequency estimate
constexpr int kSpectrumOrder = 12;   // log2 kSpectrumSize
constexpr int kExtremeSamples = 250; // the swing is taken over the first 250 samples

// Watchdog: a tick every 1500 ms while the exchange runs; ten ticks without a reply end it.
constexpr int kWatchdogIntervalMs = 1500;
constexpr int kWatchdogSilentTicks = 10;

// Module sample rates by rate index (Hz); index 0 is the fastest.
constexpr int kRateCount = 16;
constexpr int32_t kRates[kRateCount] = {50000000, 25000000, 12500000, 10000000, 6250000, 5000000,
                                        2500000,  1000000,  625000,   500000,   250000,  125000,
                                        62500,    50000,    25000,    10000};

// Input ranges by range index: the factor that turns a reading into input units, as an exact
// ratio (100, 50, 20, 10, 5, 2, 1, 0.5, 0.2). Index 8 is the most sensitive range.
constexpr int kRangeCount = 9;
struct RangeFactor {
    int32_t numerator;
    int32_t denominator;
};
constexpr RangeFactor kRangeFactors[kRangeCount] = {{100, 1}, {50, 1}, {20, 1}, {10, 1}, {5, 1},
                                                    {2, 1},   {1, 1},  {1, 2},  {1, 5}};

// The largest magnitude a sample reaches: a full reading (1000) on the widest range.
constexpr int32_t kSampleLimit = 1000 * kRangeFactors[0].numerator / kRangeFactors[0].denominator;

// The factors as numbers with a tenth entry 0.1, used only to predict the swing one range beyond
// the most sensitive one, and their reciprocals.
constexpr double kRangeGain[kRangeCount + 1] = {100, 50, 20, 10, 5, 2, 1, 0.5, 0.2, 0.1};
constexpr double kRangeInverse[kRangeCount + 1] = {0.01, 0.02, 0.05, 0.1, 0.2, 0.5, 1, 2, 5, 10};

// A reading byte as a sample in input units: trunc((trunc(b × 1000 ÷ 128) − 1000) × factor),
// so 128 is 0, 0 is −1000 and 255 is 992 times the factor. rangeIndex must be 0…8.
constexpr int32_t ConvertSample(uint8_t byte, int rangeIndex)
{
    const int32_t reading = int32_t(byte) * 1000 / 128 - 1000;
    const RangeFactor f = kRangeFactors[rangeIndex];
    return reading * f.numerator / f.denominator; // integer division truncates toward zero
}

constexpr uint8_t RateCommand(int rateIndex)
{
    return uint8_t(kCommandRate | (rateIndex & 0x0F));
}
constexpr uint8_t RangeCommand(int rangeIndex)
{
    return uint8_t(kCommandRange | (rangeIndex & 0x0F));
}

} // namespace usbmodule
