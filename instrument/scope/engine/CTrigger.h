#pragma once

#include <cstdint>

namespace scope {

// Trigger search and the shift of a block into a channel's display buffer. Samples are in sample
// units (16-bit values widened to 32 bits for the sound card), the level too.
class CTrigger
{
public:
    enum Mode { Rising = 0, Falling = 1, None = 2 };

    // Offset of the trigger edge in x[0..n-1]:
    //  rising:  the first i < n−2 with x[i] < L, x[i+1] ≥ L, x[i+2] > L;
    //  falling: the first i < n−2 with x[i] > L, x[i+1] ≤ L, x[i+2] < L (equality only in the middle);
    //  none:    0.
    // No edge gives n − 2; n ≤ 2 gives 0. Any other mode counts as none.
    static int FindOffset(const int32_t* x, int n, int mode, int32_t level);

    // display[0..n-offset-1] = x[offset..n-1], display[n-offset..n-1] = 0. offset is clamped to 0..n.
    static void CopyShifted(const int32_t* x, int n, int offset, int32_t* display);
};

} // namespace scope
