#pragma once

#include "platform/CalendarStore.h"

#include <QDateTime>

#include <list>
#include <optional>
#include <vector>

namespace velto {

// The answers a calendar store has read, one per window: the last answer of each window, whether
// it is still fresh (no change of the store since its read began) and whether a read for it
// runs. A change makes every answer stale but keeps it, so that views show the last answer until
// the new one arrives instead of an empty agenda. Holds a bounded number of windows, dropping
// the one used longest ago.
//
//   auto found = cache.lookup(from, to);
//   if (found.startRead) read(from, to, found.generation);   // ...later: cache.store(...)
//   return found.answer;
class CalendarWindowCache {
public:
    using Events = std::vector<CalendarStore::Event>;

    explicit CalendarWindowCache(int capacity = 24) : m_capacity(capacity) {}

    struct Lookup {
        std::optional<Events> answer;  // none: never read
        bool startRead = false;        // nothing fresh and no read running: start one now
        quint64 generation = 0;        // hand it back with the read's answer
    };
    Lookup lookup(const QDateTime& from, const QDateTime& to);

    // A read began at `generation` and brought `events`. Returns whether whoever shows the window
    // should look again: the answer differs from the one kept, or it is already stale (a change
    // came while it ran, so another read is due).
    bool store(const QDateTime& from, const QDateTime& to, quint64 generation, Events events);
    // A read failed: the window keeps its last answer (none stays none) and counts as fresh until
    // the next change, so that a failing store is not asked again and again.
    void failed(const QDateTime& from, const QDateTime& to, quint64 generation);

    // The store changed: every answer goes stale.
    void invalidate() { ++m_generation; }
    quint64 generation() const { return m_generation; }
    int size() const { return static_cast<int>(m_windows.size()); }
    bool isReading(const QDateTime& from, const QDateTime& to) const;

private:
    struct Window {
        QDateTime from;
        QDateTime to;
        std::optional<Events> answer;
        quint64 freshAt = 0;  // the generation its answer belongs to; 0 never
        bool reading = false;
    };
    std::list<Window>::iterator find(const QDateTime& from, const QDateTime& to);

    int m_capacity;
    quint64 m_generation = 1;
    std::list<Window> m_windows;  // most recently used first
};

}  // namespace velto
