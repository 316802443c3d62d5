#pragma once

#include "platform/SharedStart.h"

#include <QObject>

namespace velto {

enum class MediaKey { volumeUp, volumeDown, mute };

// Takes the keyboard's three volume keys for the application, and watches them without taking
// them. Main thread.
class MediaKeyTap : public QObject, public SharedStart {
    Q_OBJECT
public:
    using QObject::QObject;

    // The window system lets us take keys at all.
    virtual bool isAvailable() const = 0;
    virtual bool isActive() const = 0;
    // Begins watching the volume keys wherever they go, without taking them; stays on. False when
    // the window system offers no way to watch.
    virtual bool observe() = 0;

Q_SIGNALS:
    // A volume key taken by start(): every press (auto-repeat too) and its release. `fine` is set
    // while Shift and Alt are held.
    void keyEvent(velto::MediaKey key, bool down, bool fine);
    // A volume key seen by the watcher, pressed or released, whoever took it.
    void keyObserved(velto::MediaKey key);
    // The keys were taken, or given back (also when a change of the keyboard lost them).
    void activeChanged(bool active);

protected:
    // Through startFor() and stopFor() only. Takes the three keys. False when one of them is held
    // by another client (the desktop's own media keys): then none is taken. True when they
    // already were.
    bool start() override = 0;
    // Gives the keys back.
    void stop() override = 0;
};

}  // namespace velto
