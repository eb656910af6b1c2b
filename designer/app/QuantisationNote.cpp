/*
 * Builds the user-facing text about a quantised filter from the QuantisedFilter's results. A
 * refusal replaces everything else. For fixed point, the label and summary also report headroom,
 * which is the negated worst-case level. All dB figures pass through one formatter that prints
 * infinities as symbols, folds negative zero into zero and uses a true minus sign.
 */
#include "designer/app/QuantisationNote.h"

#include "dsp/filters/CBasicFilter.h"

#include <QStringList>

#include <cmath>

namespace designer {

namespace {

using NumberType = dsp::QuantisedFilter::NumberType;
using Structure = dsp::QuantisedFilter::Structure;

// Infinite values would otherwise print as "inf", so they get ∞ or −∞ by sign; a NaN fails the
// sign test and also prints as ∞.
QString decibels(double v)
{
    if (!std::isfinite(v))
        return v < 0 ? QStringLiteral("−∞") : QStringLiteral("∞");
    QString text = QString::number(v, 'f', 1);
    // A small negative value such as -0.04 rounds to "-0.0" and is shown as plain "0.0".
    if (text == QLatin1String("-0.0"))
        text = QStringLiteral("0.0");
    // Every ASCII hyphen becomes U+2212, so −3.5 lines up with the typographic minus used for −∞.
    return text.replace(QLatin1Char('-'), QChar(0x2212));
}

} // namespace

QString QuantisationNote::typeName(NumberType type)
{
    switch (type) {
    case NumberType::Q15:
        return QStringLiteral("Q15");
    case NumberType::Q31:
        return QStringLiteral("Q31");
    case NumberType::Float:
        return QStringLiteral("float");
    default:
        return QStringLiteral("double");
    }
}

QString QuantisationNote::headroom(double worstCaseDb)
{
    // Headroom is the room left below full scale: a worst case of −0.1 dB prints "0.1", and +0.3
    // dB prints "−0.3".
    return decibels(-worstCaseDb);
}

QString QuantisationNote::plotLabel(const dsp::QuantisedFilter& q)
{
    // Short: it shares the plot's top line with the title, in views a seventh of the window wide.
    const QString name = typeName(q.type());
    switch (q.refusalKind()) {
    case dsp::QuantisedFilter::Refusal::Unstable:
        return QStringLiteral("%1量化后不稳定！").arg(name);
    case dsp::QuantisedFilter::Refusal::Silent:
        return QStringLiteral("%1量化后输出恒为零！").arg(name);
    case dsp::QuantisedFilter::Refusal::OutOfRange:
        return QStringLiteral("%1量化后系数超出范围！").arg(name);
    case dsp::QuantisedFilter::Refusal::None:
        break;
    }
    // Floating-point types are not scaled, so their label carries only the type name and no
    // headroom.
    if (!q.fixedPoint())
        return QStringLiteral("%1量化").arg(name);
    // The headroom the scaling keeps: of the inner nodes, or of the output when there are none.
    const double worst = q.hasInnerNodes() ? q.innerWorstCaseDb() : q.outputWorstCaseDb();
    return QStringLiteral("%1量化 余量%2 dB").arg(name, headroom(worst));
}

QString QuantisationNote::summary(const dsp::QuantisedFilter& q, const dsp::CBasicFilter& designed)
{
    // A refused type gets only the refusal text and a prompt to pick another type; structure,
    // response and headroom are skipped.
    if (!q.refusal().empty())
        return QString::fromStdString(q.refusal()) + QStringLiteral("\n请选择其他数值类型。");
    QStringList lines;
    switch (q.structure()) {
    case Structure::Taps:
        // Fixed-point taps also report the shift used for full-scale scaling; float and double
        // report only the count.
        lines << (q.fixedPoint() ? QStringLiteral("%1个系数，按满量程缩放（移位 %2）。")
                                       .arg(q.taps().size())
                                       .arg(q.tapShift())
                                 : QStringLiteral("%1个系数。").arg(q.taps().size()));
        break;
    case Structure::Cascade:
        lines << QStringLiteral("%1个二阶节级联：零点与最近的极点配对，增益分配到各节。")
                     .arg(q.sections().size());
        break;
    case Structure::Parallel:
        lines << QStringLiteral("%1个二阶节并联（脉冲响应不变法）。").arg(q.sections().size());
        break;
    case Structure::Analog:
        lines << QStringLiteral("%1个模拟二阶节（s域），仅系数。").arg(q.sections().size());
        break;
    }
    dsp::QuantisedFilter::Comparison c;
    // The response line appears only when compare succeeds and has filled c.
    if (q.compare(designed, c))
        lines << QStringLiteral("通带内与设计相差最多 %1 dB；阻带最高 %2 dB（设计 %3 dB）。")
                     .arg(QString::number(c.passbandDeviationDb, 'f', c.passbandDeviationDb < 0.01 ? 4 : 2),
                          decibels(c.stopbandDb), decibels(c.designedStopbandDb));
    if (q.fixedPoint()) {
        QString room = QStringLiteral("余量（任意满量程输入的最坏情况）：");
        if (q.hasInnerNodes())
            room += QStringLiteral("内部节点 %1 dB%2；")
                        .arg(headroom(q.innerWorstCaseDb()),
                             q.innerWorstCaseDb() <= 0.0 ? QStringLiteral("，不会溢出") : QString());
        room += QStringLiteral("输出 %1 dB").arg(headroom(q.outputWorstCaseDb()));
        // A positive output worst case means the designed filter itself exceeds full scale, so the
        // note adds that it saturates.
        if (q.outputWorstCaseDb() > 0.0)
            room += QStringLiteral("（设计的滤波器本身超出满量程处饱和）");
        room += QStringLiteral("；正弦输入时输出最高 %1 dB。").arg(decibels(q.outputPeakDb()));
        lines << room;
        lines << QStringLiteral("幅频图(dB)同时显示量化后的响应。");
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace designer
