#pragma once

#include "platform/SoundPlayer.h"

#include <QString>

#include <optional>

struct ca_context;

namespace velto {

// The desktop's sound theme through libcanberra (PulseAudio or PipeWire underneath): each named
// sound is an event of the freedesktop sound theme. The context is made on the first sound, so
// a run that plays nothing never connects to the sound server.
class CanberraSoundPlayer final : public SoundPlayer {
public:
    CanberraSoundPlayer();
    ~CanberraSoundPlayer() override;
    CanberraSoundPlayer(const CanberraSoundPlayer&) = delete;
    CanberraSoundPlayer& operator=(const CanberraSoundPlayer&) = delete;

    void play(const QString& name) override;

    // The theme event of a named sound: "Tink" is "message-new-email", "Glass" is "complete";
    // none for any other name.
    static std::optional<QString> eventFor(const QString& name);

private:
    ca_context* m_context = nullptr;
    bool m_failed = false;
};

}  // namespace velto
