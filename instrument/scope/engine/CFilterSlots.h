#pragma once

#include "dsp/filters/CBasicFilter.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace scope {

// The ten filter slots of the analysis pane: each empty or holding a FIR or IIR filter read from a
// filter file. A filter is known by its file's full path (its key: absolute, "." and ".." resolved),
// so lp.fdd in two folders is two filters; its name is the file name without folder and ".fdd", and
// its label (what the lists show) adds as much of the folder as tells it from another filter of the
// same name. Used on one thread only: the hand-over's thread passes paths, never filters.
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

    // Loads a filter file into a fresh slot, or into `reloadSlot` (the slot findPath gave), where the
    // filter keeps the key and name it is listed under. The slot keeps what it had when the file is
    // refused. Keeping one slot per file is the caller's part: findPath first.
    LoadOutcome load(const std::string& path, int reloadSlot = -1);

    // Slot of the loaded filter read from this file; -1 if none. Two paths name one file when they
    // are spelt alike once made absolute, when the disk shows one file under both (a link, a file
    // system that ignores letter case), or, where the disk cannot tell (one of them is not there),
    // when they differ only in letter case.
    int findPath(const std::string& path) const;
    const dsp::CBasicFilter* filter(int slot) const;

    bool full() const { return count() == kSlotCount; }
    int count() const;
    bool empty() const { return count() == 0; }
    // Bit i set: slot i holds a filter.
    uint32_t mask() const;

    // What the lists show of a slot's filter: its name alone, or, while another loaded filter has
    // the same name, the name and the end of its folder, as many folders as tell the two apart:
    // "lp (…/a)" and "lp (…/b)"; the whole folder when that is needed ("lp (/a)"). Empty for an
    // empty slot.
    std::string label(int slot) const;
    // The slot whose filter the lists show as `label`; -1 if none.
    int findLabel(const std::string& label) const;
    // The entries of a channel's filter list: "无滤波器" alone with no filter loaded, otherwise
    // "不滤波" followed by the labels of the loaded filters in slot order.
    std::vector<std::string> listEntries() const;

    // Frees one slot; false when it was empty already.
    bool remove(int slot);

    // The name of a filter file: its file name without folder and without ".fdd".
    static std::string NameForPath(const std::string& path);
    // The key of a filter file: its path made absolute, "." and ".." resolved.
    static std::string KeyForPath(const std::string& path);
    // Whether a channel's list choice names a filter (not "不滤波", "无滤波器" or empty).
    static bool ChoiceNamesFilter(const std::string& choice);

private:
    std::array<std::unique_ptr<dsp::CBasicFilter>, kSlotCount> m_slots;
};

} // namespace scope
