#pragma once

#include "dsp/filters/CBasicFilter.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace scope {

// The ten filter slots of the analysis pane: each empty or holding a FIR or IIR filter read from a
// filter file, named after the file (without folder and ".fdd"). Used on one thread only: the
// hand-over's thread passes paths, never filters.
class CFilterSlots
{
public:
    static constexpr int kSlotCount = 10;

    // Entries of the channels' filter lists.
    static constexpr const char* kNoFilterLoaded = "无滤波器"; // the only entry while none is loaded
    static constexpr const char* kNoFiltering = "不滤波";

    struct LoadOutcome {
        int slot = -1;      // slot that holds the filter now; -1 when nothing was loaded
        bool added = false; // a new slot was taken (false: a reload in place)
        std::string error; // why nothing was loaded ("文件格式错误！", "无法访问文件！", or full)
    };

    // Loads a filter file into a fresh slot, or into `reloadSlot` (the slot findPath gave). The slot
    // keeps what it had when the file is refused.
    LoadOutcome load(const std::string& path, int reloadSlot = -1);

    // Slot of a loaded filter with this path, compared without regard to letter case; -1 if none.
    int findPath(const std::string& path) const;
    // First loaded filter with this name, or null.
    const dsp::CBasicFilter* findByName(const std::string& name) const;
    const dsp::CBasicFilter* filter(int slot) const;

    bool full() const { return count() == kSlotCount; }
    int count() const;
    bool empty() const { return count() == 0; }
    // Bit i set: slot i holds a filter.
    uint32_t mask() const;
    // Names of the loaded filters in slot order.
    std::vector<std::string> names() const;
    // The entries of a channel's filter list: "无滤波器" alone with no filter loaded, otherwise
    // "不滤波" followed by the names of the loaded filters in slot order.
    std::vector<std::string> listEntries() const;

    // Frees every slot whose filter has this name; returns how many.
    int removeByName(const std::string& name);

    // The name of a filter file: its file name without folder and without ".fdd".
    static std::string NameForPath(const std::string& path);
    // Whether a channel's list choice names a filter (not "不滤波", "无滤波器" or empty).
    static bool ChoiceNamesFilter(const std::string& choice);

private:
    std::array<std::unique_ptr<dsp::CBasicFilter>, kSlotCount> m_slots;
};

} // namespace scope
