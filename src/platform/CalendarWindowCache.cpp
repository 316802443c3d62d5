#include "platform/CalendarWindowCache.h"

namespace velto {

std::list<CalendarWindowCache::Window>::iterator CalendarWindowCache::find(const QDateTime& from,
                                                                           const QDateTime& to) {
    for (auto it = m_windows.begin(); it != m_windows.end(); ++it)
        if (it->from == from && it->to == to) return it;
    return m_windows.end();
}

bool CalendarWindowCache::isReading(const QDateTime& from, const QDateTime& to) const {
    for (const Window& w : m_windows)
        if (w.from == from && w.to == to) return w.reading;
    return false;
}

CalendarWindowCache::Lookup CalendarWindowCache::lookup(const QDateTime& from, const QDateTime& to) {
    auto it = find(from, to);
    if (it == m_windows.end()) {
        m_windows.push_front(Window{from, to, std::nullopt, 0, false});
        while (static_cast<int>(m_windows.size()) > m_capacity) m_windows.pop_back();
        it = m_windows.begin();
    } else if (it != m_windows.begin()) {
        m_windows.splice(m_windows.begin(), m_windows, it);
        it = m_windows.begin();
    }
    Lookup out;
    out.answer = it->answer;
    out.generation = m_generation;
    if (it->freshAt != m_generation && !it->reading) {
        it->reading = true;
        out.startRead = true;
    }
    return out;
}

bool CalendarWindowCache::store(const QDateTime& from, const QDateTime& to, quint64 generation, Events events) {
    auto it = find(from, to);
    // A window dropped meanwhile: nobody has asked for it lately.
    if (it == m_windows.end()) return false;
    it->reading = false;
    const bool stale = generation != m_generation;
    const bool differs = !it->answer || *it->answer != events;
    it->answer = std::move(events);
    it->freshAt = generation;
    return stale || differs;
}

void CalendarWindowCache::failed(const QDateTime& from, const QDateTime& to, quint64 generation) {
    auto it = find(from, to);
    if (it == m_windows.end()) return;
    it->reading = false;
    it->freshAt = generation;
}

}  // namespace velto
