#include "instrument/scope/engine/AnalysisTable.h"
#include "instrument/scope/engine/CAnalysisSelection.h"
#include "instrument/scope/engine/TraceTable.h"

#include "tests/support/CsvTable.h"
#include "tests/support/DecimalCommaLocale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using scope::AnalysisTable;
using scope::CAnalysisSelection;
using scope::TraceTable;
using scope::ValueScale;
using testsupport::CsvTable;

namespace {

const double kPi = 4.0 * std::atan(1.0);

// n samples of a·sin(2π·f·(first + i)/rate), rounded as a sound card delivers them.
std::vector<int32_t> sine(int n, double a, double f, int rate, int64_t first)
{
    std::vector<int32_t> x(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        x[size_t(i)] = int32_t(std::lround(a * std::sin(2 * kPi * f * double(first + i) / rate)));
    return x;
}

double cell(const std::vector<std::string>& row, size_t column)
{
    const auto v = CsvTable::number(row.at(column));
    EXPECT_TRUE(v) << "cell '" << row.at(column) << "'";
    return v.value_or(NAN);
}

} // namespace

// Two channels of known sines at the sound card's scale (32767 reads 1000 mV), from sample 37 of
// their block: every row's time is its index over the rate and every value the analytic sine
// within half a sample step.
TEST(TraceTable, SinesReadBackAsTheirSamples)
{
    const int rate = 48000, n = 2400;
    const int64_t first = 37;
    const std::vector<int32_t> ka1 = sine(n, 20000, 1000, rate, first);
    const std::vector<int32_t> ch2 = sine(n, 32767, 250, rate, first);
    TraceTable table(rate, first);
    table.addChannel({"KA1", ka1.data(), n, ValueScale::soundCard()});
    table.addChannel({"CH2", ch2.data(), n, ValueScale::soundCard()});

    const CsvTable csv = CsvTable::parse(table.csv());
    ASSERT_TRUE(csv.ok);
    EXPECT_EQ(csv.header, (std::vector<std::string>{"t_s", "KA1_mV", "CH2_mV"}));
    ASSERT_EQ(csv.rows.size(), size_t(n));
    const double step = 1000.0 / 32767.0; // mV of one sample unit
    for (int i = 0; i < n; ++i) {
        const auto& row = csv.rows[size_t(i)];
        ASSERT_EQ(row.size(), 3u);
        const double t = double(first + i) / rate;
        EXPECT_NEAR(cell(row, 0), t, t * 1e-11); // twelve significant digits
        EXPECT_EQ(std::llround(cell(row, 0) * rate), first + i);
        EXPECT_NEAR(cell(row, 1), 20000 * step * std::sin(2 * kPi * 1000 * t), 0.5 * step + 1e-9) << i;
        EXPECT_NEAR(cell(row, 2), 1000.0 * std::sin(2 * kPi * 250 * t), 0.5 * step + 1e-9) << i;
        // The sample itself comes back from its mV value (nine significant digits).
        EXPECT_NEAR(cell(row, 1) / step, ka1[size_t(i)], 1e-3);
        EXPECT_NEAR(cell(row, 2) / step, ch2[size_t(i)], 1e-3);
    }
}

// The module's samples are input units already (scale 1); a channel given alone has its column
// alone, and a shorter channel leaves its later cells empty.
TEST(TraceTable, ChannelsScalesAndLengths)
{
    const std::vector<int32_t> module = {-100000, -1, 0, 99999};
    const std::vector<int32_t> shortCh2 = {32767, -32768};
    {
        TraceTable table(50000000);
        table.addChannel({"KA1", module.data(), 4, ValueScale::unity()});
        EXPECT_EQ(table.csv(), "t_s,KA1_mV\n0,-100000\n2e-08,-1\n4e-08,0\n6e-08,99999\n");
    }
    {
        TraceTable table(11025);
        table.addChannel({"KA1", module.data(), 4, ValueScale::soundCard()});
        table.addChannel({"CH2", shortCh2.data(), 2, ValueScale::soundCard()});
        const CsvTable csv = CsvTable::parse(table.csv());
        ASSERT_TRUE(csv.ok);
        ASSERT_EQ(csv.rows.size(), 4u);
        EXPECT_DOUBLE_EQ(cell(csv.rows[0], 2), 1000.0);
        EXPECT_NEAR(cell(csv.rows[1], 2), -32768 * 1000.0 / 32767, 1e-5);
        EXPECT_EQ(csv.rows[2][2], "");
        EXPECT_EQ(csv.rows[3][2], "");
        EXPECT_NEAR(cell(csv.rows[3], 0), 3.0 / 11025, 1e-15);
    }
    {
        TraceTable table(48000);
        EXPECT_EQ(table.csv(), "t_s\n"); // no channel on: the header alone
    }
}

// Spectra run from 0 Hz in steps of rate ÷ N, correlations over lags in samples; each curve's
// plotted integers read as their axis labels read them, under their units.
TEST(AnalysisTable, AxesCurvesAndHeaders)
{
    AnalysisTable spectrum("f_Hz", 0.0, 48000.0 / 8192);
    spectrum.addCurve(
        {"幅频(KA1)", "mV", {AnalysisTable::axisValue(700, 1), AnalysisTable::axisValue(3, 1)}});
    spectrum.addCurve({"相频(KA1)", "rad", {AnalysisTable::axisValue(-1571, 1000)}});
    EXPECT_EQ(spectrum.csv(), "f_Hz,幅频(KA1) (mV),相频(KA1) (rad)\n"
                              "0,700,-1.571\n"
                              "5.859375,3,\n");

    AnalysisTable correlation("lag", -8192, 8);
    correlation.addCurve({"相关(KA1)", "mV²", {AnalysisTable::axisValue(-7, -1000), 0, 1}});
    const CsvTable csv = CsvTable::parse(correlation.csv());
    ASSERT_TRUE(csv.ok);
    EXPECT_EQ(csv.header, (std::vector<std::string>{"lag", "相关(KA1) (mV²)"}));
    ASSERT_EQ(csv.rows.size(), 3u);
    EXPECT_EQ(csv.rows[0], (std::vector<std::string>{"-8192", "-7000"}));
    EXPECT_EQ(csv.rows[2], (std::vector<std::string>{"-8176", "1"}));

    // A name with a separator or a quote stays one field.
    AnalysisTable odd("f_Hz", 0, 1);
    odd.addCurve({"a,\"b\"", "dB", {1}});
    const CsvTable back = CsvTable::parse(odd.csv());
    ASSERT_TRUE(back.ok);
    EXPECT_EQ(back.header, (std::vector<std::string>{"f_Hz", "a,\"b\" (dB)"}));
}

TEST(AnalysisTable, UnitsFollowTheChosenAnalysis)
{
    using Item = CAnalysisSelection::Item;
    struct Case {
        std::vector<Item> items;
        AnalysisTable::Axes axes;
    };
    const Case cases[] = {
        {{}, {"f_Hz", "mV", "rad"}},
        {{Item::PhaseSpectrum}, {"f_Hz", "mV", "rad"}},
        {{Item::DbSpectrum}, {"f_Hz", "dB", "rad"}},
        {{Item::DbSpectrum, Item::PhaseSpectrum}, {"f_Hz", "dB", "rad"}},
        {{Item::AutoLinearPower}, {"f_Hz", "mV²", ""}},
        {{Item::AutoDbPower}, {"f_Hz", "dB", ""}},
        {{Item::AutoCorrelation}, {"lag", "mV²", ""}},
        {{Item::CrossDbPower}, {"f_Hz", "dB", ""}},
        {{Item::CrossCorrelation}, {"lag", "mV²", ""}},
    };
    for (size_t k = 0; k < std::size(cases); ++k) {
        CAnalysisSelection selection;
        for (Item item : cases[k].items)
            selection.select(item, true, {});
        const AnalysisTable::Axes axes = AnalysisTable::axesOf(selection);
        EXPECT_EQ(axes.x, cases[k].axes.x) << k;
        EXPECT_EQ(axes.left, cases[k].axes.left) << k;
        EXPECT_EQ(axes.right, cases[k].axes.right) << k;
    }
}

// A decimal-comma locale in force changes no byte of either table.
TEST(DataTables, SameBytesUnderADecimalCommaLocale)
{
    const std::vector<int32_t> x = sine(100, 12345, 997, 44100, 5);
    auto tables = [&] {
        TraceTable traces(44100, 5);
        traces.addChannel({"KA1", x.data(), int(x.size()), ValueScale::soundCard()});
        AnalysisTable analysis("f_Hz", 0.0, 44100.0 / 8192);
        analysis.addCurve({"幅频(KA1)", "dB", {-12.345, 0.5, 1e-7}});
        return traces.csv() + analysis.csv();
    };
    const std::string plain = tables();
    ASSERT_NE(plain.find("0.5"), std::string::npos);
    testsupport::DecimalCommaLocale locale;
    ASSERT_EQ(locale.error(), "");
    const testsupport::DecimalCommaLocale::InForce inForce(locale);
    EXPECT_EQ(tables(), plain);
}
