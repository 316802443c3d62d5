#pragma once

#include "platform/MediaKeyTap.h"

namespace velto {

// Volume keys in memory: the test presses them, and may let another client hold them.
class MemoryMediaKeyTap final : public MediaKeyTap {
    Q_OBJECT
public:
    using MediaKeyTap::MediaKeyTap;

    bool isAvailable() const override { return available; }
    bool start() override {
        if (m_active) return true;
        if (!available || heldElsewhere) return false;
        m_active = true;
        ++starts;
        Q_EMIT activeChanged(true);
        return true;
    }
    void stop() override {
        if (!m_active) return;
        m_active = false;
        Q_EMIT activeChanged(false);
    }
    bool isActive() const override { return m_active; }
    bool observe() override {
        m_observing = available;
        return m_observing;
    }
    bool isObserving() const { return m_observing; }

    // A press (and release) of a key: taken when active, else only seen by the watcher.
    void press(MediaKey key, bool fine = false) {
        if (m_active) {
            Q_EMIT keyEvent(key, true, fine);
            Q_EMIT keyEvent(key, false, fine);
        }
        if (m_observing) Q_EMIT keyObserved(key);
    }

    bool available = true;
    bool heldElsewhere = false;
    int starts = 0;

private:
    bool m_active = false;
    bool m_observing = false;
};

}  // namespace velto
