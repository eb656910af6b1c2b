#pragma once

// The main function of a Qt test that plays or captures through Qt Multimedia: what QTEST_MAIN and
// QTEST_GUILESS_MAIN do, but once the test object and the application are gone the process ends
// through platform::AudioProcessExit, because the exit handlers of Qt Multimedia's PulseAudio
// engine crash now and then (a test that passed would be reported as crashed).
#include "platform/audio/AudioProcessExit.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTest>

#define KA1_AUDIO_TEST_MAIN_WITH(Application, TestObject)                                                    \
    int main(int argc, char* argv[])                                                                         \
    {                                                                                                        \
        const int status = [&] {                                                                             \
            Application app(argc, argv);                                                                     \
            QCoreApplication::setAttribute(Qt::AA_Use96Dpi, true);                                           \
            TestObject test;                                                                                 \
            QTEST_SET_MAIN_SOURCE_PATH                                                                       \
            return QTest::qExec(&test, argc, argv);                                                          \
        }();                                                                                                 \
        platform::AudioProcessExit::end(status);                                                             \
    }

#define KA1_AUDIO_TEST_MAIN(TestObject) KA1_AUDIO_TEST_MAIN_WITH(QApplication, TestObject)
#define KA1_AUDIO_TEST_GUILESS_MAIN(TestObject) KA1_AUDIO_TEST_MAIN_WITH(QCoreApplication, TestObject)
