#pragma once

// A periodic timeline for a view that shows a running time: it fires at every whole multiple
// of its period on the wall clock (so every view's seconds turn together), while its widget is
// visible or kept as an image.
//
//   kit::TimelineClock seconds{this, 1.0, {}, clock};                          // repaints each whole second
//   kit::TimelineClock seconds{this, 1.0, [this] { refreshText(); }, clock};

#include <QObject>

#include <functional>

class QWidget;

namespace velto {
class Clock;
}  // namespace velto

namespace velto::kit {

class TimelineClock : public QObject {
    Q_OBJECT
public:
    // Fires `onTick` (default: repaint the owner) at every multiple of `period` seconds of the
    // clock's wall time while the owner is visible, and once at its show. Hidden inside a kept image, `onTick` goes on (its controls say what
    // changed) and the default says the image is stale at the next tick.
    // The owner is its parent: a timeline made with new goes with its widget, even one deleted
    // while shown (which gets no hide event).
    TimelineClock(QWidget* owner, double period, std::function<void()> onTick, Clock& clock);
    ~TimelineClock() override;

    bool isRunning() const { return m_timer != 0; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void arm();
    void disarm();

    QWidget* m_owner;
    double m_period;
    std::function<void()> m_onTick;
    bool m_ownTick;
    Clock& m_clock;
    quint64 m_timer = 0;
};

}  // namespace velto::kit
