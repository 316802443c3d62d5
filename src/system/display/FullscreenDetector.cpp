#include "system/display/FullscreenDetector.h"

#include "core/logging/Log.h"
#include "core/support/Clock.h"
#include "platform/FullscreenDetection.h"
#include "platform/ScreenList.h"
#include "platform/WindowList.h"

#include <QObject>

#include <algorithm>

namespace velto {

FullscreenDetector::FullscreenDetector(WindowList& windows, ScreenList& screens, Clock& clock, qint64 ownPid)
    : m_windows(windows), m_screens(screens), m_clock(clock), m_ownPid(ownPid) {}

FullscreenDetector::~FullscreenDetector() {
    for (auto id : m_pending) m_clock.cancel(id);
    for (auto id : m_confirmations) m_clock.cancel(id);
    if (m_recheck) m_clock.cancel(m_recheck);
}

void FullscreenDetector::start() {
    if (!m_observers) {
        m_observers = std::make_unique<QObject>();
        QObject::connect(&m_windows, &WindowList::desktopChanged, m_observers.get(), [this] { scheduleEvaluation(); });
        QObject::connect(&m_windows, &WindowList::activeWindowChanged, m_observers.get(),
                         [this] { activationChanged(); });
        // Here a window goes full screen in place, without a desktop switch or an activation.
        QObject::connect(&m_windows, &WindowList::windowStateChanged, m_observers.get(), [this](quint32 window) {
            if (!isOwn(window)) scheduleEvaluation();
        });
        m_lastActive = m_windows.activeWindow();
    }
    evaluate();
}

void FullscreenDetector::activationChanged() {
    const std::optional<quint32> active = m_windows.activeWindow();
    if (active && isOwn(*active)) {
        m_ownActive = true;
        return;
    }
    const bool handedBack = m_ownActive && active == m_lastActive;
    m_ownActive = false;
    m_lastActive = active;
    if (!handedBack) scheduleEvaluation();
}

bool FullscreenDetector::isOwn(quint32 window) {
    if (const auto known = m_owners.find(window); known != m_owners.end()) return known->second;
    const std::optional<WindowInfo> info = m_windows.window(window);
    if (!info) return false;  // not listed (yet): read for, as before
    if (m_owners.size() >= 256) m_owners.clear();
    const bool own = info->pid != 0 && info->pid == m_ownPid;
    m_owners.emplace(window, own);
    return own;
}

void FullscreenDetector::scheduleEvaluation() {
    for (auto id : m_pending) m_clock.cancel(id);
    m_pending.clear();
    for (double delay : {0.05, 0.35, 0.8, 1.5, 2.5}) {
        auto id = std::make_shared<quint64>(0);
        *id = m_clock.schedule(delay, [this, id] {
            m_pending.erase(std::remove(m_pending.begin(), m_pending.end(), *id), m_pending.end());
            evaluate();
        });
        m_pending.push_back(*id);
    }
}

void FullscreenDetector::scheduleConfirmation() {
    auto id = std::make_shared<quint64>(0);
    *id = m_clock.schedule(0.35, [this, id] {
        m_confirmations.erase(*id);
        evaluate();
    });
    m_confirmations.insert(*id);
}

void FullscreenDetector::updateRecheck(bool active) {
    if (active && !m_recheck) {
        armRecheck();
    } else if (!active && m_recheck) {
        m_clock.cancel(m_recheck);
        m_recheck = 0;
    }
}

void FullscreenDetector::armRecheck() {
    m_recheck = m_clock.schedule(1.5, [this] {
        armRecheck();  // repeating; the evaluation may stop it again
        evaluate();
    });
}

std::set<quint32> FullscreenDetector::detect() const {
    std::vector<WindowDescription> descriptions;
    for (const auto& w : m_windows.windows())
        if (auto d = fullscreen::describe(w)) descriptions.push_back(*d);
    return fullscreen::detect(descriptions, fullscreen::displayBounds(m_screens.screens()), m_ownPid);
}

void FullscreenDetector::evaluate() {
    const std::set<quint32> detected = detect();
    updateRecheck(!detected.empty());
    const bool adds = std::any_of(detected.begin(), detected.end(), [&](quint32 id) { return !m_fullscreen.count(id); });

    std::set<quint32> next;
    if (!adds || m_candidate == detected) {
        m_candidate.reset();
        next = detected;
    } else {
        // Removals take effect now; additions wait for a second reading.
        m_candidate = detected;
        for (quint32 id : detected)
            if (m_fullscreen.count(id)) next.insert(id);
        scheduleConfirmation();
    }

    if (next == m_fullscreen) return;
    m_fullscreen = next;
    Log::info(Log::notch(), QStringLiteral("Telas em tela cheia: %1").arg(m_fullscreen.size()));
    if (onChange) onChange(m_fullscreen);
}

}  // namespace velto
