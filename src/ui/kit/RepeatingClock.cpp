#include "ui/kit/RepeatingClock.h"

#include "core/support/Clock.h"
#include "ui/kit/ContentImage.h"
#include "ui/kit/Animation.h"

#include <QEvent>
#include <QWidget>

#include <cmath>

namespace velto::kit {

RepeatingClock::RepeatingClock(QWidget* owner, double period, std::function<void()> onFrame)
    : m_owner(owner), m_period(std::max(period, 1e-3)), m_onFrame(std::move(onFrame)) {
    if (!m_onFrame) m_onFrame = [owner] { owner->update(); };
    // What moves by itself is drawn live: every frame says the owner's content changed.
    m_onFrame = [owner, frame = std::move(m_onFrame)] {
        frame();
        contentChanged(owner);
    };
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
        m_id = m_driver->add(
            [this](double) {
                m_onFrame();
                return true;
            },
            true);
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
            // Hidden, it stops moving: an image of it would not show where it has got to.
            contentChanged(m_owner);
        } else {
            sync();
        }
    }
    return false;
}

}  // namespace velto::kit
