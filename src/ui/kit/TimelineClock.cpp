#include "ui/kit/TimelineClock.h"

#include "core/support/Clock.h"
#include "ui/kit/ContentImage.h"

#include <QEvent>
#include <QWidget>

#include <cmath>

namespace velto::kit {

TimelineClock::TimelineClock(QWidget* owner, double period, std::function<void()> onTick, Clock& clock)
    : QObject(owner), m_owner(owner), m_period(std::max(period, 1e-3)), m_onTick(std::move(onTick)),
      m_ownTick(static_cast<bool>(m_onTick)), m_clock(clock) {
    // The owner paints from the time itself: each tick changes what it shows. A tick of the
    // owner's own refreshes through controls that say so when a text really changes.
    if (!m_onTick)
        m_onTick = [owner] {
            owner->update();
            contentChanged(owner);
        };
    owner->installEventFilter(this);
    if (owner->isVisible()) arm();
}

TimelineClock::~TimelineClock() { disarm(); }

void TimelineClock::arm() {
    if (m_timer) return;
    // The next whole multiple of the period on the wall clock, so every view's seconds turn together.
    const double nowS = static_cast<double>(m_clock.now().toMSecsSinceEpoch()) / 1000.0;
    double wait = (std::floor(nowS / m_period) + 1) * m_period - nowS;
    if (wait < 1e-3) wait += m_period;
    m_timer = m_clock.schedule(wait, [this] {
        m_timer = 0;
        if (!m_owner->isVisible()) {
            // Hidden inside a kept image, where a view built now would show this tick's time. An
            // owner painting from the time shows another one from now on; a tick of its own sets
            // controls that say so only when what they show really changes, so it goes on until
            // the image is stale (the view is built anew then).
            if (!isKeptCurrent(m_owner)) return;
            if (!m_ownTick) {
                contentChanged(m_owner);
                return;
            }
        }
        m_onTick();
        arm();
    });
}

void TimelineClock::disarm() {
    if (m_timer) m_clock.cancel(m_timer);
    m_timer = 0;
}

bool TimelineClock::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_owner) {
        if (event->type() == QEvent::Show) {
            m_onTick();  // catch up on what changed while hidden
            arm();
        } else if (event->type() == QEvent::Hide) {
            // Inside a kept image that is still current it goes on ticking, for the image's sake.
            if (!isKeptCurrent(m_owner)) disarm();
        }
    }
    return false;
}

}  // namespace velto::kit
