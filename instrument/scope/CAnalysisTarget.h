#pragma once

#include "instrument/scope/engine/CAnalysisSelection.h"

namespace dsp {
class CBasicFilter;
}

namespace scope {

// What the analysis pane drives in the active oscilloscope view: the time-domain processing, the
// analysis and its window, and the filters of the channels (0 KA1, 1 CH2).
class CAnalysisTarget
{
public:
    virtual ~CAnalysisTarget() = default;
    // 0 none, 1 KA1+CH2, 2 KA1−CH2, 4 CH2×KA1.
    virtual void setTimeOp(int op) = 0;
    // A click on an analysis item; checked is the item's new mark.
    virtual void selectAnalysis(CAnalysisSelection::Item item, bool checked) = 0;
    // Window type of the spectra and power spectra (WindowValue's types).
    virtual void setWindowType(int type) = 0;
    // The channel filters its blocks through a private copy of `filter`, from rest.
    virtual void setChannelFilter(int channel, const dsp::CBasicFilter& filter) = 0;
    virtual void switchChannelFilterOff(int channel) = 0;
    // The rate the channels run at (Hz): filters designed for another rate are marked and asked
    // about.
    virtual int sampleRate() const = 0;
};

} // namespace scope
