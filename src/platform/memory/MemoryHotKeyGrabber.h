#pragma once

#include "platform/HotKeyGrabber.h"

#include <map>
#include <optional>
#include <set>
#include <utility>

namespace velto {

// Grabs kept in memory; presses are played by the test. Ids follow the same rule as the real
// grabber: from 1, never reused, spent by a failed grab.
class MemoryHotKeyGrabber final : public HotKeyGrabber {
    Q_OBJECT
public:
    using HotKeyGrabber::HotKeyGrabber;

    bool isAvailable() const override { return true; }
    std::expected<quint32, HotKeyFailure> grab(quint32 keyCode, quint32 modifiers) override;
    void ungrab(quint32 id) override { m_grabs.erase(id); }

    // Another application holds this combination: grabbing it answers "already taken".
    void occupy(quint32 keyCode, quint32 modifiers) { m_occupied.insert({keyCode, modifiers}); }
    // That application lets go of it.
    void vacate(quint32 keyCode, quint32 modifiers) { m_occupied.erase({keyCode, modifiers}); }
    // Every later grab fails with this code (none: grabs succeed again).
    void failWith(std::optional<int> code) { m_failure = code; }
    // Presses the combination at the window system's `time`; true when a grab received it.
    bool press(quint32 keyCode, quint32 modifiers, quint32 time = 0);

    bool isGrabbed(quint32 keyCode, quint32 modifiers) const;
    int grabCount() const { return static_cast<int>(m_grabs.size()); }
    // Every grab asked for so far, refused or not.
    int grabsAsked() const { return static_cast<int>(m_nextId - 1); }

private:
    std::map<quint32, std::pair<quint32, quint32>> m_grabs;
    std::set<std::pair<quint32, quint32>> m_occupied;
    std::optional<int> m_failure;
    quint32 m_nextId = 1;
};

}  // namespace velto
