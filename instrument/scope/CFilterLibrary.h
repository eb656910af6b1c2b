#pragma once

#include "instrument/scope/engine/CFilterSlots.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

namespace scope {

// The instrument's designed filters: the filter files the designer hands over and those the user
// adds, at most ten, one per file. A filter is known by its file's full path (its key), so two
// lp.fdd in two folders are two filters, listed as "lp (…/a)" and "lp (…/b)". The analysis pane
// lists them and gives a channel a copy of the one chosen; whatever shows the library follows
// changed(). Lives on the user-interface thread.
class CFilterLibrary : public QObject
{
    Q_OBJECT
public:
    // One loaded filter as the lists show it.
    struct Entry {
        QString path;  // the key: the file's full path
        QString name;  // the file name without folder and ".fdd"
        QString label; // the name, with as much of the folder as tells it from others of that name
    };

    struct LoadOutcome {
        bool loaded = false;
        bool added = false; // a new filter (false: read again in its place)
        QString path;       // the key it is listed under, once loaded
        QString error; // why nothing changed: "文件格式错误！", "无法访问文件！", "最多只能有10个滤波器！"
    };

    explicit CFilterLibrary(QObject* parent = nullptr);

    // Loads a filter file: a file the library holds already is read again in its place (channels
    // using it are told through reloaded()), any other takes a free place. A refused file changes
    // nothing.
    LoadOutcome load(const QString& path);
    // Removes the filter of this key; false when there is none.
    bool remove(const QString& key);

    // The key of the loaded filter read from this file, however the path is spelt (see
    // CFilterSlots::findPath); empty when the file is not loaded.
    QString find(const QString& path) const;
    // The filter of a key, or null.
    const dsp::CBasicFilter* filter(const QString& key) const;
    QString label(const QString& key) const;
    // The key of the filter the lists show as `label`; empty when there is none.
    QString keyForLabel(const QString& label) const;
    // The loaded filters in the order of their places.
    QList<Entry> entries() const;
    // A channel's filter list: "无滤波器" alone while none is loaded, else "不滤波" and the labels.
    QStringList listEntries() const;

    bool isFull() const { return m_slots.full(); }
    bool isEmpty() const { return m_slots.empty(); }
    int count() const { return m_slots.count(); }
    const CFilterSlots& filterSlots() const { return m_slots; }

signals:
    // Filters were added, read again or removed; labels may have changed with them.
    void changed();
    // The filter of this key was read again from its file.
    void reloaded(const QString& key);

private:
    int slotOf(const QString& key) const;

    CFilterSlots m_slots;
};

} // namespace scope
