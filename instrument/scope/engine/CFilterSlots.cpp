/*
 * Keeps up to ten loaded filters in a fixed array indexed by slot and keys each one by its
 * absolute, normalised path. The list labels are derived from the names and folders of the filters
 * present. load fills the first empty slot or a given one. findPath finds a file that is already
 * loaded, so callers can reload it in place. label, findLabel and listEntries turn slots into list
 * text and back. Because a label depends on the other occupied slots, any load or remove can
 * change another filter's label.
 */
#include "instrument/scope/engine/CFilterSlots.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace scope {

namespace {

namespace fs = std::filesystem;

// Compares the lengths first, then each byte with tolower applied to both. The unsigned char cast
// keeps bytes above 127 valid arguments for tolower.
bool equalNoCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// Whether two keys name one file (see findPath).
bool sameFile(const std::string& a, const std::string& b)
{
    // Equal strings match without touching the disk. equivalent is asked only when both paths
    // exist, and an error there counts as different files. The case-only comparison applies only
    // when one path is missing.
    if (a == b)
        return true;
    std::error_code ea, eb;
    if (fs::exists(a, ea) && fs::exists(b, eb)) {
        std::error_code ec;
        return fs::equivalent(a, b, ec);
    }
    return equalNoCase(a, b);
}

// The folders of a key from the top down: "/tmp/a/lp.fdd" → {"tmp", "a"}.
std::vector<std::string> foldersOf(const std::string& key)
{
    std::vector<std::string> parts;
    // relative_path drops the root, so a file at the root yields no folders.
    for (const fs::path& part : fs::path(key).parent_path().relative_path())
        if (!part.empty())
            parts.push_back(part.string());
    return parts;
}

// Whether the last k folders of `mine` are those of `other`; with k the whole of `mine`, whether
// the two folders are the same.
bool endsAlike(const std::vector<std::string>& mine, const std::vector<std::string>& other, size_t k)
{
    // When k is the whole of mine, the lists must be equal. So {"a"} against {"x","a"} counts as
    // different, and the label falls back to the full folder "/a".
    if (k == mine.size())
        return mine == other;
    return other.size() >= k &&
           std::equal(mine.end() - std::ptrdiff_t(k), mine.end(), other.end() - std::ptrdiff_t(k));
}

// The last k folders as a label shows them: "…/x/a", or the whole folder "/x/a".
std::string folderText(const std::vector<std::string>& parts, size_t k)
{
    // Below the full count, the ellipsis marks the dropped top folders. At the full count, the
    // text starts at the root, and a file with no folders gives "/".
    std::string text = k == parts.size() ? "" : "…";
    for (size_t i = parts.size() - k; i < parts.size(); ++i)
        text += "/" + parts[i];
    return text.empty() ? "/" : text;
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

std::string CFilterSlots::KeyForPath(const std::string& path)
{
    std::error_code ec;
    // If absolute fails, the path is used as given. Normalising is only lexical and follows no
    // links, so two spellings through a link give different keys; findPath's second pass handles
    // that case.
    fs::path full = fs::absolute(path, ec);
    if (ec)
        full = path;
    return full.lexically_normal().string();
}

bool CFilterSlots::ChoiceNamesFilter(const std::string& choice)
{
    return !choice.empty() && choice != kNoFiltering && choice != kNoFilterLoaded;
}

CFilterSlots::LoadOutcome CFilterSlots::load(const std::string& path, int reloadSlot)
{
    LoadOutcome outcome;
    int slot = reloadSlot;
    // Any out-of-range reloadSlot, including the default -1, asks for the lowest empty slot.
    if (slot < 0 || slot >= kSlotCount) {
        const auto free = std::find(m_slots.begin(), m_slots.end(), nullptr);
        if (free == m_slots.end()) {
            outcome.error = "最多只能有10个滤波器！";
            return outcome;
        }
        slot = int(free - m_slots.begin());
    }
    std::string error;
    std::unique_ptr<dsp::CBasicFilter> filter = dsp::CBasicFilter::LoadFile(path, error);
    // An empty error from LoadFile is reported as the file-format error. Nothing has been changed
    // in any slot at this point.
    if (!filter) {
        outcome.error = error.empty() ? std::string(dsp::CBasicFilter::kFileFormatError) : error;
        return outcome;
    }
    // A reload keeps the key the filter is listed under, however the path was spelt this time.
    const dsp::CBasicFilter* before = m_slots[size_t(slot)].get();
    // A filter reloaded into an occupied slot keeps the old key and the name derived from it. A
    // reloadSlot that is empty counts as added.
    const std::string key = before ? before->GetPath() : KeyForPath(path);
    filter->SetName(NameForPath(key));
    filter->SetPath(key);
    outcome.added = before == nullptr;
    m_slots[size_t(slot)] = std::move(filter);
    outcome.slot = slot;
    return outcome;
}

int CFilterSlots::findPath(const std::string& path) const
{
    // The first pass matches exact keys, so the disk is queried only when no key is spelt alike.
    // In each pass the lowest slot wins.
    const std::string key = KeyForPath(path);
    for (int i = 0; i < kSlotCount; ++i)
        if (m_slots[size_t(i)] && m_slots[size_t(i)]->GetPath() == key)
            return i;
    for (int i = 0; i < kSlotCount; ++i)
        if (m_slots[size_t(i)] && sameFile(m_slots[size_t(i)]->GetPath(), key))
            return i;
    return -1;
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

std::string CFilterSlots::label(int slot) const
{
    const dsp::CBasicFilter* f = filter(slot);
    if (!f)
        return {};
    std::vector<std::vector<std::string>> others; // the folders of the other filters of this name
    for (int i = 0; i < kSlotCount; ++i)
        if (i != slot && m_slots[size_t(i)] && m_slots[size_t(i)]->GetName() == f->GetName())
            others.push_back(foldersOf(m_slots[size_t(i)]->GetPath()));
    if (others.empty())
        return f->GetName();
    const std::vector<std::string> mine = foldersOf(f->GetPath());
    // Tries 1, 2 and more trailing folders and stops at the first count that no other same-named
    // filter shares. For /r/x/a/lp.fdd against /r/y/a/lp.fdd, k=1 gives "a" for both, and k=2
    // differs, giving "lp (…/x/a)".
    for (size_t k = 1; k <= mine.size(); ++k)
        if (std::none_of(others.begin(), others.end(),
                         [&](const std::vector<std::string>& other) { return endsAlike(mine, other, k); }))
            return f->GetName() + " (" + folderText(mine, k) + ")";
    // One folder holds both ("lp.fdd" and "lp.FDD"): the file names tell them apart.
    return fs::path(f->GetPath()).filename().string() + " (" +
           folderText(mine, std::min<size_t>(1, mine.size())) + ")";
}

int CFilterSlots::findLabel(const std::string& text) const
{
    for (int i = 0; i < kSlotCount; ++i)
        if (m_slots[size_t(i)] && label(i) == text)
            return i;
    return -1;
}

std::vector<std::string> CFilterSlots::listEntries() const
{
    if (empty())
        return {kNoFilterLoaded};
    std::vector<std::string> list{kNoFiltering};
    for (int i = 0; i < kSlotCount; ++i)
        if (m_slots[size_t(i)])
            list.push_back(label(i));
    return list;
}

bool CFilterSlots::remove(int slot)
{
    if (!filter(slot))
        return false;
    m_slots[size_t(slot)].reset();
    return true;
}

} // namespace scope
