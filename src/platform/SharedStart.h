#pragma once

#include <QSet>

namespace velto {

// A listener several parts share (KeyMonitor, PointerMonitor, MediaKeyTap): each part starts and
// stops it for itself, and it goes on listening while any of them still does, so one part's stop
// never silences another. Main thread.
class SharedStart {
public:
    // False, and `owner` not counted, when the listener cannot start.
    bool startFor(const void* owner) {
        if (!start()) return false;
        m_owners.insert(owner);
        return true;
    }
    // Stops the listener when `owner` was the last part that started it.
    void stopFor(const void* owner) {
        if (m_owners.remove(owner) && m_owners.isEmpty()) stop();
    }

protected:
    ~SharedStart() = default;
    virtual bool start() = 0;
    virtual void stop() = 0;

private:
    QSet<const void*> m_owners;
};

}  // namespace velto
