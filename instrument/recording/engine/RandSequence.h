#pragma once

#include <cstdint>

namespace recording {

// The C runtime's classic rand() sequence: state × 214013 + 2531011, bits 16…30 of the state
// (0…32767), starting from seed 1. Each Ctempfile keeps its own, so a window's thinning is repeatable.
class RandSequence
{
public:
    explicit RandSequence(uint32_t seed = 1) : m_state(seed) {}
    int next()
    {
        m_state = m_state * 214013u + 2531011u;
        return int((m_state >> 16) & 0x7FFF);
    }

private:
    uint32_t m_state;
};

} // namespace recording
