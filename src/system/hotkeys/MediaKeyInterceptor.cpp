#include "system/hotkeys/MediaKeyInterceptor.h"

#include "core/logging/Log.h"
#include "core/support/Clock.h"

namespace velto {

MediaKeyInterceptor::MediaKeyInterceptor(MediaKeyTap& tap, Clock& clock, QObject* parent)
    : QObject(parent), m_tap(tap), m_clock(clock) {
    connect(&m_tap, &MediaKeyTap::keyEvent, this, &MediaKeyInterceptor::taken);
    connect(&m_tap, &MediaKeyTap::keyObserved, this, [this](MediaKey) { m_lastKeyPress = m_clock.elapsed(); });
    connect(&m_tap, &MediaKeyTap::activeChanged, this, &MediaKeyInterceptor::activeChanged);
}

bool MediaKeyInterceptor::hasPermission() const { return m_tap.isAvailable(); }

bool MediaKeyInterceptor::start() {
    if (m_tap.isActive()) return true;
    if (!m_tap.startFor(this)) return false;
    Log::info(Log::input(), QStringLiteral("Teclas de volume interceptadas"));
    return true;
}

void MediaKeyInterceptor::stop() { m_tap.stopFor(this); }

void MediaKeyInterceptor::observeKeyPresses() {
    if (m_observing) return;
    m_observing = m_tap.observe();
}

void MediaKeyInterceptor::taken(MediaKey key, bool down, bool fine) {
    m_lastKeyPress = m_clock.elapsed();
    if (!down) return;
    Q_EMIT pressed(key, fine);
}

}  // namespace velto
