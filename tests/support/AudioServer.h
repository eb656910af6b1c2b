#pragma once

// The private audio server of the audio tests (scripts/audio-server): a null sink whose monitor
// comes back as the default input "loopin". A test that plays or captures sound starts with
//
//     KA1_REQUIRE_AUDIO_SERVER();
//
// in the test function or in initTestCase(). When the server is up the test goes on. When it is
// not, the test fails if the test command promised a server (scripts/test exports
// KA1_AUDIO_REQUIRED=1) and is skipped otherwise (a developer running one test by hand without
// `eval "$(scripts/audio-server start)"`). A desktop's own sound server does not count: the tests
// would play into the user's speakers and capture a microphone.
#include <QAudioDevice>
#include <QLatin1String>
#include <QMediaDevices>
#include <QTest>
#include <QtGlobal>

namespace testsupport {

// True when the default input is the private server's "loopin" (its description is "LoopIn").
inline bool privateAudioServerUp()
{
    return QMediaDevices::defaultAudioInput().description() == QLatin1String("LoopIn");
}

// True when the test command started the server for the tests, so a missing one is a failure.
inline bool audioServerRequired()
{
    return qEnvironmentVariableIntValue("KA1_AUDIO_REQUIRED") == 1;
}

} // namespace testsupport

// Fails or skips the calling test function when the private audio server is not up (see above).
#define KA1_REQUIRE_AUDIO_SERVER()                                                                           \
    do {                                                                                                     \
        if (!testsupport::privateAudioServerUp()) {                                                          \
            if (testsupport::audioServerRequired())                                                          \
                QFAIL("the private audio server is not up, though the test command started it "              \
                      "(KA1_AUDIO_REQUIRED=1): no default input \"LoopIn\"");                                \
            QSKIP("no private audio server: run through scripts/test, or eval \"$(scripts/audio-server "     \
                  "start)\" first");                                                                         \
        }                                                                                                    \
    } while (false)
