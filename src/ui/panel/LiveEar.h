#pragma once

// One running LiveActivity, small: the ear beside the collapsed notch (a ring, or a pulsing dot
// with the elapsed time). The chip of the hover preview is LiveActivityChip.
//
//   auto* ear = new LiveEar(activity, clock);       // right ear, framed 40 wide by the caller
//   ear->setActivity(updated);                      // the same item, new values
//
// Times and countdowns redraw once a second on `clock`; nothing else ticks, except the dot.

#include "core/activity/LiveActivity.h"

#include <QColor>
#include <QWidget>

namespace velto {

class PulsingDot;

class Clock;
namespace kit {
class ProgressRing;
class RepeatingClock;
class Text;
class TimelineClock;
}  // namespace kit

namespace LiveActivityStyle {
// The ring of ears and chips.
QColor ringTint();
// The pulsing dot: red for a screen recording, green otherwise.
QColor dotColor(const QString& source);
}  // namespace LiveActivityStyle

class LiveEar : public QWidget {
    Q_OBJECT
public:
    LiveEar(const LiveActivity& activity, Clock& clock, QWidget* parent = nullptr);
    ~LiveEar() override;

    void setActivity(const LiveActivity& activity);
    const LiveActivity& activity() const { return m_activity; }

    enum class Mode {
        elapsed,    // dot and running time
        progress,   // ring of the stored progress (spinning without one)
        countdown,  // ring filling over the countdown
    };
    static Mode mode(const LiveActivity& activity);
    Mode mode() const { return m_mode; }
    // Whether a once-a-second timeline runs for it.
    bool hasTimeline() const { return m_timeline != nullptr; }

    kit::ProgressRing* ring() const { return m_ring; }
    PulsingDot* dot() const { return m_dot; }
    kit::Text* elapsedText() const { return m_elapsed; }
    QSize sizeHint() const override;

private:
    void rebuild();
    void tick();

    LiveActivity m_activity;
    Clock& m_clock;
    Mode m_mode;
    kit::ProgressRing* m_ring = nullptr;
    PulsingDot* m_dot = nullptr;
    kit::Text* m_elapsed = nullptr;
    kit::TimelineClock* m_timeline = nullptr;
    QWidget* m_body = nullptr;
};

}  // namespace velto
