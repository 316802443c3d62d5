#pragma once

#include "platform/SoundPlayer.h"

#include <QStringList>

namespace velto {

// Notes every sound asked for; each counts as played.
class MemorySoundPlayer final : public SoundPlayer {
public:
    void play(const QString& name, std::function<void(bool)> done = {}) override {
        played << name;
        if (done) done(true);
    }

    QStringList played;
};

}  // namespace velto
