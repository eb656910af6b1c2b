#pragma once

#include <QString>

namespace platform {

// Result codes of the sound-card layer (0 = success) and their texts for the user. Codes 1 to 4
// are those of Qt Multimedia's QAudio::Error.
class CWaveError
{
public:
    enum Code {
        NoError = 0,
        OpenError = 1,
        IOError = 2,
        UnderrunError = 3,
        FatalError = 4,
        NoDevice = 10,
        FormatRefused = 11,
        OutOfMemory = 12,
        NotOpen = 13,
    };

    // Empty for NoError.
    static QString Text(int code);
};

} // namespace platform
