#pragma once

// Plays a known two-channel signal into the default output of the private audio server (the null
// sink, whose monitor comes back on the default input): KA1 a sine of amplitude ka1Amplitude,
// CH2 the same frequency shifted by ch2PhaseDegrees with amplitude ch2Amplitude.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QObject>
#include <QProcess>
#include <QString>

#include <cmath>
#include <cstdint>

namespace audiotest {

class SignalPlayer
{
public:
    struct Signal {
        double frequency = 1000.0;
        int ka1Amplitude = 16384;
        int ch2Amplitude = 8192;
        double ch2PhaseDegrees = 90.0;
        int seconds = 40;
    };

    SignalPlayer(const QString& folder, const Signal& s)
        : m_path(QDir(folder).filePath(QStringLiteral("signal.raw")))
    {
        const int rate = 48000;
        QByteArray bytes;
        bytes.resize(qsizetype(rate) * s.seconds * 4);
        auto* out = reinterpret_cast<int16_t*>(bytes.data());
        const double w = 2 * M_PI * s.frequency / rate;
        const double shift = s.ch2PhaseDegrees * M_PI / 180.0;
        for (qsizetype i = 0; i < qsizetype(rate) * s.seconds; ++i) {
            out[2 * i] = int16_t(std::lround(s.ka1Amplitude * std::sin(w * double(i))));
            out[2 * i + 1] = int16_t(std::lround(s.ch2Amplitude * std::sin(w * double(i) + shift)));
        }
        QFile f(m_path);
        if (f.open(QIODevice::WriteOnly))
            f.write(bytes);
    }
    ~SignalPlayer() { stop(); }

    // Plays the signal once; with loop set, again each time it ends.
    bool start(bool loop = false)
    {
        if (loop && !m_looping) {
            m_looping = true;
            QObject::connect(&m_process, &QProcess::finished, &m_process, [this] {
                if (m_looping)
                    play();
            });
        }
        return play();
    }
    void stop()
    {
        m_looping = false;
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

private:
    bool play()
    {
        m_process.start(QStringLiteral("pacat"),
                        {QStringLiteral("--playback"), QStringLiteral("--raw"),
                         QStringLiteral("--format=s16le"), QStringLiteral("--rate=48000"),
                         QStringLiteral("--channels=2"), QStringLiteral("--latency-msec=50"), m_path});
        return m_process.waitForStarted(5000);
    }

    QString m_path;
    QProcess m_process;
    bool m_looping = false;
};

} // namespace audiotest
