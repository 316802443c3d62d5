#pragma once

#include "core/radial/RadialOptions.h"
#include "core/support/Clock.h"
#include "platform/KeyTap.h"

#include <functional>
#include <optional>

namespace velto {

// Watches every application's keyboard for the radial menu's trigger key: held alone for the hold
// delay it asks to open the menu; while the menu is open its release, any other key and the wheel
// are reported, and Escape and the wheel are kept from the application in front. Main thread.
// Sees every keystroke, so it never logs or keeps a key.
class RadialKeyMonitor {
public:
    struct ScrollInput {
        double dx = 0;
        double dy = 0;
        bool isPrecise = false;  // a touchpad's continuous deltas, in points
        bool began = false;
        bool ended = false;
        bool isMomentum = false;
        bool operator==(const ScrollInput&) const = default;
    };

    static constexpr double defaultHoldDelay = 0.18;
    static constexpr double shortestHoldDelay = 0.1;
    static constexpr double longestHoldDelay = 0.5;

    RadialKeyMonitor(KeyTap& tap, Clock& clock);
    ~RadialKeyMonitor();
    RadialKeyMonitor(const RadialKeyMonitor&) = delete;
    RadialKeyMonitor& operator=(const RadialKeyMonitor&) = delete;

    // Begins watching; true when watching (already or now), false when the keyboard cannot be listened to.
    bool start();
    void stop();
    bool isActive() const { return m_active; }

    RadialTrigger trigger() const { return m_trigger; }
    void setTrigger(RadialTrigger trigger) { m_trigger = trigger; }
    double holdDelay() const { return m_holdDelay; }
    // Kept between 0.1 and 0.5 s: a setting read from an imported file may hold anything.
    void setHoldDelay(double seconds);

    bool isOpen() const { return m_open; }
    void setOpen(bool open);

    // The trigger went down alone and the hold delay began: time to get the menu ready.
    std::function<void()> onHoldBegan;
    std::function<void()> onOpen;
    std::function<void()> onRelease;
    std::function<void()> onCancel;
    std::function<void(const ScrollInput&)> onScroll;

    // Whether the trigger is down after a modifier change, or nothing when the change concerns another key.
    static std::optional<bool> triggerState(RadialTrigger trigger, quint16 keyCode, bool keyIsDown);

private:
    void listened(const KeyTapEvent& event);
    bool filtered(const KeyTapEvent& event);
    void flagsChanged(const KeyTapEvent& event);
    void recheck();
    void applyFilterRule();
    void startHoldTimer();
    void cancelHoldTimer();
    void holdTimerFired();

    KeyTap& m_tap;
    Clock& m_clock;
    RadialTrigger m_trigger = RadialTrigger::fn;
    double m_holdDelay = defaultHoldDelay;
    bool m_open = false;
    bool m_active = false;
    bool m_held = false;
    // Another key or modifier came with the trigger: the press is a chord and opens nothing.
    bool m_chorded = false;
    bool m_swallowEscapeUp = false;
    Clock::TimerId m_holdTimer = 0;
    // The window system's time of the trigger's press, 0 when it gave none.
    quint32 m_pressTime = 0;
};

}  // namespace velto
