/*
 * Keeps the analysis choice as one class (spectra, auto or cross) plus flags and kinds, and turns
 * each tree click into a PlotSetup that the plot applies. select() updates the state first and
 * then derives the axis ranges and the shown and hidden curve lists from that new state through
 * xRange(), rightAxisShown() and curveVisible(). marked() and statusSelection() read the same
 * state back for the tree and the status bar. The spectra flags are meaningful only while m_class
 * is Spectra, and only the kind of the active class is set.
 */
#include "instrument/scope/engine/CAnalysisSelection.h"

#include <algorithm>

namespace scope {

namespace {

const char* const kChannels[] = {"KA1", "CH2"};
const char* const kKinds[] = {"幅频", "相频", "功率谱", "相关"};

} // namespace

const CAnalysisSelection::Ranges& CAnalysisSelection::ranges()
{
    // Built once, on first use, and shared by every caller.
    static const Ranges r;
    return r;
}

std::string CAnalysisSelection::curveName(const char* kind, const std::string& channel)
{
    return std::string(kind) + "(" + channel + ")";
}

std::vector<std::string> CAnalysisSelection::allCurves()
{
    std::vector<std::string> names;
    // Channel is the outer loop, so KA1's four names come first and then CH2's, eight in all.
    for (const char* channel : kChannels)
        for (const char* kind : kKinds)
            names.push_back(curveName(kind, channel));
    return names;
}

std::string CAnalysisSelection::spectrumTitle() const
{
    // With phase on, the title names whichever amplitude flag is set as well (linear wins over
    // dB); without phase, only m_db decides between the two.
    if (m_phase) {
        if (m_linear)
            return "线性/相位 频谱";
        if (m_db)
            return "对数/相位 频谱";
        return "相位频谱";
    }
    return m_db ? "对数频谱" : "线性频谱";
}

std::pair<int64_t, int64_t> CAnalysisSelection::xRange(const PlotContext& context) const
{
    const bool correlation =
        (m_class == Auto && m_auto == Correlation) || (m_class == Cross && m_cross == Correlation);
    if (correlation) {
        // With no channel on there is no block length to go by, so a fixed ±1000 lags is used.
        // With n = 8192, the range is −8192 … 8192.
        const int64_t lags = context.anyChannelOn ? context.blockLength : 1000;
        return {-lags, lags};
    }
    // One-sided spectra end at the Nyquist frequency: R = 48000 gives 0 … 24000.
    return {0, context.sampleRate / 2};
}

std::pair<int32_t, int32_t> CAnalysisSelection::yRange() const
{
    const Ranges& r = ranges();
    switch (m_class) {
    case Auto:
    case Cross: {
        const Kind kind = m_class == Auto ? m_auto : m_cross;
        return kind == Correlation ? r.correlation : kind == DbPower ? r.dbPower : r.linearPower;
    }
    default:
        return m_db ? r.dbSpectrum : r.linearSpectrum;
    }
}

CAnalysisSelection::PlotSetup CAnalysisSelection::select(Item item, bool checked, const PlotContext& context)
{
    PlotSetup setup;
    const Ranges& r = ranges();

    auto chooseSpectra = [&] {
        // Entering or auto and cross clear all three spectra flags, so on coming back the flags
        // start false until a check box sets one; the kinds of the other classes are cleared here.
        if (m_class != Spectra) {
            m_class = Spectra;
            m_auto = NoKind;
            m_cross = NoKind;
        }
        setup.resetPeaks = true;
        setup.bottomTitle = "频率/Hz";
    };

    switch (item) {
    case LinearSpectrum:
    case DbSpectrum: {
        chooseSpectra();
        const bool isLinear = item == LinearSpectrum;
        // Checking one amplitude box unchecks the other. Unchecking clears only that flag, can
        // leave both off, and leaves the titles alone.
        if (checked) {
            m_linear = isLinear;
            m_db = !isLinear;
            setup.title = spectrumTitle();
            setup.leftTitle = isLinear ? "幅频" : "幅频/dB";
        } else {
            (isLinear ? m_linear : m_db) = false;
        }
        // Set on both paths, so unchecking dB falls back to the linear range.
        setup.yRange = m_db ? r.dbSpectrum : r.linearSpectrum;
        break;
    }
    case PhaseSpectrum:
        chooseSpectra();
        m_phase = checked;
        // The title is recomputed on both check and uncheck; on uncheck, the left title is
        // restored because the phase axis is going away.
        setup.title = spectrumTitle();
        if (checked)
            setup.rightTitle = "相频/rad";
        else
            setup.leftTitle = m_db ? "幅频/dB" : "幅频";
        break;
    case AutoLinearPower:
    case AutoDbPower:
    case AutoCorrelation:
        m_class = Auto;
        // Radio items clear every spectra flag and the other class' kind, so marked() shows only
        // this one item.
        m_linear = m_db = m_phase = false;
        m_cross = NoKind;
        m_auto = item == AutoLinearPower ? LinearPower : item == AutoDbPower ? DbPower : Correlation;
        if (m_auto == Correlation) {
            setup.title = setup.leftTitle = "自相关";
            setup.bottomTitle = "长度/N";
            setup.yRange = r.correlation;
        } else {
            setup.title = "自功率谱";
            setup.leftTitle = m_auto == DbPower ? "自功率谱/dB" : "自功率谱";
            setup.bottomTitle = "频率/Hz";
            setup.yRange = m_auto == DbPower ? r.dbPower : r.linearPower;
        }
        break;
    case CrossLinearPower:
    case CrossDbPower:
    case CrossCorrelation:
        m_class = Cross;
        m_linear = m_db = m_phase = false;
        m_auto = NoKind;
        m_cross = item == CrossLinearPower ? LinearPower : item == CrossDbPower ? DbPower : Correlation;
        if (m_cross == Correlation) {
            setup.title = setup.leftTitle = "互相关";
            setup.bottomTitle = "长度/N";
            setup.yRange = r.correlation;
        } else {
            setup.title = "互功率谱";
            setup.leftTitle = m_cross == DbPower ? "互功率谱/dB" : "互功率谱";
            setup.bottomTitle = "频率/Hz";
            setup.yRange = m_cross == DbPower ? r.dbPower : r.linearPower;
        }
        break;
    default:
        // An item outside the enum changes nothing, so even the range and curve fields stay empty.
        return setup;
    }

    setup.xRange = xRange(context);
    setup.rightAxisShown = rightAxisShown();
    // Every class other than Spectra has no frequency or phase readout, so the info texts are
    // emptied.
    setup.clearReadouts = m_class != Spectra;
    for (const std::string& curve : allCurves()) {
        // Evaluated with timeOp 0: the lists cover both channels, and any hiding done by a
        // time-domain combination is left to the caller.
        const bool visible = curveVisible(curve, 0);
        (visible ? setup.shown : setup.hidden).push_back(curve);
    }
    return setup;
}

bool CAnalysisSelection::marked(Item item) const
{
    switch (item) {
    case LinearSpectrum:
        return m_class == Spectra && m_linear;
    case DbSpectrum:
        return m_class == Spectra && m_db;
    case PhaseSpectrum:
        return m_class == Spectra && m_phase;
    case AutoLinearPower:
        return m_class == Auto && m_auto == LinearPower;
    case AutoDbPower:
        return m_class == Auto && m_auto == DbPower;
    case AutoCorrelation:
        return m_class == Auto && m_auto == Correlation;
    case CrossLinearPower:
        return m_class == Cross && m_cross == LinearPower;
    case CrossDbPower:
        return m_class == Cross && m_cross == DbPower;
    case CrossCorrelation:
        return m_class == Cross && m_cross == Correlation;
    default:
        return false;
    }
}

std::vector<std::string> CAnalysisSelection::visibleCurves(const std::string& channel) const
{
    std::vector<std::string> names;
    switch (m_class) {
    case Spectra:
        // Linear and dB share one amplitude curve per channel, so either flag shows it.
        if (m_linear || m_db)
            names.push_back(curveName("幅频", channel));
        if (m_phase)
            names.push_back(curveName("相频", channel));
        break;
    case Auto:
    case Cross: {
        // The cross analyses draw one curve, under KA1's name.
        if (m_class == Cross && channel != "KA1")
            break;
        const Kind kind = m_class == Auto ? m_auto : m_cross;
        if (kind == LinearPower || kind == DbPower)
            names.push_back(curveName("功率谱", channel));
        else if (kind == Correlation)
            names.push_back(curveName("相关", channel));
        break;
    }
    default:
        break;
    }
    return names;
}

bool CAnalysisSelection::curveVisible(const std::string& curve, int timeOp) const
{
    for (const char* channel : kChannels) {
        // A combination puts its signal in KA1's curves, so CH2's curves are never visible while
        // one is active.
        if (timeOp != 0 && std::string(channel) == "CH2")
            continue;
        const std::vector<std::string> names = visibleCurves(channel);
        if (std::find(names.begin(), names.end(), curve) != names.end())
            return true;
    }
    return false;
}

CStatusText::AnalysisSelection CAnalysisSelection::statusSelection() const
{
    CStatusText::AnalysisSelection a;
    // Each sub-flag is ANDed with its class, so flags left over from an inactive class never reach
    // the status bar.
    a.spectrum = m_class == Spectra;
    a.linear = a.spectrum && m_linear;
    a.decibel = a.spectrum && m_db;
    a.phase = a.spectrum && m_phase;
    a.autoPower = m_class == Auto;
    a.autoLinear = a.autoPower && m_auto == LinearPower;
    a.autoDecibel = a.autoPower && m_auto == DbPower;
    a.autoCorrelation = a.autoPower && m_auto == Correlation;
    a.crossPower = m_class == Cross;
    a.crossLinear = a.crossPower && m_cross == LinearPower;
    a.crossDecibel = a.crossPower && m_cross == DbPower;
    a.crossCorrelation = a.crossPower && m_cross == Correlation;
    return a;
}

} // namespace scope
