#pragma once

#include "instrument/scope/MeasureCommandLine.h"
#include "instrument/scope/engine/CChannelPipeline.h"

#include <QObject>
#include <QTimer>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

namespace usbmodule {
class CUsbLink;
}

namespace scope {

// One run of `KA1 measure --source usb`: the module link with its auto-ranging and channel KA1's
// pipeline at value scale 1, printing a JSON line per block with the readouts and the module's
// rate, range and measured frequency. The result is the process's exit code.
class UsbMeasureSession : public QObject
{
    Q_OBJECT
public:
    UsbMeasureSession(const MeasureCommandLine::Options& options, std::FILE* out, std::FILE* err);
    ~UsbMeasureSession() override;

    int exec();

    // The JSON line of a block (without the newline): the sound-card line's fields for KA1 and
    // "usb":{"rate_Hz":…,"range":…,"freq_Hz":…} (null without a tone).
    static std::string formatBlock(long long block, int rate, int range, std::optional<double> frequency,
                                   const MeasureCommandLine::Options& options,
                                   const CChannelPipeline& pipeline);

private:
    void onBlock(int32_t* samples, int count, int rate, int range);
    void finish(int code, const QString& message = QString());

    MeasureCommandLine::Options m_options;
    std::FILE* m_out;
    std::FILE* m_err;
    std::unique_ptr<usbmodule::CUsbLink> m_link;
    CChannelPipeline m_pipeline;
    QTimer m_timeout;
    long long m_blocks = 0;
    int m_exitCode = -1;
};

} // namespace scope
