#pragma once

#include "instrument/scope/engine/CStatusText.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace scope {

// Which analysis the analysis plot shows, as chosen in the analysis tree, and what each choice does
// to the plot: titles, ranges and the curves shown. The tree keeps the marks of one analysis class
// at a time; marks() tells it which items carry a mark after a choice.
//
// Curve names are UTF-8: "幅频(KA1)", "相频(CH2)", "功率谱(KA1)", "相关(CH2)".
class CAnalysisSelection
{
public:
    enum Class { Spectra = 0, Auto = 1, Cross = 2 };
    // The tree items that choose an analysis.
    enum Item {
        LinearSpectrum,   // "线性频谱" (check box)
        DbSpectrum,       // "对数频谱" (check box)
        PhaseSpectrum,    // "相频频谱" (check box)
        AutoLinearPower,  // "线性自功率谱" (radio)
        AutoDbPower,      // "对数自功率谱" (radio)
        AutoCorrelation,  // "自相关分析" (radio)
        CrossLinearPower, // "线性互功率谱" (radio)
        CrossDbPower,     // "对数互功率谱" (radio)
        CrossCorrelation, // "互相关分析" (radio)
        ItemCount
    };
    // The one thing an auto or cross analysis computes.
    enum Kind { NoKind = 0, LinearPower, DbPower, Correlation };

    // No window chosen yet: every sample has weight 1.
    static constexpr int kNoWindow = 5;

    // What the analysis plot needs to know to lay a choice out.
    struct PlotContext {
        int sampleRate = 48000; // R, Hz
        int blockLength = 8192; // n, samples of one block of the source
        bool anyChannelOn = false;
    };

    // The changes a choice makes to the analysis plot; an empty field leaves that setting alone.
    struct PlotSetup {
        std::optional<std::string> title;
        std::optional<std::string> leftTitle;
        std::optional<std::string> rightTitle;
        std::optional<std::string> bottomTitle;
        std::optional<std::pair<int64_t, int64_t>> xRange;
        std::optional<std::pair<int32_t, int32_t>> yRange;
        std::vector<std::string> shown;  // curves to show
        std::vector<std::string> hidden; // curves to hide
        bool resetPeaks = false;         // both channels' peak values go back to 0
        // The right (phase) axis is drawn only while the phase curves are shown.
        bool rightAxisShown = false;
        // The power spectra and correlations give no frequency or phase readout: the info texts
        // are emptied rather than left showing another analysis' numbers.
        bool clearReadouts = false;
    };

    // Vertical ranges of the left axis in plotted units (values × divisor shown on the labels),
    // chosen so that a full-scale tone (1000 mV with the sound card) fills most of the plot without
    // running off its top, whatever the window:
    //   linear amplitude ½|X| in mV: a full-scale sine reads 500 (rectangle) or 250 (Hann);
    //   dB amplitude × 1000: a full-scale sine reads about +54 dB, the 16-bit noise floor about
    //   −80 dB: −100 … +100 dB;
    //   linear power ÷ 1000: a full-scale sine gives 256000 (rectangle, on a bin) down to about
    //   170000 (Hann), the fundamental of a full-scale square wave 1.6 times that: 0 … 500000;
    //   dB power (10·log10): a full-scale sine about +84 dB, the 16-bit noise floor about −41 dB;
    //   correlation ÷ 1000: a full-scale sine over 8192 samples peaks at ±4096000 at lag 0:
    //   ±5000000.
    // The phase axis (right, thousandths of a radian) spans −5000 … 5000.
    struct Ranges {
        std::pair<int32_t, int32_t> linearSpectrum{0, 500};
        std::pair<int32_t, int32_t> dbSpectrum{-100000, 100000};
        std::pair<int32_t, int32_t> linearPower{0, 500000};
        std::pair<int32_t, int32_t> dbPower{-100, 100};
        std::pair<int32_t, int32_t> correlation{-5000000, 5000000};
        std::pair<int32_t, int32_t> phase{-5000, 5000};
    };
    static const Ranges& ranges();

    CAnalysisSelection() = default;

    // A click on an item: checked is the item's new mark (radio buttons always report true).
    PlotSetup select(Item item, bool checked, const PlotContext& context);

    // The horizontal range of the current choice: the spectra and power spectra are one-sided,
    // 0 … R ÷ 2; the correlations span the lags −n … n (−1000 … 1000 while no channel is on).
    std::pair<int64_t, int64_t> xRange(const PlotContext& context) const;
    // The left axis' range of the current choice (the spectra's amplitude or dB range).
    std::pair<int32_t, int32_t> yRange() const;
    bool rightAxisShown() const { return m_class == Spectra && m_phase; }

    int analysisClass() const { return m_class; }
    bool linear() const { return m_linear; }
    bool db() const { return m_db; }
    bool phase() const { return m_phase; }
    Kind autoKind() const { return m_auto; }
    Kind crossKind() const { return m_cross; }

    int windowType() const { return m_window; }
    void setWindowType(int type) { m_window = type; }

    // Whether the item carries a mark (check or radio) in the tree.
    bool marked(Item item) const;

    // Curves of a channel ("KA1" or "CH2") that are visible for the current choice, before a
    // time-domain combination hides CH2's curves.
    std::vector<std::string> visibleCurves(const std::string& channel) const;
    // Whether a curve is visible for the choice and the time-domain processing (timeOp ≠ 0 shows
    // only KA1's curves, which carry the combined signal).
    bool curveVisible(const std::string& curve, int timeOp) const;
    // Every analysis curve of both channels.
    static std::vector<std::string> allCurves();
    static std::string curveName(const char* kind, const std::string& channel);

    // The status bar's view of the choice.
    CStatusText::AnalysisSelection statusSelection() const;

private:
    std::string spectrumTitle() const;

    int m_class = Spectra;
    bool m_linear = true;
    bool m_db = false;
    bool m_phase = false;
    Kind m_auto = NoKind;
    Kind m_cross = NoKind;
    int m_window = kNoWindow;
};

} // namespace scope
