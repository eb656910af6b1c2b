#pragma once

#include "platform/audio/CAudioEndpoint.h"

#include <vector>

namespace platform {

// The sound server's devices of one direction, asked afresh at every call over a connection of its
// own (CPulseClient), so a server that came back or a device plugged in since is seen. Monitors of
// outputs are not listed as inputs. A call takes at most CPulseClient::kAnswerTimeout, also when
// the server does not answer; call it on the user-interface thread only where that is acceptable
// (before a start, which waits as long).
class CAudioDevices
{
public:
    enum Direction { Input, Output };

    // Fills devices in the server's order (the default marked); returns a CWaveError code:
    // NoError, NoService, NoResponse or OpenError (devices is then empty).
    static int list(Direction direction, std::vector<CAudioEndpoint>& devices);
};

} // namespace platform
