#pragma once

#include "platform/KeyTap.h"

#include <set>
#include <utility>
#include <vector>

namespace velto {

// A keyboard and wheel played by a test, kept as the X11 tap keeps them: while filtering, Escape's
// press (and the release of a press kept) and the wheel never reach the application in front,
// whatever the filter answers; the filter hears them and every other key while filtering, and the
// listener what the filter answered false for. `delivered` keeps what reached the application.
class MemoryKeyTap final : public KeyTap {
    Q_OBJECT
public:
    using KeyTap::KeyTap;

    bool start() override {
        if (!available) return false;
        if (!m_listening) ++starts;
        m_listening = true;
        return true;
    }
    void stop() override {
        m_listening = false;
        m_filtering = false;
        m_escapeKept = false;
    }
    bool isListening() const override { return m_listening; }
    bool setFiltering(bool on) override {
        if (!m_listening) return false;
        if (on != m_filtering) ++filterSwitches;
        m_filtering = on;
        return true;
    }
    bool isFiltering() const override { return m_filtering; }
    bool isKeyDown(quint16 keyCode) const override { return m_down.contains(keyCode); }

    // A modifier key (shift, control, option, command, function) going down or up, at the window
    // system's `time` in milliseconds (0: not given).
    void modifier(quint16 keyCode, bool down, quint32 time = 0) {
        if (down)
            m_down.insert(keyCode);
        else
            m_down.erase(keyCode);
        KeyTapEvent event{.type = KeyTapEvent::Type::flagsChanged, .keyCode = keyCode, .flags = flags(),
                          .keyIsDown = down, .time = time};
        if (m_listening) listen(event);
        delivered.push_back(event);
    }
    void keyDown(quint16 keyCode) {
        m_down.insert(keyCode);
        send({.type = KeyTapEvent::Type::keyDown, .keyCode = keyCode, .flags = flags()}, true);
    }
    void keyUp(quint16 keyCode) {
        m_down.erase(keyCode);
        send({.type = KeyTapEvent::Type::keyUp, .keyCode = keyCode, .flags = flags()}, false);
    }
    void scroll(KeyTapEvent event) {
        event.type = KeyTapEvent::Type::scroll;
        send(event, false);
    }
    // The tap missed events: `keyCode` changed behind it, then it was told so.
    void interrupt(quint16 keyCode, bool down) {
        if (down)
            m_down.insert(keyCode);
        else
            m_down.erase(keyCode);
        if (m_listening) listen({.type = KeyTapEvent::Type::interrupted, .flags = flags()});
    }

    bool available = true;
    int starts = 0;
    int filterSwitches = 0;
    std::vector<KeyTapEvent> delivered;

private:
    void send(const KeyTapEvent& event, bool listened) {
        const bool escape = event.type != KeyTapEvent::Type::scroll && event.keyCode == tapkeys::escape;
        bool kept = false;
        if (event.type == KeyTapEvent::Type::scroll) {
            kept = m_filtering;
        } else if (escape && event.type == KeyTapEvent::Type::keyDown) {
            kept = m_escapeKept = m_filtering;
        } else if (escape && event.type == KeyTapEvent::Type::keyUp) {
            kept = std::exchange(m_escapeKept, false);
        }
        const bool heard = (kept || m_filtering) ? !filter(event) : true;
        if (m_listening && listened && heard) listen(event);
        if (!kept) delivered.push_back(event);
    }

    quint64 flags() const { return tapkeys::flagsOf(m_down); }

    bool m_listening = false;
    bool m_filtering = false;
    bool m_escapeKept = false;
    std::set<quint16> m_down;
};

}  // namespace velto
