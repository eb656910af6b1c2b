// The response views on their own: integer conversion, the fixed dB range with minus infinity
// clipped, flat responses drawn inside the plot, and the pole-zero series layout.
#include "DesignerTestSupport.h"

#include "designer/app/CFupinView.h"
#include "designer/app/CFupindBView.h"
#include "designer/app/CjieyueView.h"
#include "designer/app/ClingjidianView.h"
#include "designer/app/CmaichongView.h"
#include "designer/app/CqunshiyanView.h"
#include "designer/app/CxiangpinView.h"
#include "dsp/filters/CFirFilter.h"
#include "dsp/filters/CIirFilter.h"
#include "plot/CPfxPlot.h"

#include <QTest>

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <memory>
#include <new>

using namespace designer;

namespace {

dsp::CFirFilter firWith(std::vector<double> h, int type = 0)
{
    dsp::CFirFilter f;
    f.SetType(type);
    f.SetSampleRate(48000);
    f.SetF1(6000);
    f.SetF3(18000);
    f.SetCoefficients(std::move(h));
    return f;
}

// A filter whose pole search throws, as a broken filter or a failed allocation would.
class ThrowingFir : public dsp::CFirFilter
{
public:
    explicit ThrowingFir(const dsp::CFirFilter& f) : dsp::CFirFilter(f) {}
    std::unique_ptr<dsp::CBasicFilter> Clone() const override { return std::make_unique<ThrowingFir>(*this); }
    int GetPoles(std::vector<double>&, std::vector<double>&) const override { throw std::bad_alloc(); }
};

std::vector<std::int32_t> curve(const CResponseView& v)
{
    return v.plot()->seriesValues(v.plot()->activeSeries());
}

} // namespace

class ResponseViewsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { designer_test::useTemporarySettings(); }
    void integerConversion_data();
    void integerConversion();
    void plotSetup();
    void singleTapIsFlatInsideThePlot();
    void zeroMagnitudeIsClippedToTheDbRange();
    void firGroupDelayIsAHorizontalLine();
    void timeResponsesHaveTheFilterLength();
    void quantisedOverlayIsPaintedInItsOwnColour();
    void poleZeroSeriesLayout();
    void poleZeroSearchThatThrowsEndsWithAnError();
    void poleZeroLatestDesignWinsOverALongSearch();
    void poleZeroSquareIsRoundForAnalogFilters_data();
    void poleZeroSquareIsRoundForAnalogFilters();
};

void ResponseViewsTest::integerConversion_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("factor");
    QTest::addColumn<int>("expected");
    const double inf = std::numeric_limits<double>::infinity();
    QTest::newRow("truncates up") << 0.123456789 << 100000.0 << 12345;
    QTest::newRow("truncates toward zero") << -1.99999 << 1000.0 << -1999;
    QTest::newRow("minus infinity") << -inf << 100.0 << std::numeric_limits<std::int32_t>::min();
    QTest::newRow("plus infinity") << inf << 100.0 << std::numeric_limits<std::int32_t>::max();
    QTest::newRow("not a number") << std::nan("") << 1000.0 << 0;
    QTest::newRow("beyond 32 bits") << 5000.0 << 1000000.0 << std::numeric_limits<std::int32_t>::max();
}

void ResponseViewsTest::integerConversion()
{
    QFETCH(double, value);
    QFETCH(double, factor);
    QFETCH(int, expected);
    QCOMPARE(CResponseView::toInteger(value, factor), expected);
}

void ResponseViewsTest::plotSetup()
{
    struct Case {
        CResponseView* view;
        const char* title;
        int divisor;
        char format;
    };
    CFupinView fupin;
    CFupindBView fupindB;
    CxiangpinView xiangpin;
    CqunshiyanView qunshiyan;
    CjieyueView jieyue;
    CmaichongView maichong;
    ClingjidianView lingjidian;
    const Case cases[] = {
        {&fupin, "幅频特性图", 100000, 'f'},         {&fupindB, "幅频特性图(dB)", 100, 'f'},
        {&xiangpin, "相频特性图", 1000, 'f'},        {&qunshiyan, "群时延特性图", 1000, 'f'},
        {&jieyue, "单位阶跃响应", 1000, 'f'},        {&maichong, "单位脉冲响应", 1000, 'f'},
        {&lingjidian, "零极点分布图", 1000000, 'f'},
    };
    for (const Case& c : cases) {
        plot::CPfxPlot* p = c.view->plot();
        QCOMPARE(p->titleRecord().text, QString::fromUtf8(c.title));
        QCOMPARE(p->leftAxis().divisor, c.divisor);
        QCOMPARE(p->leftAxis().numberFormat, c.format);
        QVERIFY(!p->rightAxis().enabled);
        QVERIFY(!p->rightAxis().arrowsEnabled);
        QCOMPARE(p->titleRecord().height, 20);
    }
    QVERIFY(lingjidian.plot()->poleZeroMode());
}

void ResponseViewsTest::singleTapIsFlatInsideThePlot()
{
    CFupinView view;
    view.resize(400, 300);
    view.drawFilter(firWith({0.25}));
    const auto values = curve(view);
    QCOMPARE(int(values.size()), 2048);
    for (std::int32_t v : values)
        QCOMPARE(v, 25000);
    QVERIFY(view.plot()->leftAxis().minimum <= 25000);
    QVERIFY(view.plot()->leftAxis().maximum >= 25000);
    QCOMPARE(view.plot()->activeSeries(), QStringLiteral("FIR_FM"));
}

void ResponseViewsTest::zeroMagnitudeIsClippedToTheDbRange()
{
    // h = (0.5, 0.5) has an exact zero at the Nyquist frequency; (1, -1) at 0 Hz.
    CFupindBView view;
    view.resize(400, 300);
    for (const auto& h : {std::vector<double>{1.0, -1.0}, std::vector<double>{0.5, 0.5}}) {
        view.drawFilter(firWith(h));
        const auto values = curve(view);
        QCOMPARE(int(values.size()), 2048);
        const auto floor = view.plot()->leftAxis().minimum;
        QVERIFY(floor <= -15000);
        for (std::int32_t v : values)
            QVERIFY(v >= floor && v <= 1000);
        QVERIFY(view.plot()->leftAxis().maximum >= 0);
    }
    // Minus infinity sits on the axis floor, not on a line at -150 dB inside a deeper axis; and a
    // value between -150 dB and the floor is drawn where it is.
    view.drawFilter(firWith({1.0, -1.0}));
    QCOMPARE(std::int64_t(curve(view).front()), view.plot()->leftAxis().minimum);
    const auto floor = view.plot()->leftAxis().minimum;
    if (floor < -15000) {
        const double midDb = (static_cast<double>(floor) / 100.0 - 150.0) / 2.0; // between floor and -150 dB
        view.drawFilter(firWith({std::pow(10.0, midDb / 20.0)}));
        QVERIFY(curve(view).front() < -15000);
        QVERIFY(curve(view).front() > floor);
    }
}

void ResponseViewsTest::firGroupDelayIsAHorizontalLine()
{
    CqunshiyanView view;
    view.resize(400, 300);
    dsp::CFirFilter f = firWith({});
    f.SetStopAttenuation(40);
    QVERIFY(f.Estimate() > 0);
    QVERIFY(f.Design() > 0);
    view.drawFilter(f);
    const auto values = curve(view);
    QCOMPARE(int(values.size()), 4096);
    for (std::int32_t v : values)
        QCOMPARE(v, values.front());
    QCOMPARE(view.plot()->activeSeries(), QStringLiteral("FIR_Hn"));
}

void ResponseViewsTest::timeResponsesHaveTheFilterLength()
{
    const dsp::CFirFilter f = firWith({0.25, 0.5, 0.25});
    CmaichongView impulse;
    impulse.drawFilter(f);
    QCOMPARE(curve(impulse), (std::vector<std::int32_t>{250, 500, 250}));
    CjieyueView step;
    step.drawFilter(f);
    QCOMPARE(curve(step), (std::vector<std::int32_t>{250, 750, 1000}));
}

void ResponseViewsTest::quantisedOverlayIsPaintedInItsOwnColour()
{
    // A narrow elliptic lowpass of high order: its Q15 numbers are drawn over the design.
    dsp::CIirFilter f;
    f.SetType(0);
    f.SetMethod(dsp::CIirFilter::Bilinear);
    f.SetPrototype(dsp::CIirFilter::Elliptic);
    f.SetSampleRate(48000);
    f.SetF1(1000);
    f.SetF3(1100);
    f.SetPassAttenuation(1);
    f.SetStopAttenuation(90);
    QVERIFY(f.Estimate() > 0);
    QVERIFY(f.Design() > 0.0);
    f.SetName("test");

    CFupindBView view;
    view.resize(800, 500);
    view.drawFilter(f);
    view.setQuantisation(dsp::CoefficientExport::NumberType::Q15);
    QCOMPARE(view.plot()->seriesCount(), 2);
    // Named and with its headroom.
    QCOMPARE(view.plot()->look().infoRight.left(8), QStringLiteral("Q15量化 余量"));
    // The overlay changes a whole curve's worth of pixels against the same plot without it
    // (curves are drawn exclusive-or: where it lies on the design, the line takes a third colour).
    QVERIFY(view.plot()->ShowSeries(QStringLiteral("Q15"), false));
    const QImage without = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QVERIFY(view.plot()->ShowSeries(QStringLiteral("Q15"), true));
    const QImage with = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QVERIFY(with.save(designer_test::pictureFolder() + QStringLiteral("/db-view-q15-overlay.png")));
    int changed = 0;
    for (int y = 0; y < with.height(); ++y)
        for (int x = 0; x < with.width(); ++x)
            changed += with.pixel(x, y) != without.pixel(x, y);
    QVERIFY2(changed > 500, "the quantised response is not visible");
    view.setQuantisation(dsp::CoefficientExport::NumberType::Double);
    QCOMPARE(view.plot()->seriesCount(), 1);

    // One section whose poles, at radius √(1 − 2e-5), Q15 rounds onto the unit circle: refused,
    // and its response, lifted far above 0 dB, is on the axis rather than off it.
    const double a1 = -1.99, a2 = 1.0 - 2e-5, b[3] = {0.01, 0.02, 0.01};
    dsp::CIirFilter section;
    section.SetType(0);
    section.SetMethod(dsp::CIirFilter::Bilinear);
    section.SetOrder(2);
    section.SetSampleRate(48000);
    section.SetSections({b[2], b[1], b[0]}, {a2, a1, 1.0});
    view.drawFilter(section);
    view.setQuantisation(dsp::CoefficientExport::NumberType::Q15);
    QCOMPARE(view.plot()->seriesCount(), 2);
    QVERIFY(view.plot()->look().infoRight.contains(QStringLiteral("不稳定")));
    // The peak of the rounded section on the view's points: a in steps of 2^−14, b with the
    // shift that fits 0.02 (steps of 2^−20).
    const double pi = 4.0 * std::atan(1.0);
    double peak = -1e9;
    for (int t = 0; t < 2048; ++t) {
        const std::complex<double> w = std::polar(1.0, -pi * t / 2047);
        auto rounded = [](double v, int bits) {
            return std::nearbyint(std::ldexp(v, bits)) / std::ldexp(1.0, bits);
        };
        const std::complex<double> num =
            rounded(b[0], 20) + rounded(b[1], 20) * w + rounded(b[2], 20) * w * w;
        const std::complex<double> den = 1.0 + rounded(a1, 14) * w + rounded(a2, 14) * w * w;
        peak = std::max(peak, 20.0 * std::log10(std::abs(num / den)));
    }
    QVERIFY(peak > 20.0);
    QVERIFY(view.plot()->leftAxis().maximum >= std::min(15000.0, std::floor(peak) * 100));

    // A gain of 8e-7: a full-scale sine comes out of the Q15 numbers below half a step.
    section.SetSections({1e-7, 2e-7, 1e-7}, {0.5, -1.0, 1.0});
    view.drawFilter(section);
    QVERIFY(view.plot()->look().infoRight.contains(QStringLiteral("输出恒为零")));
    view.setQuantisation(dsp::CoefficientExport::NumberType::Q31);
    QVERIFY(view.plot()->look().infoRight.startsWith(QStringLiteral("Q31量化 余量")));
}

void ResponseViewsTest::poleZeroSeriesLayout()
{
    // h = (1, -1): one zero at 1 and one pole at the origin, in millionths.
    ClingjidianView view;
    view.resize(400, 400);
    view.drawFilter(firWith({1.0, -1.0}));
    QCOMPARE(view.plot()->look().infoCenter, QString::fromUtf8(ClingjidianView::kComputingText));
    QVERIFY(view.waitForRoots(20000));
    const auto values = curve(view);
    QCOMPARE(values, (std::vector<std::int32_t>{1, 1, 0, 0, 1000000, 0}));
    QVERIFY(view.plot()->look().infoCenter.isEmpty());
}

void ResponseViewsTest::poleZeroSearchThatThrowsEndsWithAnError()
{
    ClingjidianView view;
    view.drawFilter(ThrowingFir(firWith({1.0, -1.0})));
    QVERIFY(view.waitForRoots(20000));
    QCOMPARE(view.plot()->look().infoCenter, QStringLiteral("零极点计算失败"));
    QCOMPARE(curve(view), (std::vector<std::int32_t>{0, 0}));
}

void ResponseViewsTest::poleZeroLatestDesignWinsOverALongSearch()
{
    // A 2000-tap filter followed at once by a short one: only the short one's roots are shown,
    // and the superseded search gives way instead of running to its end.
    std::vector<double> longTaps(2000);
    for (std::size_t i = 0; i < longTaps.size(); ++i)
        longTaps[i] = std::sin(0.37 * static_cast<double>(i)) / (1.0 + static_cast<double>(i % 17));
    ClingjidianView view;
    view.drawFilter(firWith(longTaps));
    view.drawFilter(firWith({1.0, -1.0}));
    QVERIFY(view.waitForRoots(20000));
    QCOMPARE(curve(view), (std::vector<std::int32_t>{1, 1, 0, 0, 1000000, 0}));
}

void ResponseViewsTest::poleZeroSquareIsRoundForAnalogFilters_data()
{
    QTest::addColumn<qint64>("largest");
    QTest::addColumn<int>("scale");
    QTest::addColumn<qint64>("extent");
    // Analog roots in Hz: the labels at fifths of the extent are round numbers.
    QTest::newRow("16398 Hz") << qint64(16398) << 1 << qint64(20000);
    QTest::newRow("exactly 20000") << qint64(20000) << 1 << qint64(20000);
    QTest::newRow("just above 20000") << qint64(20001) << 1 << qint64(25000);
    QTest::newRow("1200 Hz") << qint64(1200) << 1 << qint64(2000);
    QTest::newRow("5001 Hz") << qint64(5001) << 1 << qint64(10000);
    QTest::newRow("3 Hz") << qint64(3) << 1 << qint64(5);
    QTest::newRow("inside the unit circle") << qint64(0) << 1 << qint64(0);
    // Digital roots in millionths are left to the plot's own rounding.
    QTest::newRow("digital") << qint64(1234567) << 1000000 << qint64(1234567);
}

void ResponseViewsTest::poleZeroSquareIsRoundForAnalogFilters()
{
    QFETCH(qint64, largest);
    QFETCH(int, scale);
    QFETCH(qint64, extent);
    QCOMPARE(ClingjidianView::squareExtent(largest, scale), extent);
}

QTEST_MAIN(ResponseViewsTest)
#include "tst_response_views.moc"
