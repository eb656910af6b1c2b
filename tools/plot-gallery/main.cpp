// Writes pictures of typical plots of both programs into a folder, to look at the drawing without
// starting the programs: plot-gallery OUTDIR
#include "plot/CPfxPlot.h"
#include "plot/CPlot.h"

#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QPixmap>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

using namespace plot;

namespace {

constexpr double kPi = 3.14159265358979323846;

// Grabs the widget's current rendering into dir/name, the format following the extension; the path
// is printed on success so the tool's output lists each file written.
bool save(QWidget& w, const QString& dir, const QString& name)
{
    const QString path = QDir(dir).filePath(name);
    if (!w.grab().save(path)) {
        std::fprintf(stderr, "plot-gallery: cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

// Builds a synthetic event at a widget-local point and delivers it synchronously with sendEvent,
// so the plot has reacted before the next grab.
void sendMouse(QWidget& w, QEvent::Type type, QPoint pos, Qt::MouseButton button)
{
    // A release reports no buttons held; a press or move reports just the given button, so a move
    // with Qt::NoButton reports none.
    const Qt::MouseButtons buttons =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent e(type, QPointF(pos), w.mapToGlobal(QPointF(pos)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(&w, &e);
}

// Evaluates f at 0..n-1 and rounds each value to the nearest integer with std::lround; for example
// 1450000.0 stays 1450000.
std::vector<std::int32_t> sampled(int n, const std::function<double(int)>& f)
{
    std::vector<std::int32_t> v(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        v[static_cast<std::size_t>(i)] = static_cast<std::int32_t>(std::lround(f(i)));
    return v;
}

// Analysis plot of the instrument: two magnitude spectra on the left axis and a phase on the right.
bool spectrum(const QString& dir)
{
    CPfxPlot plot;
    plot.resize(1000, 600);
    plot.show();
    const int n = 2048;
    plot.SetTitle(QStringLiteral("幅频特性"));
    plot.SetXTitle(QStringLiteral("频率/Hz"));
    plot.SetYTitle(QStringLiteral("幅度/mV"));
    plot.SetY2Title(QStringLiteral("相位/rad"));
    // The x range spans 0 to 22050 over n = 2048 points.
    plot.SetXRange(0, 22050);
    plot.SetYRange(0, 1000);
    plot.SetY2PhaseRange();
    // Right-axis labels show the stored integers divided by 1000, with one decimal.
    plot.rightAxis().divisor = 1000;
    plot.rightAxis().labelPrecision = 1;
    plot.look().legendVisible = true;
    // The layout is recomputed after the legend is switched on, before any series is added.
    plot.RecalcLayout();
    plot.AddSeries(QStringLiteral("幅频(KA1)"), n, 0x00FFFF);
    plot.AddSeries(QStringLiteral("幅频(CH2)"), n, 0x00FF00);
    // The trailing 1, after a null data pointer, puts this series on the right axis named in the
    // heading comment.
    plot.AddSeries(QStringLiteral("相频(KA1)"), n, 0xFF8000, nullptr, 1);
    plot.leftAxis().seriesName = QStringLiteral("幅频(KA1)");
    plot.rightAxis().seriesName = QStringLiteral("相频(KA1)");
    // A Gaussian of width w centred on c, equal to 1 at the centre.
    auto peak = [](double x, double c, double w) { return std::exp(-(x - c) * (x - c) / (2 * w * w)); };
    // KA1 peaks at 900 on index 93 and 300 on 279 (three times 93), over a floor of 20 with a
    // ripple of ±10; CH2 peaks at indices 186 and 558.
    plot.SetSeriesData(QStringLiteral("幅频(KA1)"), sampled(n, [&](int i) {
                           return 900 * peak(i, 93, 3) + 300 * peak(i, 279, 3) + 20 + 10 * std::sin(i * 0.37);
                       }));
    plot.SetSeriesData(QStringLiteral("幅频(CH2)"), sampled(n, [&](int i) {
                           return 600 * peak(i, 186, 4) + 150 * peak(i, 558, 4) + 35 + 8 * std::cos(i * 0.21);
                       }));
    // std::remainder wraps i·0.013 into [-π, π], so the series is a sawtooth between -450 and 450.
    plot.SetSeriesData(QStringLiteral("相频(KA1)"),
                       sampled(n, [&](int i) { return 450 * std::remainder(i * 0.013, 2 * kPi) / kPi; }));
    // A readout on the first peak, and the mouse over the right axis' arrow strip.
    const PlotRect r = plot.plotLayout().plot;
    // Maps sample 93 onto the plot area, taking the points as spread evenly across it; a 900-pixel
    // area gives 900·93/2048 ≈ 40.9, truncated to 40.
    const int peakX = r.left + static_cast<int>(r.width() * 93.0 / n);
    sendMouse(plot, QEvent::MouseButtonPress, QPoint(peakX, r.top + 50), Qt::LeftButton);
    sendMouse(plot, QEvent::MouseButtonRelease, QPoint(peakX, r.top + 50), Qt::LeftButton);
    // Read after the layout has been computed, so the move lands in the centre of the arrow strip.
    const PlotRect strip = plot.rightAxis().arrowStrip;
    sendMouse(plot, QEvent::MouseMove, QPoint(strip.left + strip.width() / 2, strip.top + strip.height() / 2),
              Qt::NoButton);
    return save(plot, dir, QStringLiteral("spectrum.png"));
}

// Correlation with negative values (labels multiplied by 1000).
bool correlation(const QString& dir)
{
    CPfxPlot plot;
    plot.resize(900, 500);
    plot.show();
    const int n = 4096;
    plot.SetTitle(QStringLiteral("自相关(KA1)"));
    plot.SetXTitle(QStringLiteral("延迟/点"));
    plot.SetXRange(0, n);
    plot.leftAxis().divisor = -1000;
    plot.SetYRange(-37, 100);
    plot.AddSeries(QStringLiteral("相关(KA1)"), n, 0x00FFFF);
    plot.SetSeriesData(QStringLiteral("相关(KA1)"), sampled(n, [&](int i) {
                           // t is zero at i = n/2 = 2048 and grows by 1 every 40 points, so the
                           // curve is symmetric about the middle with its peak of 100 there.
                           const double t = (i - n / 2) / 40.0;
                           return 100 * std::cos(t) * std::exp(-std::abs(t) / 12);
                       }));
    return save(plot, dir, QStringLiteral("correlation.png"));
}

// The designer's impulse response: 63 points on a wide plot, labels with two decimals.
bool impulse(const QString& dir)
{
    CPfxPlot plot;
    plot.resize(1000, 600);
    plot.show();
    const int n = 63;
    plot.setMinimumRounding(CPfxPlot::MinimumRounding::TwoDigits);
    plot.titleRecord().height = 20;
    plot.SetTitle(QStringLiteral("单位冲激响应"));
    plot.SetXTitle(QStringLiteral("n"));
    plot.SetYTitle(QStringLiteral("h(n)"));
    // A loop over the right axis alone, switching off the axis, its ticks and its arrows.
    for (PlotAxis* a : {&plot.rightAxis()})
        a->enabled = a->majorTicks = a->minorTicks = a->arrowsEnabled = false;
    plot.leftAxis().labelPrecision = 2;
    plot.leftAxis().divisor = 1000;
    plot.RecalcLayout();
    // A sinc weighted by the window 0.54 - 0.46·cos(2πi/62); at the centre i = 31 the sinc takes
    // its limit 0.25 and the window is 1, so h[31] = 250, the top of the y range set below.
    auto h = sampled(n, [&](int i) {
        const double m = i - 31;
        const double sinc = m == 0 ? 0.25 : std::sin(0.25 * kPi * m) / (kPi * m);
        return 1000 * sinc * (0.54 - 0.46 * std::cos(2 * kPi * i / 62));
    });
    plot.SetXRange(0, n);
    plot.SetYRange(-60, 250);
    // The data is passed as a pointer into h, which lives until save has run.
    plot.AddSeries(QStringLiteral("FIR_Hn"), n, 0x00FFFF, h.data());
    return save(plot, dir, QStringLiteral("impulse.png"));
}

// The designer's magnitude in dB (divisor 100) and group delay (exponent labels), in a small view.
bool designerSmall(const QString& dir)
{
    bool ok = true;
    // Each pass builds a separate plot; ok is combined after the call, so a failed first save does
    // not skip the second.
    for (const bool delay : {false, true}) {
        CPfxPlot plot;
        plot.resize(640, 420);
        plot.show();
        const int n = 2048;
        plot.setMinimumRounding(CPfxPlot::MinimumRounding::TwoDigits);
        plot.titleRecord().height = 20;
        for (PlotAxis* a : {&plot.rightAxis()})
            a->enabled = a->majorTicks = a->minorTicks = a->arrowsEnabled = false;
        plot.SetXTitle(QStringLiteral("频率/Hz"));
        plot.SetXRange(0, 22050);
        std::vector<std::int32_t> v;
        if (delay) {
            plot.SetTitle(QStringLiteral("群时延特性图"));
            plot.SetYTitle(QStringLiteral("群时延/s"));
            plot.leftAxis().numberFormat = 'e';
            plot.leftAxis().labelPrecision = 2;
            plot.leftAxis().divisor = 1000000;
            // A constant 1450000, divided by 1000000 on the axis, is labelled as 1.45 in exponent
            // format with two decimals.
            v = sampled(n, [](int) { return 1450000.0; });
            plot.RecalcLayout();
            plot.SetYRange(0, 3000000);
        } else {
            plot.SetTitle(QStringLiteral("幅频特性图(dB)"));
            plot.SetYTitle(QStringLiteral("幅频/dB"));
            plot.leftAxis().divisor = 100;
            // Stores 100 times the dB value of 1/√(1+(f/0.2)^12), clamped at -15000; at f = 0.2,
            // near i = 410, g = 1/√2 gives about -301, that is -3.01 dB after the divisor of 100.
            v = sampled(n, [n](int i) {
                const double f = static_cast<double>(i) / n;
                const double g = 1.0 / std::sqrt(1.0 + std::pow(f / 0.2, 12.0));
                return std::max(-15000.0, 2000.0 * std::log10(g + 1e-9));
            });
            plot.RecalcLayout();
            plot.SetYRange(-15000, 0);
        }
        plot.AddSeries(QStringLiteral("FIR_FM"), n, 0x00FFFF, v.data());
        ok =
            save(plot, dir, delay ? QStringLiteral("group-delay.png") : QStringLiteral("magnitude-db.png")) &&
            ok;
    }
    return ok;
}

bool poleZero(const QString& dir)
{
    CPfxPlot plot;
    plot.resize(800, 700);
    plot.show();
    // Coordinates are stored multiplied by 1000000 and shown divided back by the same divisor.
    const int scale = 1000000;
    plot.titleRecord().height = 20;
    plot.SetTitle(QStringLiteral("零极点分布图"));
    plot.SetYTitle(QStringLiteral("虚部"));
    plot.leftAxis().divisor = scale;
    for (PlotAxis* a : {&plot.rightAxis()})
        a->enabled = a->majorTicks = a->minorTicks = a->arrowsEnabled = false;
    plot.setPoleZeroMode(true);
    plot.SetYRange(0, 0);
    // The leading pair {4, 4} matches the four poles and four zeros pushed after it, giving 18
    // values in all.
    std::vector<std::int32_t> v = {4, 4};
    for (int k = 0; k < 4; ++k) { // poles inside the circle
        // Angles 0.3π and 0.45π for k < 2, their negatives for k ≥ 2, so the poles on radius 0.8
        // come in conjugate pairs.
        const double a = (k < 2 ? 1 : -1) * (0.3 + 0.15 * (k % 2));
        v.push_back(static_cast<std::int32_t>(0.8 * std::cos(a * kPi) * scale));
        v.push_back(static_cast<std::int32_t>(0.8 * std::sin(a * kPi) * scale));
    }
    for (int k = 0; k < 4; ++k) { // zeros on the circle
        // Zeros at ±0.6π and ±0.8π on the unit circle.
        const double a = (k < 2 ? 1 : -1) * (0.6 + 0.2 * (k % 2));
        v.push_back(static_cast<std::int32_t>(std::cos(a * kPi) * scale));
        v.push_back(static_cast<std::int32_t>(std::sin(a * kPi) * scale));
    }
    plot.AddSeries(QStringLiteral("FIR_Hn"), static_cast<int>(v.size()), 0x00FFFF, v.data(), 0);
    plot.RecalcLayout();
    return save(plot, dir, QStringLiteral("polezero.png"));
}

// record only changes KA1's colour, since CH2 is blue either way; KA1 is a 300 amplitude 1 kHz
// sine and CH2 a ±200 square wave at 500 Hz, both sampled at 44100 Hz.
void addChannels(CPlot& plot, int n, bool record)
{
    plot.AddSeries(record ? 0xFF00FF : 0x00FFFF, -1, QStringLiteral("KA1"), nullptr, n);
    plot.AddSeries(record ? 0x0000FF : 0x0000FF, 1, QStringLiteral("CH2"), nullptr, n);
    plot.SetSeriesData(QStringLiteral("KA1"),
                       sampled(n, [&](int i) { return 300 * std::sin(2 * kPi * i * 1000.0 / 44100.0); }));
    plot.SetSeriesData(QStringLiteral("CH2"), sampled(n, [&](int i) {
                           // The square wave takes the sign of a 500 Hz sine shifted by 1 rad, so
                           // its edges do not fall on sample 0.
                           return std::sin(2 * kPi * i * 500.0 / 44100.0 + 1.0) >= 0 ? 200 : -200;
                       }));
}

bool scopeLive(const QString& dir)
{
    CPlot plot;
    plot.resize(1000, 620);
    plot.show();
    plot.look().legendVisible = true;
    plot.RecalcLayout();
    const int n = 4096;
    // Integer division gives 22675 per sample, and times 4096 samples 92876800, the span of one
    // block in the nanosecond units used by the 60 s record below.
    plot.SetTimeBase(static_cast<std::int64_t>(1000000000 / 44100) * n);
    addChannels(plot, n, false);
    plot.SetTitle(QStringLiteral("数字示波器"));
    plot.SetInfoTextCenter(QStringLiteral("KA1: 1000.0Hz  CH2: 500.0Hz"));
    plot.setActiveSeries(QStringLiteral("KA1"));
    // A readout at a quarter of the plot.
    const PlotRect r = plot.plotLayout().plot;
    sendMouse(plot, QEvent::MouseButtonPress, QPoint(r.left + r.width() / 4, r.top + 40), Qt::LeftButton);
    sendMouse(plot, QEvent::MouseButtonRelease, QPoint(r.left + r.width() / 4, r.top + 40), Qt::LeftButton);
    return save(plot, dir, QStringLiteral("scope-live.png"));
}

bool scopeRecord(const QString& dir)
{
    CPlot plot;
    plot.resize(1000, 620);
    plot.show();
    plot.look().legendVisible = true;
    // Record view is switched on before the channels are added and the time base is set.
    plot.setRecordView(true);
    const int n = 4096;
    addChannels(plot, n, true);
    plot.SetTimeBase(60LL * 1000000000LL); // a 60 s record
    // Two time zoom-ins followed by a pan of 300 to the right show an inner part of the 60 s
    // record.
    plot.ZoomTimeIn();
    plot.ZoomTimeIn();
    plot.PanTimeRight(300);
    plot.setAreaSelectionOn(true);
    const PlotRect r = plot.plotLayout().plot;
    // Cursors at one third and at one half of the plot width, with area selection switched on.
    plot.setCursors(r.left + r.width() / 3, r.left + r.width() / 2);
    return save(plot, dir, QStringLiteral("scope-record.png"));
}

bool scopeSmall(const QString& dir)
{
    CPlot plot;
    plot.resize(480, 300);
    plot.show();
    const int n = 4096;
    plot.SetTimeBase(static_cast<std::int64_t>(1000000000 / 44100) * n);
    addChannels(plot, n, false);
    plot.ZoomVoltsOut(true);
    plot.ZoomVoltsOut(true);
    plot.ZoomVoltsOut(true);
    plot.ZoomVoltsOut(true);
    plot.ZoomTimeIn();
    // A middle-button quick move with the mouse right of its anchor.
    const PlotRect r = plot.plotLayout().plot;
    const QPoint anchor(r.left + r.width() / 3, r.top + r.height() / 3);
    // The press is never released, so the picture catches the quick move in progress, 60 px right
    // of and 10 px below its anchor.
    sendMouse(plot, QEvent::MouseButtonPress, anchor, Qt::MiddleButton);
    sendMouse(plot, QEvent::MouseMove, anchor + QPoint(60, 10), Qt::NoButton);
    return save(plot, dir, QStringLiteral("scope-small.png"));
}

} // namespace

// Exits with 2 when no folder is given, and with 1 when the folder cannot be created or any
// picture fails to save.
int main(int argc, char** argv)
{
    // The application object comes first, since every plot below is a widget.
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: plot-gallery OUTDIR\n");
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(dir)) {
        std::fprintf(stderr, "plot-gallery: cannot create %s\n", argv[1]);
        return 1;
    }
    bool ok = true;
    // Each function stands left of &&, so every picture is drawn even after an earlier one failed.
    ok = spectrum(dir) && ok;
    ok = correlation(dir) && ok;
    ok = impulse(dir) && ok;
    ok = poleZero(dir) && ok;
    ok = designerSmall(dir) && ok;
    ok = scopeLive(dir) && ok;
    ok = scopeRecord(dir) && ok;
    ok = scopeSmall(dir) && ok;
    return ok ? 0 : 1;
}
