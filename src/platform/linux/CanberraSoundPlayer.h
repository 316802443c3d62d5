#pragma once

#include "platform/SoundPlayer.h"

#include <QObject>

#include <memory>

namespace velto {

// Named sounds through libcanberra (to PulseAudio, or PipeWire's PulseAudio service) from the
// desktop's sound theme, falling back to the freedesktop theme. The system's names map to the
// theme's events: "Glass" → "complete", "Tink" → "message-new-email". A name without an entry is
// taken as an event id.
class CanberraSoundPlayer final : public QObject, public SoundPlayer {
    Q_OBJECT
public:
    explicit CanberraSoundPlayer(QObject* parent = nullptr);
    ~CanberraSoundPlayer() override;

    void play(const QString& name, std::function<void(bool played)> done = {}) override;

    // The sound theme's event for a named sound.
    static QString eventID(const QString& name);

private:
    struct Impl;
    std::shared_ptr<Impl> d;
};

}  // namespace velto
