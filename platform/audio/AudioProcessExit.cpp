/*
 * Flushes every output stream, then ends the process without running any exit handlers.
 */
#include "platform/audio/AudioProcessExit.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace platform {

void AudioProcessExit::end(int status)
{
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    std::_Exit(status);
}

} // namespace platform
