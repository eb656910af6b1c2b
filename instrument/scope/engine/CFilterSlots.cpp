#include "instrument/scope/engine/CFilterSlots.h"

#include <algorithm>
#include <cctype>

namespace scope {

namespace {

bool equalNoCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

} // namespace

std::string CFilterSlots::NameForPath(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name.size() > 4 && equalNoCase(name.substr(name.size() - 4), ".fdd"))
        name.resize(name.size() - 4);
    return name;
}

bool CFilterSlots::ChoiceNamesFilter(const std::string& choice)
{
    return !choice.empty() && choice != kNoFiltering && choice != kNoFilterLoaded;
}

CFilterSlots::LoadOutcome CFilterSlots::load(const std::string& path, int reloadSlot)
{
    LoadOutcome outcome;
    int slot = reloadSlot;
    if (slot < 0 || slot >= kSlotCount) {
        const auto free = std::find(m_slots.begin(), m_slots.end(), nullptr);
        if (free == m_slots.end()) {
            outcome.error = "最多只能有10个滤波器！";
            return outcome;
        }
        slot = int(free - m_slots.begin());
        outcome.added = true;
    }
    std::string error;
    std::unique_ptr<dsp::CBasicFilter> filter = dsp::CBasicFilter::LoadFile(path, error);
    if (!filter) {
        outcome.added = false;
        outcome.error = error.empty() ? std::string(dsp::CBasicFilter::kFileFormatError) : error;
        return outcome;
    }
    filter->SetName(NameForPath(path));
    filter->SetPath(path);
    m_slots[size_t(slot)] = std::move(filter);
    outcome.slot = slot;
    return outcome;
}

int CFilterSlots::findPath(const std::string& path) const
{
    for (int i = 0; i < kSlotCount; ++i)
        if (m_slots[size_t(i)] && equalNoCase(m_slots[size_t(i)]->GetPath(), path))
            return i;
    return -1;
}

const dsp::CBasicFilter* CFilterSlots::findByName(const std::string& name) const
{
    for (const auto& f : m_slots)
        if (f && f->GetName() == name)
            return f.get();
    return nullptr;
}

const dsp::CBasicFilter* CFilterSlots::filter(int slot) const
{
    return slot >= 0 && slot < kSlotCount ? m_slots[size_t(slot)].get() : nullptr;
}

int CFilterSlots::count() const
{
    return int(std::count_if(m_slots.begin(), m_slots.end(), [](const auto& f) { return f != nullptr; }));
}

uint32_t CFilterSlots::mask() const
{
    uint32_t bits = 0;
    for (int i = 0; i < kSlotCount; ++i)
        if (m_slots[size_t(i)])
            bits |= 1u << i;
    return bits;
}

std::vector<std::string> CFilterSlots::names() const
{
    std::vector<std::string> list;
    for (const auto& f : m_slots)
        if (f)
            list.push_back(f->GetName());
    return list;
}

std::vector<std::string> CFilterSlots::listEntries() const
{
    if (empty())
        return {kNoFilterLoaded};
    std::vector<std::string> list{kNoFiltering};
    for (const std::string& name : names())
        list.push_back(name);
    return list;
}

int CFilterSlots::removeByName(const std::string& name)
{
    int removed = 0;
    for (auto& f : m_slots) {
        if (f && f->GetName() == name) {
            f.reset();
            ++removed;
        }
    }
    return removed;
}

} // namespace scope
