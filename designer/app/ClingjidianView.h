#pragma once

#include "designer/app/CResponseView.h"
#include "designer/app/CRootWorker.h"

namespace designer {

// The pole-zero plot. The roots are found on a worker thread (seconds for a long FIR filter);
// meanwhile the plot says so, and a newer design supersedes a computation under way. The
// series holds [poles P, zeros Z, P pairs of poles, Z pairs of zeros], coordinates times the
// filter's root scale (1000000 digital, 1 analog), which is also the axis divisor.
class ClingjidianView : public CResponseView
{
    Q_OBJECT

public:
    explicit ClingjidianView(QWidget* parent = nullptr);
    void drawFilter(const dsp::CBasicFilter& filter) override;

    // True while roots are being computed for the latest filter.
    bool computing() const { return m_worker->busy() || m_waiting; }
    // Waits up to timeoutMs for the roots and shows them (processes events).
    bool waitForRoots(int timeoutMs);

    static constexpr const char* kComputingText = "正在计算零极点……";

    // The half-width of the plotted square for the largest coordinate (an integer at the given
    // root scale). With scale 1 (analog filters, coordinates in Hz) it is rounded up to 1, 2,
    // 2.5 or 5 times a power of ten, so that the labels at every fifth of it are round numbers;
    // digital filters keep theirs, the plot rounds it to half units itself.
    static std::int64_t squareExtent(std::int64_t largest, int scale);

private:
    void showRoots(const CRootWorker::Result& result);

    CRootWorker* m_worker;
    std::uint64_t m_generation = 0;
    bool m_waiting = false;
    int m_length = 0;
    int m_scale = 1;
};

} // namespace designer
