#pragma once

#include <QString>

namespace platform {

// Result codes of the sound-card layer (0 = success) and their texts for the user.
class CWaveError
{
public:
    enum Code {
        NoError = 0,
        OpenError = 1,
        IOError = 2,
        UnderrunError = 3,
        FatalError = 4, // the server went away or dropped the stream
        NoDevice = 10,
        FormatRefused = 11,
        OutOfMemory = 12,
        NotOpen = 13,
        NoService = 14,  // no audio server to connect to (not running, or gone)
        NoResponse = 15, // the audio server took the connection but does not answer (hung)
        Stalled = 16,    // a running stream stopped moving: no data for a few seconds
    };

    // Empty for NoError.
    static QString Text(int code);
};

} // namespace platform
