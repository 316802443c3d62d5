#pragma once

#include "core/support/Clock.h"

#include <QObject>
#include <QString>

namespace velto {

// The notch's own volume indicator: shown by show() and hidden again 1.6 s (row) or 2.4 s
// (large) after the last call. Hiding touches only isVisible; the other values stay until the
// next show(). Every field signals only when its value actually changes. Main thread only.
class VolumeHUDState : public QObject {
    Q_OBJECT
public:
    static constexpr double rowDuration = 1.6;
    static constexpr double largeDuration = 2.4;

    explicit VolumeHUDState(Clock& clock, QObject* parent = nullptr);
    ~VolumeHUDState() override;

    bool isVisible() const { return m_visible; }
    float level() const { return m_level; }
    bool isMuted() const { return m_muted; }
    QString outputName() const { return m_outputName; }
    bool isLarge() const { return m_large; }

    bool showsRow() const { return m_visible && !m_large; }
    bool showsLarge() const { return m_visible && m_large; }

    // Shows the indicator with these values and restarts the countdown with this call's delay.
    void show(float level, bool muted, const QString& output, bool large);

Q_SIGNALS:
    void isVisibleChanged(bool visible);
    void levelChanged(float level);
    void isMutedChanged(bool muted);
    void outputNameChanged(const QString& name);
    void isLargeChanged(bool large);

private:
    void setVisible(bool visible);

    Clock& m_clock;
    bool m_visible = false;
    float m_level = 0;
    bool m_muted = false;
    QString m_outputName;
    bool m_large = false;
    Clock::TimerId m_hideTimer = 0;
};

}  // namespace velto
