#include "core/files/JobProgress.h"

#include "core/support/Clock.h"

#include <cmath>

namespace velto {

JobProgress::JobProgress(const Clock& clock, Send send) : m_clock(clock), m_send(std::move(send)) {}

void JobProgress::update(std::optional<double> fraction, std::optional<QString> detail, bool force) {
    {
        std::lock_guard guard(m_lock);
        const double now = m_clock.elapsed();
        if (!force && !(now - m_lastSent > kInterval)) return;
        m_lastSent = now;
    }
    if (fraction) {
        if (std::isnan(*fraction) || *fraction < 0) fraction = 0.0;
        else if (*fraction > 1) fraction = 1.0;
    }
    if (m_send) m_send(fraction, std::move(detail));
}

}  // namespace velto
