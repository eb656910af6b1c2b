// The analyses of the analysis plot against direct references, the readouts that come from them,
// the choices of the analysis tree, the filter slots and the channel filters.
#include "FilterFiles.h"
#include "instrument/scope/engine/CAnalysisSelection.h"
#include "instrument/scope/engine/CAnalyzer.h"
#include "instrument/scope/engine/CChannelFilters.h"
#include "instrument/scope/engine/CChannelPipeline.h"
#include "instrument/scope/engine/CFilterSlots.h"

#include "dsp/kernels/Spectrum.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/SineFit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <vector>

using scope::CAnalysisSelection;
using scope::CAnalyzer;
using scope::CChannelPipeline;
using Item = CAnalysisSelection::Item;

namespace {

// Pi in long double, so that directDft and directPower keep more precision than the double values
// they are compared against.
constexpr long double kPi = 3.141592653589793238462643383279502884L;

// A plot sink that keeps the last data, divisors and texts it was handed, for the tests to read
// back. The texts start as "unset", so a test can tell a text that was never written from one set
// to an empty string.
class RecordingPlot : public scope::CAnalysisPlotSink
{
public:
    void setSeriesData(const std::string& name, const int32_t* values, int count) override
    {
        // Assigning replaces the whole curve, so after each feed a name holds only its latest
        // data. Curves never sent stay absent, which the count() and at() checks rely on.
        series[name].assign(values, values + count);
    }
    void setLeftDivisor(int d) override { leftDivisor = d; }
    void setRightDivisor(int d) override { rightDivisor = d; }
    void setInfoTextLeft(const std::string& t) override { left = t; }
    void setInfoTextRight(const std::string& t) override { right = t; }
    void setInfoTextCenter(const std::string& t) override { center = t; }

    std::map<std::string, std::vector<int32_t>> series;
    // Zero marks a divisor the analysis never set.
    int leftDivisor = 0, rightDivisor = 0;
    std::string left = "unset", right = "unset", center = "unset";
};

// A cosine rounded to whole counts, plus an offset. With cyclesPerSample = k / N the tone lies
// exactly on bin k. For example, 16.0 / 512 gives exactly 16 periods in 512 samples, so a
// rectangular window leaks nothing into other bins.
std::vector<int32_t> tone(int n, double amplitude, double cyclesPerSample, double phase = 0.0, int32_t dc = 0)
{
    std::vector<int32_t> x(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        x[size_t(i)] =
            dc + int32_t(std::lround(amplitude * std::cos(2 * M_PI * cyclesPerSample * i + phase)));
    return x;
}

// A fixed seed gives the same samples on every run. The values are uniform over −amplitude …
// amplitude, both ends included.
std::vector<int32_t> noise(int n, int amplitude, unsigned seed)
{
    std::mt19937 gen(seed);
    std::uniform_int_distribution<int> d(-amplitude, amplitude);
    std::vector<int32_t> x(static_cast<size_t>(n));
    for (auto& v : x)
        v = d(gen);
    return x;
}

// Direct DFT of the first N samples (zero-filled), windowed and scaled as the analysis does.
std::vector<std::complex<long double>> directDft(const std::vector<int32_t>& x, int N, int window,
                                                 double scale)
{
    // The DFT is summed directly, at O(N²) cost. This is fine for the 512-point fixture.
    std::vector<std::complex<long double>> X(static_cast<size_t>(N));
    for (int k = 0; k < N; ++k) {
        std::complex<long double> sum = 0;
        // Only min(N, size) samples are summed, so a shorter block counts as zero-filled up to N.
        // ShortBlockFillsOnlyItsSamples depends on this.
        for (int i = 0; i < std::min<int>(N, int(x.size())); ++i) {
            const long double angle = -2 * kPi * (long double)k * i / N;
            // Each term is window value × count × scale. The scale turns counts into millivolts:
            // kScale maps 32767 counts to 1000 mV.
            sum += (long double)(dsp::WindowValue(i, window, N) * x[size_t(i)] * scale) *
                   std::complex<long double>(std::cos(angle), std::sin(angle));
        }
        X[size_t(k)] = sum;
    }
    return X;
}

// A 512-point spectrum at 48000 Hz, whose order 9 satisfies 2⁹ = 512, with 1000 mV full scale.
// Both channels are switched on with 512-sample blocks, so each feed of one block fills a
// spectrum.
class AnalyzerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        CAnalyzer::Context context;
        context.sampleRate = 48000;
        context.fftSize = kN;
        context.fftOrder = 9;
        // With a step of 8 the correlation curves hold one value per 8 lags: 2 × 512 ÷ 8 = 128
        // values, as CorrelationsMatchDirectSums expects.
        context.correlationStep = 8;
        context.scale = scope::ValueScale::soundCard(1000);
        analyzer.setContext(context);
        pipeline.switchOn(CChannelPipeline::Left, kN);
        pipeline.switchOn(CChannelPipeline::Right, kN);
    }

    // The source description is left empty, since these tests look only at what is drawn, not at
    // the layout select returns.
    void choose(Item item, bool checked = true) { selection.select(item, checked, {}); }

    // Each non-empty block goes first through its channel's pipeline, then to the analyzer for
    // that channel. KA1 is always handled before CH2. An empty vector skips its channel, which is
    // how a test feeds one channel alone. A switched-off channel is skipped too.
    void feed(std::vector<int32_t> ka1, std::vector<int32_t> ch2)
    {
        if (!ka1.empty() && pipeline.isOn(CChannelPipeline::Left)) {
            pipeline.processBlock(CChannelPipeline::Left, ka1.data(), int(ka1.size()));
            analyzer.processBlock(selection, pipeline, CChannelPipeline::Left, ka1.data(), int(ka1.size()));
        }
        if (!ch2.empty() && pipeline.isOn(CChannelPipeline::Right)) {
            pipeline.processBlock(CChannelPipeline::Right, ch2.data(), int(ch2.size()));
            analyzer.processBlock(selection, pipeline, CChannelPipeline::Right, ch2.data(), int(ch2.size()));
        }
    }

    // The block length and spectrum size used throughout the fixture.
    static constexpr int kN = 512;
    // Millivolts per count at 1000 mV full scale. For example, 32767 counts × kScale = 1000 mV.
    static constexpr double kScale = 1000.0 / 32767.0;
    RecordingPlot plot;
    CChannelPipeline pipeline;
    CAnalysisSelection selection;
    // The analyzer keeps a pointer to the plot. Members are built in declaration order, so the
    // plot exists before the analyzer is constructed.
    CAnalyzer analyzer{&plot};
};

// ---- spectra ----------------------------------------------------------------------------------

TEST_F(AnalyzerTest, AmplitudeSpectraMatchDirectDftForEveryWindow)
{
    // One fixed noise block of ±20000 counts, reused for every window and both scalings.
    const std::vector<int32_t> x = noise(kN, 20000, 7);
    // The reference uses the same window index as the analysis, so each window's values are
    // checked, including the choice of no window.
    for (int window : {0, 1, 2, 3, 4, CAnalysisSelection::kNoWindow}) {
        SCOPED_TRACE(window);
        selection.setWindowType(window);
        const auto X = directDft(x, kN, window, kScale);
        for (bool db : {false, true}) {
            choose(db ? Item::DbSpectrum : Item::LinearSpectrum);
            feed(x, {});
            // at() throws if the curve was never drawn, which fails the test instead of reading an
            // empty curve.
            const std::vector<int32_t>& plotted = plot.series.at("幅频(KA1)");
            // One-sided: the bins below half the sample rate.
            ASSERT_EQ(plotted.size(), size_t(kN / 2));
            EXPECT_EQ(plot.leftDivisor, db ? 1000 : 1);
            for (int k = 0; k < kN / 2; ++k) {
                // ½ of the (2/N)-scaled spectrum
                const long double m = std::abs(X[size_t(k)]) / kN;
                // The dB curve is plotted as 1000 × 20·log10(m), which matches leftDivisor 1000.
                // For example, m = 10 mV gives 20 dB, plotted as 20000.
                const long double expected = db ? 1000 * 20 * std::log10(m) : m;
                // A tolerance of one count covers the rounding of the plotted integers.
                EXPECT_NEAR(plotted[size_t(k)], double(expected), 1.0) << "bin " << k << (db ? " dB" : "");
            }
        }
    }
}

TEST_F(AnalyzerTest, DcAndToneOnABinGiveExactAmplitudes)
{
    // 100 mV of DC and a 400 mV cosine on bin 16: half moduli 100 at bin 0 (DC is counted twice by
    // the (2/N) scaling) and 200 at bin 16 (its mirror N − 16 lies above half the rate, not drawn).
    const std::vector<int32_t> x = tone(kN, 13106.8, 16.0 / kN, 0.0, 3277);
    choose(Item::LinearSpectrum);
    feed(x, {});
    const auto& a = plot.series.at("幅频(KA1)");
    EXPECT_NEAR(a[0], 100, 1);
    EXPECT_NEAR(a[16], 200, 1);
    EXPECT_EQ(a.size(), size_t(kN / 2));
    // Bin 15 is a neighbour of an exactly on-bin tone under the default rectangle, so only
    // rounding noise remains there.
    EXPECT_LE(a[15], 1);
    // The peak search reports the tone's bin, not DC, even though bin 0 is also large.
    EXPECT_EQ(analyzer.result(CChannelPipeline::Left).peakBin, 16);
    EXPECT_EQ(plot.left, "KA1: 频率 1500 Hz"); // 48000 × 16 ÷ 512
}

TEST_F(AnalyzerTest, NoWindowChosenIsRectangle)
{
    // With no window chosen, the spectrum must equal window 0's, and must differ from window 2's.
    const std::vector<int32_t> x = noise(kN, 10000, 3);
    choose(Item::LinearSpectrum);
    feed(x, {});
    const auto unchosen = plot.series.at("幅频(KA1)");
    selection.setWindowType(0);
    feed(x, {});
    EXPECT_EQ(plot.series.at("幅频(KA1)"), unchosen);
    selection.setWindowType(2);
    feed(x, {});
    EXPECT_NE(plot.series.at("幅频(KA1)"), unchosen);
}

TEST_F(AnalyzerTest, ShortBlockFillsOnlyItsSamples)
{
    // A block of 256 samples against a 512-point reference that zero-fills the rest. Every seventh
    // bin is sampled to keep the check short.
    const std::vector<int32_t> x = noise(kN / 2, 10000, 5);
    const auto X = directDft(x, kN, 0, kScale);
    choose(Item::LinearSpectrum);
    feed(x, {});
    const auto& a = plot.series.at("幅频(KA1)");
    for (int k = 0; k < kN / 2; k += 7)
        EXPECT_NEAR(a[size_t(k)], double(std::abs(X[size_t(k)]) / kN), 1.0);
}

TEST_F(AnalyzerTest, PhaseSpectrumIsTheAngleOfStrongBins)
{
    // A 0.7 rad cosine on bin 32. The phase curve is in milliradians (rightDivisor 1000), so the
    // phase plots as 700.
    const std::vector<int32_t> x = tone(kN, 10000, 32.0 / kN, 0.7);
    choose(Item::PhaseSpectrum);
    feed(x, {});
    const auto& p = plot.series.at("相频(KA1)");
    EXPECT_EQ(plot.rightDivisor, 1000);
    EXPECT_NEAR(p[32], 700, 2);
    EXPECT_EQ(p.size(), size_t(kN / 2));
    // Bin 5 holds only rounding residue, far from the tone, and its phase is drawn as 0.
    EXPECT_EQ(p[5], 0); // weak bin
    // The reported phase extreme follows the tone's bin, 700 mrad.
    EXPECT_NEAR(analyzer.result(CChannelPipeline::Left).phaseExtreme, 700, 2);
}

// ---- frequency and phase readouts -------------------------------------------------------------

TEST(AnalyzerReadouts, PeakSearchAndTexts)
{
    // Bins 1 and 2 both hold 9, and the search returns 2, the later one. The last two arguments
    // bound the search as first … one past last.
    const double equal[] = {5, 9, 9, 1};
    EXPECT_EQ(CAnalyzer::PeakBin(equal, 0, 4), 2); // the higher of two equal bins
    // The large values at bins 0–2 lie before the search start 3. With the range 3 … 4 only bin 3
    // is searched, and 3 … 6 finds 30 at bin 4.
    const double dcHeavy[] = {90, 80, 70, 10, 30, 20, 0, 0};
    EXPECT_EQ(CAnalyzer::PeakBin(dcHeavy, 3, 4 + 0), 3);
    EXPECT_EQ(CAnalyzer::PeakBin(dcHeavy, 3, 6), 4);

    // The frequency is rounded to whole Hz, so 1000.4 shows as 1000. An absent value shows a dash.
    EXPECT_EQ(CAnalyzer::FrequencyText("CH2", 1000.4), "CH2: 频率 1000 Hz");
    EXPECT_EQ(CAnalyzer::FrequencyText("KA1", std::nullopt), "KA1: 频率 —");
    // Operation codes 1, 2 and 4 show as +, − and ×. These are the same codes that setTimeOp takes
    // in CombinedSignalSpectrumAndTexts.
    EXPECT_EQ(CAnalyzer::CombinedFrequencyText(1, 750.2), "KA1+CH2: 频率 750 Hz");
    EXPECT_EQ(CAnalyzer::CombinedFrequencyText(2, 5), "KA1-CH2: 频率 5 Hz");
    EXPECT_EQ(CAnalyzer::CombinedFrequencyText(4, std::nullopt), "KA1*CH2: 频率 —");
    // π/2 shows to two decimals in rad and in whole degrees.
    EXPECT_EQ(CAnalyzer::PhaseText(M_PI / 2), "CH2-KA1相位差 1.57 rad / 90 度");
    EXPECT_EQ(CAnalyzer::PhaseText(std::nullopt), "CH2-KA1相位差 —");

    // The sign changes between −400 (index 2) and 200 (index 3), and the index before the change
    // is returned.
    const int32_t crossing[] = {-3000, -800, -400, 200, 900};
    EXPECT_EQ(CAnalyzer::SyncIndex(crossing, 5), 2);
    // A falling block with no crossing gives index 2 here, its last sample.
    const int32_t none[] = {3000, 2000, 1000};
    EXPECT_EQ(CAnalyzer::SyncIndex(none, 3), 2);
    // Angles fold into (−π, π]: 3π/2 becomes −π/2, and −π becomes +π.
    EXPECT_NEAR(CAnalyzer::FoldAngle(3 * M_PI / 2), -M_PI / 2, 1e-12);
    EXPECT_NEAR(CAnalyzer::FoldAngle(-M_PI), M_PI, 1e-12);
}

TEST_F(AnalyzerTest, PeakAndFrequencyLeaveDcOut)
{
    // Strong DC, a weaker tone on bin 40 and a little noise: DC is no frequency, in both spectra.
    std::vector<int32_t> x = tone(kN, 3000, 40.0 / kN, 0.0, 20000);
    // A few counts of noise keep the empty bins from being exactly zero.
    const std::vector<int32_t> hiss = noise(kN, 3, 4);
    for (int i = 0; i < kN; ++i)
        x[size_t(i)] += hiss[size_t(i)];
    // The same DC exclusion must hold on the dB scale and on the linear one.
    for (Item item : {Item::DbSpectrum, Item::LinearSpectrum}) {
        choose(item);
        feed(x, {});
        EXPECT_EQ(analyzer.result(CChannelPipeline::Left).peakBin, 40);
        EXPECT_EQ(plot.left, "KA1: 频率 3750 Hz"); // 48000 × 40 ÷ 512
    }
}

TEST_F(AnalyzerTest, PhaseDifferenceOfTwoTones)
{
    struct Case {
        double cyclesPerSample;
        double lagRadians; // CH2 relative to KA1
        int window;
    };
    // On-bin (16) and between-bin (37.3, 101, 7.6) tones, lags from −3 to 2.5 rad, and several
    // window indices.
    const Case cases[] = {
        {16.0 / kN, 0.0, 5}, {16.0 / kN, M_PI / 2, 5}, {16.0 / kN, -M_PI / 2, 2}, {37.3 / kN, M_PI / 2, 2},
        {37.3 / kN, 0.0, 3}, {101.0 / kN, 2.5, 4},     {101.0 / kN, -3.0, 0},     {7.6 / kN, M_PI / 4, 2},
    };
    choose(Item::LinearSpectrum);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cyclesPerSample * kN << " bins, " << c.lagRadians);
        selection.setWindowType(c.window);
        // Different amplitudes (12000 and 8000) with the same start phase 0.3. CH2 is shifted by
        // the lag, so the difference is the lag alone.
        feed(tone(kN, 12000, c.cyclesPerSample, 0.3), tone(kN, 8000, c.cyclesPerSample, 0.3 + c.lagRadians));
        ASSERT_TRUE(analyzer.phaseDifference());
        // The phase difference must come within one degree (π/180 rad).
        EXPECT_NEAR(*analyzer.phaseDifference(), c.lagRadians, M_PI / 180);
        // The centre text is exactly the formatted phase difference.
        EXPECT_EQ(plot.center, CAnalyzer::PhaseText(*analyzer.phaseDifference()));
    }
}

// ---- readouts of tones between bins, at low levels, near DC and near half the rate -----------

// The analyzer as a source of the given rate and spectrum size delivers it (the sound card: 8192).
struct ReadoutRig {
    // The defaults, 8192 points with order 13 (2¹³ = 8192), match the sound card's block. The
    // linear spectrum is chosen, and both channels are on with blocks of the spectrum's size.
    explicit ReadoutRig(int rate, int fftSize = 8192, int fftOrder = 13)
    {
        CAnalyzer::Context context;
        context.sampleRate = rate;
        context.fftSize = fftSize;
        context.fftOrder = fftOrder;
        context.scale = scope::ValueScale::soundCard(1000);
        analyzer.setContext(context);
        selection.select(Item::LinearSpectrum, true, {});
        pipeline.switchOn(CChannelPipeline::Left, fftSize);
        pipeline.switchOn(CChannelPipeline::Right, fftSize);
    }
    void feed(std::vector<int32_t> ka1, std::vector<int32_t> ch2)
    {
        // KA1 is handled before CH2, and empty or switched-off channels are skipped, as in the
        // fixture's feed.
        for (auto c : {CChannelPipeline::Left, CChannelPipeline::Right}) {
            auto& x = c == CChannelPipeline::Left ? ka1 : ch2;
            if (x.empty() || !pipeline.isOn(c))
                continue;
            pipeline.processBlock(c, x.data(), int(x.size()));
            analyzer.processBlock(selection, pipeline, c, x.data(), int(x.size()));
        }
    }
    RecordingPlot plot;
    CChannelPipeline pipeline;
    CAnalysisSelection selection;
    CAnalyzer analyzer{&plot};
};

// A sine of `level` dB of the 16-bit full scale at `hz`, rounded to whole samples.
std::vector<int32_t> sineAt(int n, int rate, double hz, double level, double phase = 0.0)
{
    // The level is converted to counts by 32767 × 10^(level/20). For example, −20 dB gives 3276.7,
    // rounded per sample by tone.
    return tone(n, 32767 * std::pow(10.0, level / 20), hz / rate, phase);
}

TEST(AnalyzerReadouts, TonesBetweenBinsAtEveryLevelAndRate)
{
    struct Case {
        int rate;
        double bins; // of the 8192-point spectrum
        double level;
    };
    // Fractional bins, levels from −1 to −70 dB, rates from 11025 to 96000 Hz, and tones near DC
    // (3.3 bins) and near half the rate (4092.6 of 4096).
    const Case cases[] = {{48000, 170.66, -1},  {48000, 170.66, -50}, {48000, 170.66, -70},
                          {48000, 3.3, -20},    {48000, 4092.6, -50}, {11025, 1234.5, -60},
                          {44100, 777.25, -70}, {96000, 20.9, -6},    {96000, 1706.7, -50}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bins << " bins at " << c.rate << " Hz, " << c.level << " dB");
        // The bin width, e.g. 48000 ÷ 8192 ≈ 5.86 Hz.
        const double bin = c.rate / 8192.0;
        const double hz = c.bins * bin;
        // Millivolts at 1000 mV full scale, e.g. −50 dB → 1000 × 0.00316 ≈ 3.16 mV.
        const double amplitudeMv = 1000.0 * std::pow(10.0, c.level / 20);
        ReadoutRig rig(c.rate);
        const std::vector<int32_t> x = sineAt(8192, c.rate, hz, c.level, 0.4);
        // The same block goes to both channels, so each channel's readout is checked
        // independently.
        rig.feed(x, x);
        for (auto channel : {CChannelPipeline::Left, CChannelPipeline::Right}) {
            const auto& r = rig.analyzer.result(channel);
            ASSERT_TRUE(r.frequencyHz);
            // The frequency must be within 5 % of a bin, e.g. ±0.29 Hz at 48000 Hz.
            EXPECT_NEAR(*r.frequencyHz, hz, 0.05 * bin);
            ASSERT_TRUE(r.amplitude);
            // The amplitude must be within 0.5 %, plus 0.002 mV for the lowest levels.
            EXPECT_NEAR(*r.amplitude, amplitudeMv, 0.005 * amplitudeMv + 0.002);
        }
        // It agrees with a count of level crossings on the samples (where a block holds enough
        // periods to count, and each period enough samples).
        if (c.bins > 10 && c.bins < 2048) {
            std::vector<double> samples(x.begin(), x.end());
            // The crossing rate is per sample, so multiplying by the rate gives Hz.
            const double counted = testsupport::CrossingRate(samples.data(), int(samples.size())) * c.rate;
            EXPECT_NEAR(*rig.analyzer.result(CChannelPipeline::Left).frequencyHz, counted,
                        2e-4 * hz + 0.1 * bin);
        }
        char text[64];
        // The expected text rounds the exact tone frequency with %.0f, so the readout must land on
        // the same whole Hz.
        std::snprintf(text, sizeof text, "KA1: 频率 %.0f Hz", hz);
        EXPECT_EQ(rig.plot.left, text);
    }
}

TEST(AnalyzerReadouts, QuarterDutySquareReadsItsFundamental)
{
    // 1000 Hz at 48000 Hz, high a quarter of each period: its mean (−5000) is the largest bin, and
    // no frequency.
    ReadoutRig rig(48000);
    // A period of 48 samples at 48000 Hz is 1000 Hz, high for 12 of 48 samples. The mean is (12 ×
    // 10000 − 36 × 10000) ÷ 48 = −5000.
    std::vector<int32_t> x(8192);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = i % 48 < 12 ? 10000 : -10000;
    rig.feed(x, {});
    ASSERT_TRUE(rig.analyzer.result(CChannelPipeline::Left).frequencyHz);
    // A tolerance of 5 % of a 48000 ÷ 8192 Hz bin.
    EXPECT_NEAR(*rig.analyzer.result(CChannelPipeline::Left).frequencyHz, 1000.0, 0.05 * 48000 / 8192);
    EXPECT_EQ(rig.plot.left, "KA1: 频率 1000 Hz");
}

TEST(AnalyzerReadouts, FlatOrToneLessInputHasNoValue)
{
    // Silence, a constant 700 counts, and noise of ±3000 counts. None of them has a tone to read.
    const std::vector<int32_t> flats[] = {std::vector<int32_t>(8192, 0), std::vector<int32_t>(8192, 700),
                                          noise(8192, 3000, 17)};
    for (const auto& x : flats) {
        ReadoutRig rig(48000);
        // Both channels are fed, so the phase readout and both frequency texts are checked as
        // absent.
        rig.feed(x, x);
        EXPECT_FALSE(rig.analyzer.result(CChannelPipeline::Left).frequencyHz);
        EXPECT_FALSE(rig.analyzer.result(CChannelPipeline::Left).amplitude);
        EXPECT_FALSE(rig.analyzer.phaseDifference());
        EXPECT_EQ(rig.plot.left, "KA1: 频率 —");
        EXPECT_EQ(rig.plot.right, "CH2: 频率 —");
        EXPECT_EQ(rig.plot.center, "CH2-KA1相位差 —");
    }
    // With a time-domain combination: the combined signal's frequency, or none.
    ReadoutRig rig(48000);
    // The sum of two constants (5 + 6 = 11) is itself constant, so the combined signal has no
    // frequency.
    rig.pipeline.setTimeOp(CChannelPipeline::Sum);
    rig.feed(std::vector<int32_t>(8192, 5), std::vector<int32_t>(8192, 6));
    EXPECT_FALSE(rig.analyzer.combinedFrequency());
    EXPECT_EQ(rig.plot.left, "KA1+CH2: 频率 —");
}

TEST(AnalyzerReadouts, PhaseDifferenceFromNearDcToNearHalfTheRate)
{
    // CH2 60° ahead of KA1 (and 60° behind), 3 bins from DC, mid-band and 3 bins below half the
    // rate, at levels down to −60 dB and different levels on the two channels.
    struct Case {
        double bins;
        double levelKa1, levelCh2;
    };
    // Near DC (about 3 bins), mid-band, and within 3 bins of half the rate (4096). Levels range
    // down to −60 dB, and the two channels differ by up to 34 dB.
    const Case cases[] = {{3.0, -20, -20},   {3.4, -60, -60},    {3.2, -6, -40},     {1000.37, -60, -60},
                          {2500.5, -1, -30}, {4093.0, -20, -20}, {4092.6, -60, -60}, {4092.9, -40, -6}};
    for (const Case& c : cases) {
        for (const double degrees : {60.0, -60.0}) {
            SCOPED_TRACE(testing::Message() << c.bins << " bins, " << c.levelKa1 << "/" << c.levelCh2
                                            << " dB, " << degrees << "°");
            ReadoutRig rig(48000);
            // Bins are converted to Hz, e.g. 1000.37 × 48000 ÷ 8192 ≈ 5861.5 Hz.
            const double hz = c.bins * 48000 / 8192;
            rig.feed(sineAt(8192, 48000, hz, c.levelKa1, 1.1),
                     sineAt(8192, 48000, hz, c.levelCh2, 1.1 + degrees * M_PI / 180));
            ASSERT_TRUE(rig.analyzer.phaseDifference());
            // The difference must be within half a degree.
            EXPECT_NEAR(*rig.analyzer.phaseDifference() * 180 / M_PI, degrees, 0.5);
            EXPECT_EQ(rig.plot.center, CAnalyzer::PhaseText(rig.analyzer.phaseDifference()));
        }
    }
    // Different tones on the two channels have no phase difference.
    ReadoutRig rig(48000);
    // 1000 Hz against 1500 Hz: no common tone, so no phase difference and a dash in the centre.
    rig.feed(sineAt(8192, 48000, 1000, -6), sineAt(8192, 48000, 1500, -6));
    EXPECT_FALSE(rig.analyzer.phaseDifference());
    EXPECT_EQ(rig.plot.center, "CH2-KA1相位差 —");
}

TEST(AnalyzerReadouts, ReadoutsOfAStoppedChannelAreCleared)
{
    ReadoutRig rig(48000);
    rig.feed(sineAt(8192, 48000, 1000, -6), sineAt(8192, 48000, 1000, -6, 1.0));
    ASSERT_EQ(rig.plot.left, "KA1: 频率 1000 Hz");
    ASSERT_EQ(rig.plot.right, "CH2: 频率 1000 Hz");
    ASSERT_TRUE(rig.analyzer.phaseDifference());
    // The pipeline is switched off and the analyzer's readouts are cleared as two separate calls.
    // The test makes both, pipeline first.
    rig.pipeline.switchOff(CChannelPipeline::Right);
    rig.analyzer.clearChannel(CChannelPipeline::Right);
    EXPECT_EQ(rig.plot.right, "CH2: 频率 —");
    // The centre text is emptied here, not set to the dash text of an absent value.
    EXPECT_EQ(rig.plot.center, "");
    // Clearing one channel leaves the other channel's readout as it was.
    EXPECT_EQ(rig.plot.left, "KA1: 频率 1000 Hz");
    EXPECT_FALSE(rig.analyzer.result(CChannelPipeline::Right).frequencyHz);
    EXPECT_FALSE(rig.analyzer.phaseDifference());
    rig.pipeline.switchOff(CChannelPipeline::Left);
    rig.analyzer.clearChannel(CChannelPipeline::Left);
    EXPECT_EQ(rig.plot.left, "KA1: 频率 —");
}

TEST_F(AnalyzerTest, CentreTextEmptiedWithoutAPhaseDifference)
{
    choose(Item::LinearSpectrum);
    // 0.05 cycles per sample is 2400 Hz at 48000 Hz (25.6 bins). Both channels are fed, so a phase
    // difference is drawn.
    feed(tone(kN, 9000, 0.05), tone(kN, 9000, 0.05));
    EXPECT_FALSE(plot.center.empty());
    pipeline.switchOff(CChannelPipeline::Left);
    analyzer.clearChannel(CChannelPipeline::Left);
    // After KA1 is cleared, a CH2 block alone must not bring the centre text back.
    feed({}, tone(kN, 9000, 0.05));
    EXPECT_EQ(plot.center, "");
}

TEST_F(AnalyzerTest, CombinedSignalSpectrumAndTexts)
{
    struct Case {
        int op;
        std::vector<double> hz; // the combined signal's strongest tones
    };
    // KA1 on bin 20, CH2 on bin 60: the sum and difference have the stronger tone at bin 60, the
    // product two equal ones at 60 − 20 = 40 and 60 + 20 = 80 (bins of 93.75 Hz).
    const Case cases[] = {{1, {5625}}, {2, {5625}}, {4, {3750, 7500}}};
    choose(Item::LinearSpectrum);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.op);
        pipeline.setTimeOp(c.op);
        // A fresh recorder for each case, so curves from the previous operation do not linger.
        plot = RecordingPlot();
        feed(tone(kN, 100, 20.0 / kN), tone(kN, 300, 60.0 / kN));
        ASSERT_TRUE(analyzer.combinedFrequency());
        const double hz = *analyzer.combinedFrequency();
        EXPECT_TRUE(std::any_of(c.hz.begin(), c.hz.end(), [&](double f) {
            // The readout must be within 5 % of a bin of one of the expected tones.
            return std::abs(hz - f) < 0.05 * 93.75;
        })) << hz;
        EXPECT_EQ(plot.left, CAnalyzer::CombinedFrequencyText(c.op, hz));
        // Under a combination only the left text carries a readout. The right and centre texts are
        // empty.
        EXPECT_EQ(plot.right, "");
        EXPECT_EQ(plot.center, "");
        // The combined signal is drawn as KA1, and no CH2 curve is sent.
        EXPECT_EQ(plot.series.count("幅频(CH2)"), 0u);
        EXPECT_EQ(plot.series.count("幅频(KA1)"), 1u);
    }
    // The combined readout rounds 5625.2 to whole Hz, as the single-channel one does.
    EXPECT_EQ(CAnalyzer::CombinedFrequencyText(1, 5625.2), "KA1+CH2: 频率 5625 Hz");
}

// ---- power spectra and correlations ---------------------------------------------------------

// Segment-averaged periodogram by direct sums, at bin k.
long double directPower(const std::vector<int32_t>& x, const std::vector<int32_t>* y, int window, int k)
{
    // Up to 1024 samples make one segment. Longer blocks are cut into 1024-sample segments, each
    // starting 512 after the last. For 3000 samples, (3000 − 512 + 511) ÷ 512 = 5 segments,
    // starting at 0, 512, 1024, 1536 and 2048.
    const int count = int(x.size());
    const int segments = count <= 1024 ? 1 : (count - 512 + 511) / 512;
    long double s = 0;
    // The window's power over the 1024 points, used to normalise the periodogram.
    for (int n = 0; n < 1024; ++n)
        s += std::pow((long double)dsp::WindowValue(n, window, 1024), 2);
    std::complex<long double> cross = 0;
    long double power = 0;
    for (int i = 0; i < segments; ++i) {
        std::complex<long double> X = 0, Y = 0;
        // The last segment may be shorter (2048 … 2999 holds 952 samples), and its missing samples
        // count as zero.
        for (int n = 0; n < std::min(1024, count - 512 * i); ++n) {
            const long double w = dsp::WindowValue(n, window, 1024);
            // A 2048-point DFT of a 1024-sample segment, zero-padded to twice its length. Bin k
            // lies at k × rate ÷ 2048.
            const std::complex<long double> e = std::polar(1.0L, -2 * kPi * k * n / 2048);
            // Counts are converted to mV at 1000 mV full scale, as in the analysis.
            X += w * x[size_t(512 * i + n)] * (1000.0L / 32767) * e;
            if (y)
                Y += w * (*y)[size_t(512 * i + n)] * (1000.0L / 32767) * e;
        }
        power += std::norm(X);
        // The cross term X·conj(Y) is summed as a complex number. Only its average is taken to a
        // modulus, at the end.
        cross += X * std::conj(Y);
    }
    // The modulus of the averaged cross term (or the mean power), divided by the window power and
    // the number of segments.
    return (y ? std::abs(cross) : power) / s / segments;
}

TEST_F(AnalyzerTest, PowerSpectraMatchDirectPeriodograms)
{
    // A 0.11 cycles-per-sample tone of 9000 counts, plus ±2000 counts of noise.
    const std::vector<int32_t> ka1 = [] {
        auto x = tone(3000, 9000, 0.11);
        const auto n = noise(3000, 2000, 11);
        for (size_t i = 0; i < x.size(); ++i)
            x[i] += n[i];
        return x;
    }();
    const std::vector<int32_t> ch2 = tone(3000, 7000, 0.11, 1.0);
    // Blocks of 3000 samples, so the power spectra average over several segments.
    pipeline.switchOn(CChannelPipeline::Left, 3000);
    pipeline.switchOn(CChannelPipeline::Right, 3000);
    struct Case {
        Item item;
        bool cross;
        bool db;
    };
    const Case cases[] = {{Item::AutoLinearPower, false, false},
                          {Item::AutoDbPower, false, true},
                          {Item::CrossLinearPower, true, false},
                          {Item::CrossDbPower, true, true}};
    for (int window : {CAnalysisSelection::kNoWindow, 2}) {
        selection.setWindowType(window);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.item << " window " << window);
            choose(c.item);
            plot = RecordingPlot();
            feed(ka1, ch2);
            const auto& p = plot.series.at("功率谱(KA1)");
            ASSERT_EQ(p.size(), 1024u);
            // The dB curves have divisor 1, and the linear ones −1000.
            EXPECT_EQ(plot.leftDivisor, c.db ? 1 : -1000);
            // A cross spectrum draws only the KA1 curve.
            EXPECT_EQ(plot.series.count("功率谱(CH2)"), c.cross ? 0u : 1u);
            // Every 13th of the 1024 bins is compared.
            for (int k = 0; k < 1024; k += 13) {
                const long double P = directPower(ka1, c.cross ? &ch2 : nullptr, window, k);
                // Linear power is plotted as P ÷ 1000, dB as 10·log10 P, and zero power as 0.
                const long double expected = c.db ? (P > 0 ? 10 * std::log10(P) : 0) : P / 1000;
                // One count of tolerance, plus 1e−6 relative for the large linear values.
                EXPECT_NEAR(p[size_t(k)], double(expected), 1.0 + 1e-6 * std::abs(double(expected))) << k;
            }
        }
    }
}

TEST_F(AnalyzerTest, CorrelationsMatchDirectSums)
{
    // Noise against a slow tone, so the auto and cross curves differ.
    const std::vector<int32_t> ka1 = noise(kN, 30000, 21);
    const std::vector<int32_t> ch2 = tone(kN, 25000, 0.013, 0.5);
    for (Item item : {Item::AutoCorrelation, Item::CrossCorrelation}) {
        SCOPED_TRACE(item);
        choose(item);
        plot = RecordingPlot();
        feed(ka1, ch2);
        const bool cross = item == Item::CrossCorrelation;
        const std::vector<int32_t>& y = cross ? ch2 : ka1;
        const auto& r = plot.series.at("相关(KA1)");
        // 2 × 512 ÷ 8 = 128 values, one per 8 lags.
        ASSERT_EQ(r.size(), size_t(2 * kN / 8));
        EXPECT_EQ(plot.leftDivisor, -1000);
        for (size_t k = 0; k < r.size(); ++k) {
            // Value k is the lag where the axis (−n … n) puts it.
            const int lag = int(k) * 8 - kN;
            long double sum = 0;
            for (int i = 0; i < kN; ++i)
                if (i + lag >= 0 && i + lag < kN)
                    sum += (long double)ka1[size_t(i)] * y[size_t(i + lag)] * (1000.0L / 32767) *
                           (1000.0L / 32767);
            EXPECT_NEAR(r[k], double(sum / 1000), 1.0) << "lag " << lag;
        }
        if (!cross) {
            // The noise's autocorrelation peaks at lag 0, in the middle of the curve.
            EXPECT_EQ(std::max_element(r.begin(), r.end()) - r.begin(), kN / 8);
            EXPECT_EQ(plot.series.at("相关(CH2)").size(), size_t(2 * kN / 8));
            // The reported peak value is the largest plotted value.
            EXPECT_EQ(analyzer.result(CChannelPipeline::Left).peakValue,
                      *std::max_element(r.begin(), r.end()));
        }
    }
}

// Channels calibrated differently: CH2 at 20000 mV full scale reads twenty times KA1 at 1000 mV.
// The same sine of amplitude 10000 on both has a tone of 10000 × F ÷ 32767 mV on each, and the
// cross-correlation of KA1 with CH2 is twenty times that of KA1 with itself at 1000 mV.
TEST_F(AnalyzerTest, EachChannelAtItsOwnScale)
{
    // 1/32 cycles per sample lies exactly on bin 16 of 512.
    const std::vector<int32_t> x = tone(kN, 10000, 1.0 / 32);
    choose(Item::LinearSpectrum);
    feed(x, x);
    // 10000 × 1000 ÷ 32767 ≈ 305.2 mV.
    EXPECT_NEAR(*analyzer.result(CChannelPipeline::Right).amplitude, 10000 * kScale, 0.01);
    choose(Item::CrossCorrelation);
    feed(x, x);
    const std::vector<int32_t> same = plot.series.at("相关(KA1)");

    // Only CH2 is rescaled, to 20000 mV full scale.
    analyzer.setScale(CChannelPipeline::Right, scope::ValueScale::soundCard(20000));
    choose(Item::LinearSpectrum);
    feed(x, x);
    EXPECT_NEAR(*analyzer.result(CChannelPipeline::Left).amplitude, 10000 * kScale, 0.01);
    // 10000 × 20000 ÷ 32767 ≈ 6103.7 mV. KA1's value above stays at 305.2 mV.
    EXPECT_NEAR(*analyzer.result(CChannelPipeline::Right).amplitude, 10000 * 20000.0 / 32767, 0.2);
    choose(Item::CrossCorrelation);
    feed(x, x);
    const std::vector<int32_t>& scaled = plot.series.at("相关(KA1)");
    ASSERT_EQ(scaled.size(), same.size());
    // The middle value is lag 0, where the curve is largest.
    const size_t middle = same.size() / 2;
    // The tolerance is twenty counts, one unscaled count times twenty, plus a small relative part.
    EXPECT_NEAR(scaled[middle], 20.0 * same[middle], 20.0 + 1e-4 * std::abs(20.0 * same[middle]));
}

TEST_F(AnalyzerTest, CrossCorrelationPeaksAtTheDelayOfCh2)
{
    // CH2 is KA1's noise 24 or −40 samples later: the peak lies at that lag on the axis.
    const std::vector<int32_t> source = noise(2 * kN, 30000, 9);
    choose(Item::CrossCorrelation);
    for (const int delay : {24, -40}) {
        SCOPED_TRACE(delay);
        std::vector<int32_t> ka1(source.begin() + kN / 2, source.begin() + kN / 2 + kN);
        // ch2[i] = source[256 − delay + i] = ka1[i − delay], so CH2 is KA1 delayed by delay
        // samples.
        std::vector<int32_t> ch2(source.begin() + kN / 2 - delay, source.begin() + kN / 2 - delay + kN);
        feed(ka1, ch2);
        const auto& r = plot.series.at("相关(KA1)");
        const long peak = std::max_element(r.begin(), r.end()) - r.begin();
        // The delays are multiples of 8, so they land on plotted lags: 24 is index 67 and −40 is
        // index 59.
        EXPECT_EQ(peak * 8 - kN, delay);
    }
}

TEST_F(AnalyzerTest, CrossAnalysesDrawNothingWithOneChannelOrACombination)
{
    for (Item item : {Item::CrossLinearPower, Item::CrossCorrelation}) {
        choose(item);
        pipeline.switchOff(CChannelPipeline::Right);
        plot = RecordingPlot();
        // CH2 is switched off, so only KA1 is fed.
        feed(noise(kN, 1000, 1), {});
        // The recorder is reset once per item, so the second check also shows that nothing is
        // drawn under a combination.
        EXPECT_TRUE(plot.series.empty());
        pipeline.switchOn(CChannelPipeline::Right, kN);
        pipeline.setTimeOp(1);
        feed(noise(kN, 1000, 1), noise(kN, 1000, 2));
        EXPECT_TRUE(plot.series.empty());
        // The operation is set back to 0 before the next item.
        pipeline.setTimeOp(0);
    }
}

// ---- the tree's choices -----------------------------------------------------------------------

TEST(AnalysisSelection, EachChoiceLaysThePlotOut)
{
    struct Case {
        Item item;
        bool checked;
        const char* title;
        const char* leftTitle;
        const char* bottomTitle;
        std::pair<int64_t, int64_t> xRange;
        std::vector<std::string> shown;
    };
    // For a 44100 Hz source the spectra span 0 … 22050 Hz, half the rate. With a channel on, the
    // correlations span lags ±8192, the block size.
    const std::vector<Case> cases = {
        {Item::DbSpectrum, true, "对数频谱", "幅频/dB", "频率/Hz", {0, 22050}, {"幅频(KA1)", "幅频(CH2)"}},
        {Item::LinearSpectrum, true, "线性频谱", "幅频", "频率/Hz", {0, 22050}, {"幅频(KA1)", "幅频(CH2)"}},
        {Item::AutoLinearPower,
         true,
         "自功率谱",
         "自功率谱",
         "频率/Hz",
         {0, 22050},
         {"功率谱(KA1)", "功率谱(CH2)"}},
        {Item::AutoDbPower,
         true,
         "自功率谱",
         "自功率谱/dB",
         "频率/Hz",
         {0, 22050},
         {"功率谱(KA1)", "功率谱(CH2)"}},
        {Item::AutoCorrelation,
         true,
         "自相关",
         "自相关",
         "长度/N",
         {-8192, 8192},
         {"相关(KA1)", "相关(CH2)"}},
        {Item::CrossLinearPower, true, "互功率谱", "互功率谱", "频率/Hz", {0, 22050}, {"功率谱(KA1)"}},
        {Item::CrossDbPower, true, "互功率谱", "互功率谱/dB", "频率/Hz", {0, 22050}, {"功率谱(KA1)"}},
        {Item::CrossCorrelation, true, "互相关", "互相关", "长度/N", {-8192, 8192}, {"相关(KA1)"}},
    };
    CAnalysisSelection selection;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        const auto setup = selection.select(c.item, c.checked, {44100, 8192, true});
        EXPECT_EQ(setup.title.value_or("-"), c.title);
        EXPECT_EQ(setup.leftTitle.value_or("-"), c.leftTitle);
        EXPECT_EQ(setup.bottomTitle.value_or("-"), c.bottomTitle);
        EXPECT_EQ(setup.xRange, c.xRange);
        EXPECT_EQ(setup.shown, c.shown);
        // Each choice splits all eight curves between shown and hidden.
        EXPECT_EQ(setup.shown.size() + setup.hidden.size(), 8u);
    }
    // Lags while no channel is on.
    EXPECT_EQ(selection.select(Item::AutoCorrelation, true, {48000, 8192, false}).xRange,
              (std::pair<int64_t, int64_t>{-1000, 1000}));
}

TEST(AnalysisSelection, MarksOfOneClassAtATime)
{
    CAnalysisSelection s;
    // At start the linear spectrum is marked and no window is chosen.
    EXPECT_TRUE(s.marked(Item::LinearSpectrum)); // at start
    EXPECT_EQ(s.windowType(), CAnalysisSelection::kNoWindow);

    s.select(Item::DbSpectrum, true, {});
    EXPECT_FALSE(s.marked(Item::LinearSpectrum)); // the dB flag clears linear
    EXPECT_TRUE(s.marked(Item::DbSpectrum));
    // The phase spectrum joins the dB spectrum instead of replacing it, and the title names both.
    s.select(Item::PhaseSpectrum, true, {});
    EXPECT_TRUE(s.marked(Item::DbSpectrum));
    EXPECT_EQ(s.select(Item::PhaseSpectrum, true, {}).title, "对数/相位 频谱");

    // Choosing a correlation clears every spectrum mark, phase included.
    s.select(Item::AutoCorrelation, true, {});
    for (Item i : {Item::LinearSpectrum, Item::DbSpectrum, Item::PhaseSpectrum, Item::CrossCorrelation})
        EXPECT_FALSE(s.marked(i));
    EXPECT_EQ(s.statusSelection().autoCorrelation, true);

    // A power item replaces the correlation.
    s.select(Item::CrossDbPower, true, {});
    EXPECT_FALSE(s.marked(Item::AutoCorrelation));
    EXPECT_TRUE(s.marked(Item::CrossDbPower));

    // Choosing phase after a power item clears the power mark and shows the phase curves alone.
    // The layout also asks for the peaks to be reset.
    const auto setup = s.select(Item::PhaseSpectrum, true, {});
    EXPECT_FALSE(s.marked(Item::CrossDbPower));
    EXPECT_EQ(setup.title, "相位频谱");
    EXPECT_EQ(setup.shown, (std::vector<std::string>{"相频(KA1)", "相频(CH2)"}));
    EXPECT_TRUE(setup.resetPeaks);

    // Clearing the phase spectrum gives back the amplitude title and hides the phase curves.
    s.select(Item::LinearSpectrum, true, {});
    const auto cleared = s.select(Item::PhaseSpectrum, false, {});
    EXPECT_EQ(cleared.title, "线性频谱");
    EXPECT_EQ(cleared.leftTitle, "幅频");
    EXPECT_EQ(cleared.shown, (std::vector<std::string>{"幅频(KA1)", "幅频(CH2)"}));
    // A combination hides CH2's curves, whose analysis runs on the combined signal as KA1.
    EXPECT_TRUE(s.curveVisible("幅频(KA1)", 2));
    EXPECT_FALSE(s.curveVisible("幅频(CH2)", 2));
    EXPECT_TRUE(s.curveVisible("幅频(CH2)", 0));
}

TEST(AnalysisSelection, RangesFitTheirScalings)
{
    // The dB amplitude spectrum is plotted as dB × 1000: its range must span real levels (a
    // full-scale tone is about +54 dB, the noise floor of 16-bit samples far below 0 dB).
    const auto& r = CAnalysisSelection::ranges();
    EXPECT_LE(r.dbSpectrum.first, -60000);
    EXPECT_GE(r.dbSpectrum.second, 60000);
}

TEST(AnalysisSelection, PhaseAxisAndReadoutsFollowTheChoice)
{
    // In order: what the right (phase) axis and the frequency and phase texts do after each click.
    struct Step {
        Item item;
        bool checked;
        bool rightAxis;
        bool clearReadouts;
    };
    // Phase toggling keeps the right axis only while phase is marked. Every power or correlation
    // choice asks for the readouts to be cleared.
    const std::vector<Step> steps = {
        {Item::LinearSpectrum, true, false, false},  {Item::PhaseSpectrum, true, true, false},
        {Item::DbSpectrum, true, true, false},       {Item::PhaseSpectrum, false, false, false},
        {Item::PhaseSpectrum, true, true, false},    {Item::AutoLinearPower, true, false, true},
        {Item::AutoDbPower, true, false, true},      {Item::AutoCorrelation, true, false, true},
        {Item::CrossLinearPower, true, false, true}, {Item::CrossCorrelation, true, false, true},
        {Item::LinearSpectrum, true, false, false},
    };
    CAnalysisSelection s;
    // At start the linear spectrum is chosen without phase, so there is no right axis.
    EXPECT_FALSE(s.rightAxisShown()); // the linear spectrum at start
    for (const Step& step : steps) {
        SCOPED_TRACE(int(step.item));
        const auto setup = s.select(step.item, step.checked, {48000, 8192, true});
        EXPECT_EQ(setup.rightAxisShown, step.rightAxis);
        EXPECT_EQ(s.rightAxisShown(), step.rightAxis);
        EXPECT_EQ(setup.clearReadouts, step.clearReadouts);
    }
}

TEST(AnalysisSelection, HorizontalRangeFollowsTheSource)
{
    // After a new rate or a channel switched on, the range is that of the current choice.
    CAnalysisSelection s;
    using Range = std::pair<int64_t, int64_t>;
    // A 96000 Hz source spans 0 … 48000 Hz for spectra.
    EXPECT_EQ(s.xRange({96000, 8192, false}), (Range{0, 48000}));
    s.select(Item::AutoCorrelation, true, {96000, 8192, false});
    // A correlation spans ±1000 lags with no channel on, and ±8192 (the block) once a channel is
    // on.
    EXPECT_EQ(s.xRange({96000, 8192, false}), (Range{-1000, 1000}));
    EXPECT_EQ(s.xRange({96000, 8192, true}), (Range{-8192, 8192}));
    s.select(Item::CrossDbPower, true, {11025, 8192, true});
    // Half of 11025 is 5512.5, truncated to 5512.
    EXPECT_EQ(s.xRange({11025, 8192, true}), (Range{0, 5512}));
}

TEST(AnalysisRanges, FullScaleToneFillsThePlotWithoutLeavingIt)
{
    // A full-scale 1 kHz sine on both channels, in phase, at 48 kHz with the sound card's blocks:
    // each curve's peak lies inside its left-axis range and reaches at least 30 % of its height,
    // with no window and with Hann's.
    constexpr int kRate = 48000, kBlock = 8192;
    // A cosine shifted by −π/2 is a sine. 1000 Hz at 48000 Hz is 48 samples per period.
    const std::vector<int32_t> sine = tone(kBlock, 32767, 1000.0 / kRate, -M_PI / 2);
    struct Case {
        Item item;
        const char* curve;
    };
    const std::vector<Case> cases = {
        {Item::LinearSpectrum, "幅频(KA1)"},    {Item::DbSpectrum, "幅频(KA1)"},
        {Item::AutoLinearPower, "功率谱(KA1)"}, {Item::AutoDbPower, "功率谱(KA1)"},
        {Item::AutoCorrelation, "相关(KA1)"},   {Item::CrossLinearPower, "功率谱(KA1)"},
        {Item::CrossDbPower, "功率谱(KA1)"},    {Item::CrossCorrelation, "相关(KA1)"},
    };
    for (const Case& c : cases) {
        for (const int window : {CAnalysisSelection::kNoWindow, 2}) {
            SCOPED_TRACE(std::string(c.curve) + " item " + std::to_string(int(c.item)) + " window " +
                         std::to_string(window));
            RecordingPlot plot;
            CAnalyzer analyzer(&plot);
            CAnalyzer::Context context;
            context.sampleRate = kRate;
            context.scale = scope::ValueScale::soundCard(1000);
            analyzer.setContext(context);
            CChannelPipeline pipeline;
            pipeline.switchOn(CChannelPipeline::Left, kBlock);
            pipeline.switchOn(CChannelPipeline::Right, kBlock);
            CAnalysisSelection selection;
            selection.select(c.item, true, {kRate, kBlock, true});
            selection.setWindowType(window);
            // The blocks go straight to the analyzer, without pipeline processing, first KA1 and
            // then CH2.
            for (auto ch : {CChannelPipeline::Left, CChannelPipeline::Right})
                analyzer.processBlock(selection, pipeline, ch, sine.data(), kBlock);

            const std::vector<int32_t>& v = plot.series.at(c.curve);
            // The left-axis range of the current choice.
            const auto [low, high] = selection.yRange();
            const int32_t peak = *std::max_element(v.begin(), v.end());
            EXPECT_LE(peak, high);
            // The peak must rise at least 30 % of the axis height above its low end.
            EXPECT_GE(double(peak) - low, 0.3 * (double(high) - low)) << "peak " << peak;
            if (c.item == Item::AutoCorrelation || c.item == Item::CrossCorrelation) {
                // Correlations swing negative, so their minimum must stay inside the range too.
                EXPECT_GE(*std::min_element(v.begin(), v.end()), low);
            }
        }
    }
}

// ---- filter slots and channel filters ---------------------------------------------------------

class FilterSlotsTest : public testing::Test
{
protected:
    std::string file(const std::string& name) const { return dir.file(name); }

    // A scratch directory with this prefix. file() gives paths inside it.
    testsupport::ScratchDir dir{"analysis_test_"};
    scope::CFilterSlots slots;
};

TEST_F(FilterSlotsTest, LoadReloadRemoveAndList)
{
    ASSERT_TRUE(filterfiles::writeFirLowpass(file("lp.fdd")));
    ASSERT_TRUE(filterfiles::writeIirLowpass(file("iir.FDD")));
    // With no filter loaded, the list holds a single no-filter entry.
    EXPECT_EQ(slots.listEntries(), std::vector<std::string>{"无滤波器"});

    auto a = slots.load(file("lp.fdd"));
    EXPECT_EQ(a.slot, 0);
    EXPECT_TRUE(a.added);
    auto b = slots.load(file("iir.FDD"));
    EXPECT_EQ(b.slot, 1);
    // Once filters are loaded, the list starts with a different no-filter entry. Each file follows
    // as its name without directory or extension, in slot order.
    EXPECT_EQ(slots.listEntries(), (std::vector<std::string>{"不滤波", "lp", "iir"}));
    // Bits 0 and 1 mark the two used slots.
    EXPECT_EQ(slots.mask(), 0b11u);
    EXPECT_EQ(slots.findPath(file("other.fdd")), -1);
    // Paths are compared regardless of letter case.
    EXPECT_EQ(slots.findPath(dir.path().string() + "/LP.FDD"), 0); // letter case does not matter

    // Loading into a given slot replaces that slot. added is false and the count stays at 2.
    const auto reload = slots.load(file("lp.fdd"), 0);
    EXPECT_EQ(reload.slot, 0);
    EXPECT_FALSE(reload.added);
    EXPECT_EQ(slots.count(), 2);

    EXPECT_TRUE(slots.remove(slots.findPath(file("lp.fdd"))));
    EXPECT_EQ(slots.listEntries(), (std::vector<std::string>{"不滤波", "iir"}));
    // Freed slot 0 is reused before slot 2.
    EXPECT_EQ(slots.load(file("lp.fdd")).slot, 0); // the first free slot again
}

TEST_F(FilterSlotsTest, RefusedFilesLeaveTheSlotsAlone)
{
    ASSERT_TRUE(filterfiles::writeFirLowpass(file("lp.fdd")));
    {
        std::ofstream bad(file("bad.fdd"), std::ios::binary);
        // Text that is not a filter file, so loading it must fail.
        bad << "IIR not really a filter";
    }
    ASSERT_EQ(slots.load(file("lp.fdd")).slot, 0);
    // A malformed file and a missing one are both refused: slot −1 with an error text. Reloading
    // either into slot 0 keeps the filter already there.
    for (const std::string& path : {file("bad.fdd"), file("missing.fdd")}) {
        const auto outcome = slots.load(path);
        EXPECT_EQ(outcome.slot, -1);
        EXPECT_FALSE(outcome.error.empty());
        const auto reload = slots.load(path, 0);
        EXPECT_EQ(reload.slot, -1);
        EXPECT_EQ(slots.filter(0)->GetName(), "lp"); // the filter it had stays
    }
    EXPECT_EQ(slots.load(file("bad.fdd")).error, "文件格式错误！");
    // The remaining slots 1 … kSlotCount − 1 are filled with the same file. Duplicates each take a
    // slot.
    for (int i = 1; i < scope::CFilterSlots::kSlotCount; ++i)
        ASSERT_EQ(slots.load(file("lp.fdd")).slot, i);
    EXPECT_TRUE(slots.full());
    // Once all slots are used, a further load is refused with an error.
    EXPECT_EQ(slots.load(file("lp.fdd")).error, "最多只能有10个滤波器！");
}

TEST_F(FilterSlotsTest, ChannelFilterCarriesHistoryAcrossBlocks)
{
    ASSERT_TRUE(filterfiles::writeFirLowpass(file("lp.fdd")));
    ASSERT_TRUE(filterfiles::writeIirLowpass(file("iir.fdd")));
    ASSERT_EQ(slots.load(file("lp.fdd")).slot, 0);
    ASSERT_EQ(slots.load(file("iir.fdd")).slot, 1);
    const std::vector<int32_t> x = noise(4000, 20000, 9);
    for (int slot : {0, 1}) {
        SCOPED_TRACE(slot);
        scope::CChannelFilters filters;
        filters.setFilter(1, *slots.filter(slot));
        EXPECT_TRUE(filters.isOn(1));
        EXPECT_FALSE(filters.isOn(0));
        std::vector<int32_t> whole = x;
        // Filtering runs in place on channel 1 only.
        filters.filterBlock(1, whole.data(), int(whole.size()));
        // The same stream in two blocks after a reset gives the same samples.
        filters.resetHistory();
        std::vector<int32_t> parts = x;
        // 1500 + 2500 samples must give the same output as one block of 4000, so the filter state
        // carries across the boundary.
        filters.filterBlock(1, parts.data(), 1500);
        filters.filterBlock(1, parts.data() + 1500, 2500);
        EXPECT_EQ(parts, whole);
        // A fresh choice starts from rest; the slot's own filter is never touched.
        filters.setFilter(1, *slots.filter(slot));
        std::vector<int32_t> again = x;
        filters.filterBlock(1, again.data(), int(again.size()));
        EXPECT_EQ(again, whole);
        std::vector<int32_t> untouched = x;
        // Channel 0 has no filter, so its samples pass unchanged.
        filters.filterBlock(0, untouched.data(), int(untouched.size()));
        EXPECT_EQ(untouched, x);
        filters.switchOff(1);
        EXPECT_FALSE(filters.isOn(1));
    }
}

TEST(FilterSlotNames, NamesAndChoices)
{
    // The directory and an extension of any letter case are dropped. A bare name is kept as it is.
    EXPECT_EQ(scope::CFilterSlots::NameForPath("/a/b/低通.fdd"), "低通");
    EXPECT_EQ(scope::CFilterSlots::NameForPath("/a/b/lp.FDD"), "lp");
    EXPECT_EQ(scope::CFilterSlots::NameForPath("plain"), "plain");
    // The empty entry and both no-filter entries name no filter. Any other entry names a loaded
    // filter.
    EXPECT_FALSE(scope::CFilterSlots::ChoiceNamesFilter(""));
    EXPECT_FALSE(scope::CFilterSlots::ChoiceNamesFilter("不滤波"));
    EXPECT_FALSE(scope::CFilterSlots::ChoiceNamesFilter("无滤波器"));
    EXPECT_TRUE(scope::CFilterSlots::ChoiceNamesFilter("lp"));
}

} // namespace
