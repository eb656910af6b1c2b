/*
 * Keeps each channel's calibration in the program's settings, under a key built from a device name
 * and the channel. deviceName() turns a source kind and input id into that name. key()
 * percent-encodes the name into one settings group. load() and save() read and write the full
 * scale and the probe through AppSettings.
 */
#include "instrument/scope/CCalibrationStore.h"

#include "platform/core/AppSettings.h"

#include <QUrl>

namespace scope {

namespace {

constexpr const char* kFullScale = "FullScale";
constexpr const char* kProbe = "Probe";

} // namespace

QString CCalibrationStore::deviceName(int sourceKind, const QByteArray& inputId)
{
    switch (sourceKind) {
    case 1:
        return QStringLiteral("usb");
    case 2:
        return QStringLiteral("demo");
    default:
        // An empty id means the system's default input, which gets a fixed name.
        return inputId.isEmpty() ? QStringLiteral("soundcard-default")
                                 : QStringLiteral("soundcard-") + QString::fromUtf8(inputId);
    }
}

QString CCalibrationStore::key(const QString& device, int channel, const char* item)
{
    // Percent-encoded: a device id may hold the settings' group separators ('/', '\').
    const QString group = QString::fromLatin1(QUrl::toPercentEncoding(device, "-_.", "/\\"));
    // For example, the device "soundcard-a/b" becomes the group "soundcard-a%2Fb", so it stays one
    // level deep in the key.
    return QStringLiteral("Scope/Calibration/%1/%2/%3")
        .arg(group, channel == 0 ? QStringLiteral("KA1") : QStringLiteral("CH2"), QString::fromLatin1(item));
}

CChannelCalibration CCalibrationStore::load(const QString& device, int channel)
{
    const platform::AppSettings settings;
    CChannelCalibration c;
    // The allowed bounds are passed to intValue, and whatever it yields, including nothing,
    // becomes the stored full scale.
    c.fullScaleMilliVolts =
        settings.intValue(key(device, channel, kFullScale), CChannelCalibration::kMinFullScale,
                          CChannelCalibration::kMaxFullScale);
    // A probe is taken only when it reads within 1 to 100 and isProbe accepts it; otherwise the
    // default probe stays.
    if (const std::optional<int> probe = settings.intValue(key(device, channel, kProbe), 1, 100);
        probe && CChannelCalibration::isProbe(*probe))
        c.probe = *probe;
    return c;
}

void CCalibrationStore::save(const QString& device, int channel, const CChannelCalibration& calibration)
{
    platform::AppSettings settings;
    // Without a full scale the key is removed, so a later load reads empty again instead of a
    // stale value.
    if (calibration.fullScaleMilliVolts)
        settings.setInt(key(device, channel, kFullScale), *calibration.fullScaleMilliVolts);
    else
        settings.remove(key(device, channel, kFullScale));
    settings.setInt(key(device, channel, kProbe), calibration.probe);
}

} // namespace scope
