/*
 * Shows a filter's poles and zeros. drawFilter records the filter's length and root scale, marks
 * the plot as computing and hands a clone to a CRootWorker. The worker's finished signal reaches
 * showRoots only when its generation is the latest one submitted. showRoots packs the counts and
 * scaled coordinates into one series and sizes the plotted square from the largest real and
 * imaginary extents. waitForRoots lets a caller block, still processing events, until that result
 * has been shown.
 */
#include "designer/app/ClingjidianView.h"

#include "dsp/filters/CBasicFilter.h"
#include "plot/CPfxPlot.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace designer {

ClingjidianView::ClingjidianView(QWidget* parent)
    : CResponseView(ViewKind::Lingjidian, parent), m_worker(new CRootWorker(this))
{
    setupPlot(QStringLiteral("零极点分布图"), QString(), QString(), 1000000, 'f', 2);
    m_plot->setPoleZeroMode(true);
    connect(m_worker, &CRootWorker::finished, this,
            [this](const std::shared_ptr<const CRootWorker::Result>& result) {
                // The worker already drops stale jobs; this check ties what is shown to this
                // view's own latest submit.
                if (result->generation == m_generation)
                    showRoots(*result);
            });
}

void ClingjidianView::drawFilter(const dsp::CBasicFilter& filter)
{
    m_length = filter.GetLength();
    // A scale below 1 is raised to 1, so toInteger never multiplies coordinates by zero or a
    // negative factor.
    m_scale = std::max(filter.GetRootScale(), 1);
    m_plot->RemoveAllSeries();
    m_plot->leftAxis().divisor = m_scale;
    m_plot->SetInfoTextCenter(QString::fromUtf8(kComputingText));
    m_waiting = true;
    // The clone gives the worker its own copy, so the caller's filter is read only during this
    // call.
    m_generation = m_worker->submit(filter.Clone());
}

bool ClingjidianView::waitForRoots(int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    // Polls in 20 ms slices so that processEvents can deliver the finished signal; showRoots
    // clearing m_waiting is what ends the loop.
    while (m_waiting && !deadline.hasExpired()) {
        m_worker->waitIdle(20);
        QCoreApplication::processEvents();
    }
    return !m_waiting;
}

std::int64_t ClingjidianView::squareExtent(std::int64_t largest, int scale)
{
    // Digital scales, and extents of 0 or 1, pass through unchanged.
    if (scale != 1 || largest <= 1)
        return largest;
    std::int64_t decade = 1;
    while (decade <= largest / 10)
        decade *= 10;
    // decade <= largest < 10·decade
    for (const std::int64_t tenths : {10, 20, 25, 50, 100}) {
        const std::int64_t candidate = decade * tenths / 10;
        if (candidate >= largest)
            return candidate;
    }
    return 10 * decade;
}

void ClingjidianView::showRoots(const CRootWorker::Result& result)
{
    m_waiting = false;
    // Counts are capped at the filter's length or order; a failed search shows no roots of
    // that kind.
    const int cap = std::max(m_length, 0);
    // Example: a pole count of 5 with a length of 3 shows 3 poles, and a count of -1 from a failed
    // search shows 0; the count is also bounded by the vector's size.
    const int poles =
        std::clamp(result.poleCount, 0, std::min<int>(cap, static_cast<int>(result.poleRe.size())));
    const int zeros =
        std::clamp(result.zeroCount, 0, std::min<int>(cap, static_cast<int>(result.zeroRe.size())));

    std::vector<std::int32_t> values;
    values.reserve(static_cast<std::size_t>(2 + 2 * poles + 2 * zeros));
    values.push_back(poles);
    values.push_back(zeros);
    std::int64_t extentRe = 0;
    std::int64_t extentIm = 0;
    auto add = [&](double re, double im) {
        const std::int32_t x = toInteger(re, m_scale);
        const std::int32_t y = toInteger(im, m_scale);
        values.push_back(x);
        values.push_back(y);
        // The absolute values are taken in 64 bits because the absolute value of INT32_MIN does
        // not fit in 32 bits.
        extentRe = std::max<std::int64_t>(extentRe, std::abs(std::int64_t(x)));
        extentIm = std::max<std::int64_t>(extentIm, std::abs(std::int64_t(y)));
    };
    for (int i = 0; i < poles; ++i)
        add(result.poleRe[static_cast<std::size_t>(i)], result.poleIm[static_cast<std::size_t>(i)]);
    for (int i = 0; i < zeros; ++i)
        add(result.zeroRe[static_cast<std::size_t>(i)], result.zeroIm[static_cast<std::size_t>(i)]);

    QString info;
    // failed takes precedence over the negative counts. An empty info replaces any earlier
    // message, including the computing text.
    if (result.failed)
        info = QStringLiteral("零极点计算失败");
    else if (result.poleCount < 0 && result.zeroCount < 0)
        info = QStringLiteral("零点和极点求解失败");
    else if (result.zeroCount < 0)
        info = QStringLiteral("零点求解失败");
    else if (result.poleCount < 0)
        info = QStringLiteral("极点求解失败");
    m_plot->SetInfoTextCenter(info);

    // The largest real and imaginary extents set the square; the plot keeps at least the unit
    // circle in it.
    m_plot->RemoveAllSeries();
    const auto extent = [this](std::int64_t largest) {
        return static_cast<std::int32_t>(std::min<std::int64_t>(squareExtent(largest, m_scale), INT32_MAX));
    };
    // Passes the real extent and the imaginary extent, each capped at INT32_MAX, rather than a
    // minimum and a maximum.
    m_plot->SetYRange(extent(extentRe), extent(extentIm));
    m_plot->AddSeries(QStringLiteral("FIR_Hn"), static_cast<int>(values.size()), kSeriesColour, values.data(),
                      0);
    m_plot->update();
}

} // namespace designer
