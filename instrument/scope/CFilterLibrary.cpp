/*
 * Wraps CFilterSlots for the Qt side: it maps QString keys (full file paths) to slot indices,
 * converts slot results to Qt types, and emits changed() after each successful load or removal. A
 * load that replaced a filter in its own slot also emits reloaded() with its key. Lookups by key
 * scan the slots for an exact GetPath match, while find() and keyForLabel() use the slots' own
 * path and label matching.
 */
#include "instrument/scope/CFilterLibrary.h"

namespace scope {

namespace {

QString u(const std::string& s)
{
    return QString::fromStdString(s);
}

} // namespace

CFilterLibrary::CFilterLibrary(QObject* parent) : QObject(parent) {}

CFilterLibrary::LoadOutcome CFilterLibrary::load(const QString& path)
{
    LoadOutcome outcome;
    // The slot that already holds this file is passed in, so loading it again replaces that filter
    // in place.
    const CFilterSlots::LoadOutcome loaded =
        m_slots.load(path.toStdString(), m_slots.findPath(path.toStdString()));
    // A negative slot means the file was refused; nothing changed, so neither signal is emitted.
    if (loaded.slot < 0) {
        outcome.error = u(loaded.error);
        return outcome;
    }
    outcome.loaded = true;
    outcome.added = loaded.added;
    outcome.path = u(m_slots.filter(loaded.slot)->GetPath());
    // reloaded() is emitted before changed(), and only for a filter that was read again.
    if (!outcome.added)
        emit reloaded(outcome.path);
    emit changed();
    return outcome;
}

bool CFilterLibrary::remove(const QString& key)
{
    // An empty or unknown key maps to -1; changed() is emitted only when the slots report a
    // removal.
    if (!m_slots.remove(slotOf(key)))
        return false;
    emit changed();
    return true;
}

int CFilterLibrary::slotOf(const QString& key) const
{
    if (key.isEmpty())
        return -1;
    const std::string k = key.toStdString();
    // Exact match on the stored path, unlike find(), which also accepts other spellings through
    // findPath.
    for (int i = 0; i < CFilterSlots::kSlotCount; ++i)
        if (const dsp::CBasicFilter* f = m_slots.filter(i); f && f->GetPath() == k)
            return i;
    return -1;
}

QString CFilterLibrary::find(const QString& path) const
{
    // Returns the stored path rather than the argument, so the key is spelt as the library lists
    // it.
    const dsp::CBasicFilter* f = m_slots.filter(m_slots.findPath(path.toStdString()));
    return f ? u(f->GetPath()) : QString();
}

const dsp::CBasicFilter* CFilterLibrary::filter(const QString& key) const
{
    return m_slots.filter(slotOf(key));
}

QString CFilterLibrary::label(const QString& key) const
{
    return u(m_slots.label(slotOf(key)));
}

QString CFilterLibrary::keyForLabel(const QString& label) const
{
    const dsp::CBasicFilter* f = m_slots.filter(m_slots.findLabel(label.toStdString()));
    return f ? u(f->GetPath()) : QString();
}

QList<CFilterLibrary::Entry> CFilterLibrary::entries() const
{
    QList<Entry> list;
    for (int i = 0; i < CFilterSlots::kSlotCount; ++i)
        if (const dsp::CBasicFilter* f = m_slots.filter(i))
            list.push_back({u(f->GetPath()), u(f->GetName()), u(m_slots.label(i))});
    return list;
}

QStringList CFilterLibrary::listEntries() const
{
    QStringList list;
    for (const std::string& entry : m_slots.listEntries())
        list << u(entry);
    return list;
}

} // namespace scope
