#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <map>
#include <optional>

namespace scope {

// One line of `KA1 measure`'s output: a JSON object written by QJsonDocument in its compact form, so
// that numbers read the same in every locale. Fields go into the line itself or into one of its
// objects ("KA1", "CH2", "combined", "usb"). A readout that was not measured or is not a finite
// number is written as null, and the line's "error" names each such readout and why, for example
// "KA1.rms_mV: not a finite number; pf: a channel is silent".
class MeasureLine
{
public:
    // `object` empty: the line itself.
    void setInteger(const QString& object, const QString& key, qint64 value);
    void setText(const QString& object, const QString& key, const QString& value);
    // A readout rounded to `decimals` places; null (and named in "error") when missing or not finite.
    // `missing` says why a value that is not there could not be measured.
    void setReadout(const QString& object, const QString& key, std::optional<double> value, int decimals,
                    const QString& missing);

    // The line without its newline.
    QByteArray toJson() const;

private:
    QJsonObject& target(const QString& object);

    QJsonObject m_line;
    std::map<QString, QJsonObject> m_objects;
    QStringList m_errors;
};

} // namespace scope
