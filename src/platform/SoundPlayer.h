#pragma once

#include <QString>

namespace velto {

// Plays the system's named sounds ("Tink" for new mail, "Glass" for a finished timer) without
// waiting for them. A name this desktop has no sound for plays nothing; playing never fails.
// Main thread.
class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;
    virtual void play(const QString& name) = 0;
};

}  // namespace velto
