#pragma once

#include "platform/MediaKeyTap.h"

#include <QObject>

#include <limits>

namespace velto {

class Clock;

// Takes the keyboard's volume keys for the application's own volume indicator, and notes when
// a volume key was last pressed, also while the keys are not taken (the passive observer).
// Main thread.
//
//   connect(&keys, &MediaKeyInterceptor::pressed, &volume, &VolumeIndicator::keyPressed);
//   keys.start();            // false while the desktop holds the keys: its own indicator stays
//   keys.observeKeyPresses();
class MediaKeyInterceptor : public QObject {
    Q_OBJECT
public:
    using Key = MediaKey;

    MediaKeyInterceptor(MediaKeyTap& tap, Clock& clock, QObject* parent = nullptr);

    // The window system lets the application take keys (on X11 a display is all it needs).
    bool hasPermission() const;
    // Nothing to ask on X11; the answer comes through hasPermission().
    void requestPermission() {}

    // Takes the keys; true when taken (also when they already were). False, and nothing taken,
    // while another client holds one of them.
    bool start();
    void stop();
    bool isActive() const { return m_tap.isActive(); }
    // Begins noting presses of the volume keys wherever they go; stays on. Later calls do nothing.
    void observeKeyPresses();

    // Monotonic seconds (the clock's elapsed()) of the last volume-key event seen; far in the past
    // before the first.
    double lastKeyPress() const { return m_lastKeyPress; }

Q_SIGNALS:
    // Each press of a taken key (auto-repeats too). X11 cannot hand a taken key on: a press nobody
    // acts on is dropped.
    void pressed(MediaKey key, bool fine);
    // isActive() changed, whoever started or stopped the keys.
    void activeChanged(bool active);

private:
    void taken(MediaKey key, bool down, bool fine);

    MediaKeyTap& m_tap;
    Clock& m_clock;
    double m_lastKeyPress = -std::numeric_limits<double>::infinity();
    bool m_observing = false;
};

}  // namespace velto
