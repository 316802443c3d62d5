#pragma once

#include "core/support/Clock.h"
#include "platform/SyntheticInput.h"

#include <functional>
#include <vector>

namespace velto {

// Made-up input recorded with the moment it was sent (on the given clock), for a test to compare.
class MemorySyntheticInput final : public SyntheticInput {
public:
    struct Event {
        enum class Kind { key, button, motion, warp };
        Kind kind = Kind::key;
        quint32 code = 0;  // key code or button
        bool down = false;
        QPoint at;
        double time = 0;  // the clock's elapsed seconds
        bool operator==(const Event&) const = default;
    };

    explicit MemorySyntheticInput(Clock* clock = nullptr) : m_clock(clock) {}

    bool isAvailable() const override { return available; }
    void key(quint32 keycode, bool down) override { record({Event::Kind::key, keycode, down, {}, now()}); }
    void movePointer(QPoint to) override {
        m_pointer = to;
        record({Event::Kind::motion, 0, false, to, now()});
    }
    void button(int button, bool down) override {
        record({Event::Kind::button, quint32(button), down, m_pointer.value_or(QPoint()), now()});
    }
    void warpPointer(QPoint to) override {
        m_pointer = to;
        record({Event::Kind::warp, 0, false, to, now()});
    }
    std::optional<QPoint> pointer() const override { return m_pointer; }

    void setPointer(std::optional<QPoint> at) { m_pointer = at; }

    std::vector<Event> events;
    bool available = true;
    // Called after each event is recorded (a test moves the focus in the middle of a sequence).
    std::function<void(const Event&)> onEvent;

private:
    double now() const { return m_clock ? m_clock->elapsed() : 0; }
    void record(const Event& e) {
        events.push_back(e);
        if (onEvent) onEvent(e);
    }

    Clock* m_clock;
    std::optional<QPoint> m_pointer;
};

}  // namespace velto
