#pragma once

#include "instrument/scope/CChannelSource.h"
#include "platform/audio/CWaveDevice.h"
#include "platform/audio/CWaveFormat.h"
#include "platform/audio/CWaveIn.h"
#include "platform/audio/CWaveOut.h"

#include <QByteArray>
#include <QObject>

#include <functional>
#include <memory>

namespace platform {
class CCaptureBackend;
}

namespace scope {

// The sound card's line input as the oscilloscope's source: 16-bit stereo captured in blocks of
// 32768 bytes (8192 frames; KA1 left, CH2 right) through platform::CWaveIn, at the rate chosen in
// the settings pane, from the chosen input device.
class CSoundCardSource : public QObject, public CChannelSource
{
    Q_OBJECT
public:
    static constexpr int kCaptureBytes = 32768; // one block: 8192 frames of 16-bit stereo
    static constexpr int kFullScale = 1000;     // mV for a sample value of 32767

    // Whether the device can capture a format (CWaveDevice::QueryInputFormat by default).
    using FormatQuery = std::function<bool(const platform::CWaveFormat&, const platform::CWaveDevice&)>;
    // Whether an input device is listed: the one with this id, or (empty id) any default input.
    using DevicePresence = std::function<bool(const QByteArray& id)>;

    // backend: the audio service (the sound server's when null; tests pass a fake).
    explicit CSoundCardSource(std::unique_ptr<platform::CCaptureBackend> backend = nullptr,
                              QObject* parent = nullptr);
    ~CSoundCardSource() override;

    int kind() const override { return 0; }
    // Sets up the capture format: the chosen device while it is listed, else the system's default
    // input (with a note); no input at all or a refused format fails.
    bool prepare() override;
    SourceFormat format() const override;
    bool startChannel(Channel c) override;
    void stopChannel(Channel c) override;
    bool isDelivering(Channel c) const override;
    QString errorText() const override { return m_error; }

    // A new rate or device: stored, and while the sound card is set up capture restarts with it,
    // each channel that was delivering with a whole block. False: set-up or restart failed
    // (errorText() says why) and no channel delivers any more.
    bool setSampleRate(int rate);
    bool setInputDevice(const QByteArray& id);
    int sampleRate() const { return m_sampleRate; }
    // The chosen input device's id; empty: the system's default.
    const QByteArray& inputDevice() const { return m_chosenId; }
    bool isReady() const { return m_ready; }
    const platform::CWaveIn& capture() const { return *m_capture; }

    void setFormatQuery(FormatQuery query) { m_formatQuery = std::move(query); }
    void setDevicePresence(DevicePresence presence) { m_presence = std::move(presence); }

private:
    bool restart();
    // NoError when the input with this id (empty: a default input) is listed, else a CWaveError
    // code saying why not (no such device, no audio server, one that does not answer).
    int lookUp(const QByteArray& id) const;
    void note(const QString& text);

    std::unique_ptr<platform::CWaveIn> m_capture;
    platform::CWaveOut m_output;
    platform::CWaveFormat m_format;
    FormatQuery m_formatQuery;
    DevicePresence m_presence;
    QByteArray m_chosenId;
    QByteArray m_missingNoted; // the chosen device whose absence the user was told about
    QString m_error;
    int m_sampleRate = 48000;
    bool m_ready = false;
};

} // namespace scope
