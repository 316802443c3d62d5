#include "system/radial/RadialKeyMonitor.h"

#include <algorithm>
#include <cmath>

namespace velto {

namespace {

// Modifiers that make a press of the trigger a chord; each leaves out the trigger's own bit.
quint64 otherModifiers(RadialTrigger trigger) {
    using namespace tapkeys;
    switch (trigger) {
    case RadialTrigger::fn: return shiftFlag | controlFlag | optionFlag | commandFlag;
    case RadialTrigger::rightOption: return shiftFlag | controlFlag | commandFlag;
    case RadialTrigger::rightCommand: return shiftFlag | controlFlag | optionFlag;
    case RadialTrigger::off: return 0;
    }
    return 0;
}

}  // namespace

RadialKeyMonitor::RadialKeyMonitor(KeyTap& tap, Clock& clock) : m_tap(tap), m_clock(clock) {
    m_tap.setListener([this](const KeyTapEvent& event) { listened(event); });
    m_tap.setFilter([this](const KeyTapEvent& event) { return filtered(event); });
}

RadialKeyMonitor::~RadialKeyMonitor() {
    stop();
    m_tap.setListener({});
    m_tap.setFilter({});
}

bool RadialKeyMonitor::start() {
    if (m_active) return true;
    if (!m_tap.start()) return false;
    m_active = true;
    applyFilterRule();
    return true;
}

void RadialKeyMonitor::stop() {
    m_active = false;
    cancelHoldTimer();
    m_tap.setFiltering(false);
    m_tap.stop();
    m_held = false;
}

void RadialKeyMonitor::setHoldDelay(double seconds) {
    m_holdDelay = std::isnan(seconds) ? defaultHoldDelay : std::clamp(seconds, shortestHoldDelay, longestHoldDelay);
}

void RadialKeyMonitor::setOpen(bool open) {
    m_open = open;
    applyFilterRule();
}

std::optional<bool> RadialKeyMonitor::triggerState(RadialTrigger trigger, quint16 keyCode, bool keyIsDown) {
    bool ours = false;
    switch (trigger) {
    case RadialTrigger::fn: ours = keyCode == tapkeys::function || keyCode == tapkeys::globe; break;
    case RadialTrigger::rightOption: ours = keyCode == tapkeys::rightOption; break;
    case RadialTrigger::rightCommand: ours = keyCode == tapkeys::rightCommand; break;
    case RadialTrigger::off: break;
    }
    // The key's own state, not the modifier bit: the same modifier held on the other side would
    // hide the trigger's release.
    if (!ours) return std::nullopt;
    return keyIsDown;
}

void RadialKeyMonitor::listened(const KeyTapEvent& event) {
    switch (event.type) {
    case KeyTapEvent::Type::interrupted: recheck(); return;
    case KeyTapEvent::Type::keyDown:
        // While open the filter answers keys.
        if (m_open || !m_held) return;
        m_chorded = true;
        cancelHoldTimer();
        return;
    case KeyTapEvent::Type::flagsChanged: flagsChanged(event); return;
    case KeyTapEvent::Type::keyUp:
    case KeyTapEvent::Type::scroll: return;
    }
}

void RadialKeyMonitor::flagsChanged(const KeyTapEvent& event) {
    const auto down = triggerState(m_trigger, event.keyCode, event.keyIsDown);
    if (!down) {
        if (m_held && !m_open) {
            m_chorded = true;
            cancelHoldTimer();
        }
        return;
    }
    if (*down) {
        if (m_held) return;
        m_held = true;
        m_pressTime = event.time;
        m_chorded = (event.flags & otherModifiers(m_trigger)) != 0;
        if (m_chorded) return;
        startHoldTimer();
        if (!m_open && onHoldBegan) onHoldBegan();
        return;
    }
    if (!m_held) return;
    m_held = false;
    // When the program was busy, the press and its release arrive together and the timer had no
    // chance to run: the window system's times say whether the key was held long enough.
    const bool heldLongEnough = m_holdTimer != 0 && !m_chorded && !m_open && m_pressTime != 0 && event.time != 0 &&
                                quint32(event.time - m_pressTime) >= quint32(std::lround(m_holdDelay * 1000));
    cancelHoldTimer();
    if (heldLongEnough && onOpen) onOpen();
    if (m_open && onRelease) onRelease();
}

// A release missed while the tap was away cancels the menu rather than firing it.
void RadialKeyMonitor::recheck() {
    if (!m_active) return;
    applyFilterRule();
    if (!m_held) return;
    const bool stillDown = [this] {
        switch (m_trigger) {
        case RadialTrigger::fn: return m_tap.isKeyDown(tapkeys::function) || m_tap.isKeyDown(tapkeys::globe);
        case RadialTrigger::rightOption: return m_tap.isKeyDown(tapkeys::rightOption);
        case RadialTrigger::rightCommand: return m_tap.isKeyDown(tapkeys::rightCommand);
        case RadialTrigger::off: return false;
        }
        return false;
    }();
    if (stillDown) return;
    m_held = false;
    cancelHoldTimer();
    if (m_open && onCancel) onCancel();
}

bool RadialKeyMonitor::filtered(const KeyTapEvent& event) {
    switch (event.type) {
    case KeyTapEvent::Type::keyDown:
        if (m_open) {
            // Only Escape is kept from the application; any key closes the menu.
            const bool escape = event.keyCode == tapkeys::escape;
            if (escape) {
                m_swallowEscapeUp = true;
                if (!m_tap.isFiltering()) m_tap.setFiltering(true);
            }
            if (onCancel) onCancel();
            return escape;
        }
        m_swallowEscapeUp = false;
        if (m_tap.isFiltering()) m_tap.setFiltering(false);
        return false;
    case KeyTapEvent::Type::keyUp:
        if (m_swallowEscapeUp && event.keyCode == tapkeys::escape) {
            m_swallowEscapeUp = false;
            applyFilterRule();
            return true;
        }
        return false;
    case KeyTapEvent::Type::scroll: {
        if (!m_open) return false;
        const ScrollInput input{
            .dx = event.dx,
            .dy = event.dy,
            .isPrecise = event.continuous,
            .began = event.phase == KeyTapEvent::Phase::began || event.phase == KeyTapEvent::Phase::mayBegin,
            .ended = event.phase == KeyTapEvent::Phase::ended || event.phase == KeyTapEvent::Phase::cancelled,
            .isMomentum = event.momentum,
        };
        if (onScroll) onScroll(input);
        return true;
    }
    case KeyTapEvent::Type::flagsChanged:
    case KeyTapEvent::Type::interrupted: return false;
    }
    return false;
}

void RadialKeyMonitor::applyFilterRule() {
    if (!m_active) return;
    const bool wanted = m_open || m_swallowEscapeUp;
    if (m_tap.isFiltering() != wanted) m_tap.setFiltering(wanted);
}

void RadialKeyMonitor::startHoldTimer() {
    cancelHoldTimer();
    m_holdTimer = m_clock.schedule(m_holdDelay, [this] { holdTimerFired(); });
}

void RadialKeyMonitor::cancelHoldTimer() {
    if (m_holdTimer == 0) return;
    m_clock.cancel(m_holdTimer);
    m_holdTimer = 0;
}

void RadialKeyMonitor::holdTimerFired() {
    m_holdTimer = 0;
    if (m_held && !m_chorded && onOpen) onOpen();
}

}  // namespace velto
