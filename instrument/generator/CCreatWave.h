#pragma once

#include "instrument/generator/engine/CWaveSynthesizer.h"
#include "platform/audio/CPlaybackBackend.h"
#include "platform/audio/CWaveDevice.h"
#include "platform/audio/CWaveFormat.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace generator {

// The function generator's two-channel source on the sound card's output: owns the playback device
// while a channel plays and fills each buffer the device asks for with the next stretch of both
// channels (CWaveSynthesizer), then hands a copy of each channel's final samples to its owner.
//
// Threads: the fills run on the playback back end's thread under the lock, which also guards every
// parameter change, the stopping flag and the phases, so a fill never sees half a change.
// The display blocks are posted to the owner's thread as copies after the lock is released, so the
// fill never waits for the owner. A stop sets `stopping` under the lock and then stops the back end
// without holding it: once a stop returns no fill runs and nothing more is delivered.
//
// Every method is called on the owner's thread.
class CCreatWave
{
public:
    using Channel = CWaveSynthesizer::Channel;

    struct Handlers {
        // The final samples (after the output combination) of one fill for one channel.
        std::function<void(const std::vector<int32_t>& block)> left;
        std::function<void(const std::vector<int32_t>& block)> right;
        // The playback ended on its own (audio service gone, device removed): a CWaveError code.
        std::function<void(int code)> lost;
    };

    // owner: the object on whose thread the handlers run (the generator view). backend: the audio
    // service; the sound server's (CPulsePlaybackBackend) when null.
    CCreatWave(QObject* owner, Handlers handlers,
               std::unique_ptr<platform::CPlaybackBackend> backend = nullptr);
    ~CCreatWave();
    CCreatWave(const CCreatWave&) = delete;
    CCreatWave& operator=(const CCreatWave&) = delete;

    // The output format (16-bit stereo) and device, used when the first channel starts.
    void SetFormat(const platform::CWaveFormat& format);
    const platform::CWaveFormat& Format() const { return m_format; }
    void SetDevice(const platform::CWaveDevice& device) { m_device = device; }
    const platform::CWaveDevice& Device() const { return m_device; }

    // Starts a channel at `frequency` Hz, opening the device with buffers of bufferBytes bytes when
    // no channel plays yet (the length matters only then). Sets the channel's send-once flag. False
    // when the device cannot be opened (GetErrorText tells why); nothing is then marked playing.
    bool StartChannel(Channel which, int32_t frequency, int bufferBytes);
    // Stops a channel; the device closes when the other one is silent too. Always succeeds.
    bool StopChannel(Channel which);

    // Parameter changes, made under the lock: `change` gets the synthesizer's settings.
    void Update(const std::function<void(CWaveSynthesizer&)>& change);
    // A copy of the settings, taken under the lock.
    CWaveSynthesizer Settings() const;
    // Hand the next block of that channel to the owner (then clear).
    void SetSendOnce(Channel which, bool on);
    // Hand every block to the owner (while the oscilloscope is linked to the generator).
    void SetContinuousFeed(bool on);
    bool ContinuousFeed() const;

    bool IsOpen() const;
    bool IsStopping() const;
    bool IsPlaying(Channel which) const;
    int BufferBytes() const;
    QString GetErrorText() const;
    int LastResult() const { return m_result; }

private:
    struct Shared;

    bool open(int bufferBytes);
    bool close();
    static void refill(const std::shared_ptr<Shared>& shared, char* data, int64_t bytes);

    std::shared_ptr<Shared> m_shared;
    std::unique_ptr<platform::CPlaybackBackend> m_backend;
    platform::CWaveFormat m_format;
    platform::CWaveDevice m_device;
    int m_result = 0;
};

} // namespace generator
