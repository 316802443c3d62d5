#include "ui/kit/Clocks.h"

#include "core/support/Clock.h"
#include "ui/kit/Motion.h"

#include <QEvent>
#include <QWidget>

#include <cmath>

namespace velto::kit {

RepeatingClock::RepeatingClock(QWidget* owner, double period, std::function<void()> onFrame)
    : m_owner(owner), m_period(std::max(period, 1e-3)), m_onFrame(std::move(onFrame)) {
    if (!m_onFrame) m_onFrame = [owner] { owner->update(); };
    owner->installEventFilter(this);
}

RepeatingClock::~RepeatingClock() {
    if (m_id) m_driver->remove(m_id);
}

void RepeatingClock::start() {
    if (m_started) return;
    m_started = true;
    m_origin = AnimationDriver::shared().now();
    sync();
}

void RepeatingClock::stop() {
    m_started = false;
    sync();
}

double RepeatingClock::phase() const {
    if (!m_started) return 0;
    const double t = (AnimationDriver::shared().now() - m_origin) / m_period;
    return t - std::floor(t);
}

void RepeatingClock::sync() {
    const bool want = m_started && m_owner->isVisible();
    if (want && !m_id) {
        m_driver = &AnimationDriver::shared();
        m_id = m_driver->add([this](double) {
            m_onFrame();
            return true;
        });
    } else if (!want && m_id) {
        m_driver->remove(m_id);
        m_id = 0;
    }
}

bool RepeatingClock::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_owner && (event->type() == QEvent::Show || event->type() == QEvent::Hide)) {
        // Hide arrives before the widget reports itself hidden; decide by the event.
        if (event->type() == QEvent::Hide && m_id) {
            m_driver->remove(m_id);
            m_id = 0;
        } else {
            sync();
        }
    }
    return false;
}

TimelineClock::TimelineClock(QWidget* owner, double period, std::function<void()> onTick, Clock* clock)
    : m_owner(owner), m_period(std::max(period, 1e-3)), m_onTick(std::move(onTick)),
      m_clock(clock ? *clock : Clock::system()) {
    if (!m_onTick) m_onTick = [owner] { owner->update(); };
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
        m_onTick();
        if (m_owner->isVisible()) arm();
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
            disarm();
        }
    }
    return false;
}

}  // namespace velto::kit
