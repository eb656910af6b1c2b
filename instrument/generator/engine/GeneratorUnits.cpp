#include "instrument/generator/engine/GeneratorUnits.h"

#include <algorithm>

namespace generator {

int32_t GeneratorUnits::amplitude(int32_t peakMv, int32_t calibration)
{
    if (calibration < 1 || peakMv <= 0)
        return 0;
    return int32_t(std::min<uint64_t>(uint64_t(peakMv) * kFullScale / uint64_t(calibration), INT32_MAX));
}

int32_t GeneratorUnits::panePeak(int32_t amplitude, int32_t calibration)
{
    // Rounded up: a peak entered in the pane reads back unchanged, 0 reads 0 and full scale reads
    // the calibration (one above the truncated value would show 1 and calibration + 1 there).
    const int64_t product = int64_t(calibration) * amplitude;
    return int32_t(product >= 0 ? (product + kFullScale - 1) / kFullScale : product / kFullScale);
}

int32_t GeneratorUnits::statusPeak(int32_t amplitude, int32_t calibration)
{
    return int32_t(int64_t(amplitude) * calibration / kFullScale);
}

} // namespace generator
