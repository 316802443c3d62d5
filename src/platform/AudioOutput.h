#pragma once

#include <QObject>
#include <QString>

#include <optional>

namespace velto {

// The default sound output as the sound server reports it.
struct AudioOutputDevice {
    quint32 id = 0;      // the server's number for the device; another default is another id
    QString name;        // the device's description; empty when the server gives none
    float volume = 0;    // the loudest channel against the server's full volume, clamped to 0…1
    bool muted = false;
    bool canSetVolume = false;

    bool operator==(const AudioOutputDevice&) const = default;
};

// The default sound input: its server name and whether it only listens to an output (a monitor).
struct AudioInputDevice {
    QString name;
    bool isMonitor = false;
    bool operator==(const AudioInputDevice&) const = default;
};

// The sound server's default output (volume, mute, name) and whether its default input is
// recording. Reads answer from a snapshot the server keeps current by its change events, so they
// never wait; writes wait for the server's answer, briefly. Never starts a sound server. Main
// thread.
class AudioOutput : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Begins following the server; one that is not running yet is waited for. Later calls do
    // nothing.
    virtual void start() = 0;
    // A sound server answers (starting the connection when needed, waiting a moment for it).
    virtual bool serverAnswers() = 0;

    // The default output; none before start(), without a server or without any output.
    virtual std::optional<AudioOutputDevice> defaultOutput() const = 0;
    // Whether the default input is recording in some process; none when unknown.
    virtual std::optional<bool> isDefaultInputRunning() const = 0;
    // The default input; none before start(), without a server or without any input.
    virtual std::optional<AudioInputDevice> defaultInput() const = 0;

    // True once the server has taken the new value for that device.
    virtual bool setVolume(quint32 device, float volume) = 0;
    virtual bool setMuted(quint32 device, bool muted) = 0;

Q_SIGNALS:
    // Another device became the default output, or the server came or went.
    void defaultOutputChanged();
    // The volume or mute state of the default output changed.
    void outputChanged();
};

}  // namespace velto
