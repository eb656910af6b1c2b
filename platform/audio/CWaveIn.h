#pragma once

#include "platform/audio/CCaptureBackend.h"
#include "platform/audio/CWaveDevice.h"
#include "platform/audio/CWaveFormat.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace platform {

// The capture device: records 16-bit stereo in blocks of bufferBytes bytes, splits each block into
// two arrays of 32-bit samples (left = channel KA1, right = channel CH2) and hands them to its owner
// on the owner's thread, KA1 first, then CH2.
//
// Hand-off: the capture thread posts the block to the owner's thread and waits until the owner has
// consumed it, so the arrays are reused without copying. The device lock is never held while the
// capture thread waits, and every stop sets `stopping` and wakes that wait before it joins the
// capture thread, so the user-interface thread never waits for a thread that waits for it.
// Guarantees: blocks are delivered whole and in order; nothing is delivered once stopping is set;
// a channel started while a block waits for the owner joins with the next block (the waiting one
// was split without it); a stop always succeeds.
//
// Every method but the back end's callbacks is called on the owner's thread.
class CWaveIn
{
public:
    struct Handlers {
        // A block of one channel: count samples, valid (and changeable) only during the call.
        std::function<void(int32_t* samples, int count)> left;
        std::function<void(int32_t* samples, int count)> right;
        // Capture ended on its own (audio service gone, device removed): a CWaveError code.
        std::function<void(int code)> lost;
    };

    // owner: the object on whose thread the handlers run (the oscilloscope view). backend: the audio
    // service; the sound server's (CPulseCaptureBackend) when null.
    CWaveIn(QObject* owner, Handlers handlers, std::unique_ptr<CCaptureBackend> backend = nullptr);
    ~CWaveIn();
    CWaveIn(const CWaveIn&) = delete;
    CWaveIn& operator=(const CWaveIn&) = delete;

    void SetFormat(const CWaveFormat& format);
    const CWaveFormat& Format() const { return m_format; }
    void SetDevice(const CWaveDevice& device) { m_device = device; }
    const CWaveDevice& Device() const { return m_device; }

    bool OpenDevice();
    bool StopDevice();
    bool StartCapture(int bufferBytes);
    bool CloseDevice();
    // Start delivery of one channel, opening and starting the device when no channel is active.
    // False when the device cannot be opened or started (GetErrorText tells why) or memory runs out.
    bool StartLeft(int bufferBytes);
    bool StartRight(int bufferBytes);
    // Stop delivery of one channel; the device closes when the other channel is not active either.
    void StopLeft();
    void StopRight();

    QString GetErrorText() const;
    int LastResult() const { return m_result; }

    bool IsOpen() const;
    bool IsStopping() const;
    bool IsLeftActive() const;
    bool IsRightActive() const;
    int BufferBytes() const;

    // Blocks handed to the owner since construction (both channels of one block count once).
    uint64_t DeliveredBlocks() const;

    // Splits bytesRecorded bytes of 16-bit stereo into the left and right arrays (either may be
    // null), at most the array's size each; returns the frame count. Other formats give 0.
    static int SplitBlock(const char* data, int bytesRecorded, const CWaveFormat& format, int32_t* left,
                          int leftSize, int32_t* right, int rightSize);

private:
    struct Shared;

    bool startChannel(bool left, int bufferBytes);
    void stopChannel(bool left);
    void onCaptured(const char* data, int64_t bytes);
    static void bufferDone(const std::shared_ptr<Shared>& shared, const char* data, int bytesRecorded);
    static void handOff(const std::shared_ptr<Shared>& shared, uint64_t sequence, int count);

    std::shared_ptr<Shared> m_shared;
    std::unique_ptr<CCaptureBackend> m_backend;
    CWaveFormat m_format;
    CWaveDevice m_device;
    int m_result = 0;
    // The block being filled; touched by the capture thread only while capturing.
    std::vector<char> m_buffer;
    int m_filled = 0;
};

} // namespace platform
