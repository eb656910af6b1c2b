/*
 * Collects fields into a top-level JSON object and into named sub-objects. Readouts are either
 * rounded or replaced by null with a note on why. toJson merges the sub-objects under their names,
 * joins the notes into "error" and writes the result as compact JSON.
 */
#include "instrument/scope/MeasureLine.h"

#include <QJsonDocument>
#include <QJsonValue>

#include <cmath>

namespace scope {

QJsonObject& MeasureLine::target(const QString& object)
{
    // operator[] creates an empty sub-object on first use, so writing a field under a new name is
    // enough to add that object.
    return object.isEmpty() ? m_line : m_objects[object];
}

void MeasureLine::setInteger(const QString& object, const QString& key, qint64 value)
{
    target(object).insert(key, value);
}

void MeasureLine::setText(const QString& object, const QString& key, const QString& value)
{
    target(object).insert(key, value);
}

void MeasureLine::setReadout(const QString& object, const QString& key, std::optional<double> value,
                             int decimals, const QString& missing)
{
    const QString name = object.isEmpty() ? key : object + QLatin1Char('.') + key;
    if (!value || !std::isfinite(*value)) {
        target(object).insert(key, QJsonValue(QJsonValue::Null));
        m_errors << name + QStringLiteral(": ") + (value ? QStringLiteral("not a finite number") : missing);
        return;
    }
    // For example, decimals 2 and value 1.23456 give scale 100, round(123.456) = 123, and 123 /
    // 100 = 1.23.
    const double scale = std::pow(10.0, decimals);
    const double rounded = std::round(*value * scale) / scale + 0.0; // + 0.0: no "-0"
    // Rounding a value near the largest double may overflow: keep it as it was then.
    target(object).insert(key, std::isfinite(rounded) ? rounded : *value);
}

QByteArray MeasureLine::toJson() const
{
    QJsonObject line = m_line;
    // A sub-object whose name equals a top-level key replaces that key's value.
    for (const auto& [name, object] : m_objects)
        line.insert(name, object);
    if (!m_errors.isEmpty())
        line.insert(QStringLiteral("error"), m_errors.join(QStringLiteral("; ")));
    return QJsonDocument(line).toJson(QJsonDocument::Compact);
}

} // namespace scope
