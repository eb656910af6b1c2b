#pragma once

namespace platform {

// Ends a program that used Qt Multimedia once it has closed and destroyed everything of its own.
//
// Qt Multimedia keeps its PulseAudio engine in a global object that the C++ exit handlers destroy.
// Stopping the engine's main loop there races the loop's own thread, which now and then dies in
// the middle of a poll (about one run in a hundred or two), so a program that has written all its
// output and closed all its files would still end with a segmentation fault. After flushing the
// standard streams the process ends without running the libraries' exit handlers.
class AudioProcessExit
{
public:
    [[noreturn]] static void end(int status);
};

} // namespace platform
