#pragma once

#include <QString>

#include <functional>

namespace velto {

// The desktop's short named sounds ("Glass" when a timer ends), played once and left to finish
// by themselves. Nothing waits for them. Main thread.
class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;

    // Plays the named sound of the system. A name the desktop has no sound for, or no sound
    // server, plays nothing. `done` (optional) runs later on the main thread, once, with whether
    // the sound was played to its end.
    virtual void play(const QString& name, std::function<void(bool played)> done = {}) = 0;
};

}  // namespace velto
