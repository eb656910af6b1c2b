/*
 * Finds where a block's trigger edge begins and shifts the block left by that offset into a
 * display buffer, zero-filling the tail the shift empties.
 */
#include "instrument/scope/engine/CTrigger.h"

#include <algorithm>

namespace scope {

int CTrigger::FindOffset(const int32_t* x, int n, int mode, int32_t level)
{
    if (n <= 2 || (mode != Rising && mode != Falling))
        return 0;
    for (int i = 0; i < n - 2; ++i) {
        if (mode == Rising) {
            if (x[i] < level && x[i + 1] >= level && x[i + 2] > level)
                return i;
        } else if (x[i] > level && x[i + 1] <= level && x[i + 2] < level) {
            return i;
        }
    }
    return n - 2;
}

void CTrigger::CopyShifted(const int32_t* x, int n, int offset, int32_t* display)
{
    if (n <= 0)
        return;
    offset = std::clamp(offset, 0, n);
    std::copy(x + offset, x + n, display);
    // With n = 8 and offset 3, display[0..4] receives x[3..7] and display[5..7] becomes 0.
    std::fill(display + (n - offset), display + n, 0);
}

} // namespace scope
