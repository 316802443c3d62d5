#include "core/audio/VolumeHUDState.h"

namespace velto {

VolumeHUDState::VolumeHUDState(Clock& clock, QObject* parent) : QObject(parent), m_clock(clock) {}

VolumeHUDState::~VolumeHUDState() {
    if (m_hideTimer) m_clock.cancel(m_hideTimer);
}

void VolumeHUDState::show(float level, bool muted, const QString& output, bool large) {
    if (m_large != large) {
        m_large = large;
        Q_EMIT isLargeChanged(large);
    }
    if (m_level != level) {
        m_level = level;
        Q_EMIT levelChanged(level);
    }
    if (m_muted != muted) {
        m_muted = muted;
        Q_EMIT isMutedChanged(muted);
    }
    if (m_outputName != output) {
        m_outputName = output;
        Q_EMIT outputNameChanged(output);
    }
    setVisible(true);

    // A run of changes keeps the indicator up until the delay after the last of them.
    if (m_hideTimer) m_clock.cancel(m_hideTimer);
    m_hideTimer = m_clock.schedule(large ? largeDuration : rowDuration, [this] {
        m_hideTimer = 0;
        setVisible(false);
    });
}

void VolumeHUDState::setVisible(bool visible) {
    if (m_visible == visible) return;
    m_visible = visible;
    Q_EMIT isVisibleChanged(visible);
}

}  // namespace velto
