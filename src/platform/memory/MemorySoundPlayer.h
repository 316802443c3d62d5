#pragma once

#include "platform/SoundPlayer.h"

#include <QStringList>

namespace velto {

// Notes the sounds asked for.
class MemorySoundPlayer final : public SoundPlayer {
public:
    void play(const QString& name) override { played.append(name); }
    QStringList played;
};

}  // namespace velto
