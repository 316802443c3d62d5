#pragma once

#include "core/audio/VolumeChange.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <source_location>

namespace velto {

class AudioOutput;
class Clock;

// The application's one view of the sound output: volume and mute of the default output (followed
// as the user switches devices), whether its volume can be set, its name, and whether the default
// input is recording. It keeps the last change it saw, so that the volume indicator can tell a
// change made with the volume keys from one made elsewhere. Main thread.
//
//   audio.start();                              // follows the default output from now on
//   audio.step(true, false);                    // one sixteenth up, on the grid of sixteenths
//   audio.setVolume(0.5f);                      // logs the caller's file and line
class AudioService : public QObject {
    Q_OBJECT
public:
    static constexpr float coarseStep = 1.0f / 16;
    static constexpr float fineStep = 1.0f / 64;
    // Changes of the volume below this are not changes.
    static constexpr float threshold = 0.001f;

    AudioService(AudioOutput& output, Clock& clock, QObject* parent = nullptr);
    ~AudioService() override;

    float volume() const { return m_volume; }
    bool isMuted() const { return m_muted; }
    bool canSetVolume() const { return m_canSetVolume; }
    QString outputName() const { return m_outputName; }  // "—" until an output has been read
    bool isMicrophoneInUse() const { return m_microphoneInUse; }

    // The last change observed on the device; none before the first.
    const std::optional<VolumeChange>& lastChange() const { return m_lastChange; }

    // Begins following the default output; later calls do nothing.
    void start();
    bool isStarted() const { return m_started; }
    // One step up or down on the grid of sixteenths (sixty-fourths when fine); stepping down to
    // nothing mutes, stepping up from mute starts at 0 and unmutes.
    void step(bool up, bool fine);
    // Clamped to 0…1. Only a write the output accepts changes volume(); a muted output is unmuted
    // by a volume above 0. `where` only names the caller in the log.
    void setVolume(float value, std::source_location where = std::source_location::current());
    void setMuted(bool muted);
    // Re-reads whether the default input is recording; callers poll it.
    void refreshMicrophone();

Q_SIGNALS:
    // After an observed change of volume or mute (never for the first read after start), and after
    // every step().
    void changed();
    void volumeChanged(float volume);
    void isMutedChanged(bool muted);
    void canSetVolumeChanged(bool canSet);
    void outputNameChanged(const QString& name);
    void isMicrophoneInUseChanged(bool inUse);

private:
    void attachToOutput();
    void readOutput();
    void setVolumeField(float volume);
    void setMutedField(bool muted);
    void setCanSetVolume(bool canSet);
    void setOutputName(const QString& name);

    AudioOutput& m_output;
    Clock& m_clock;
    float m_volume = 0;
    bool m_muted = false;
    bool m_canSetVolume = false;
    QString m_outputName = QStringLiteral("—");
    bool m_microphoneInUse = false;
    std::optional<VolumeChange> m_lastChange;
    std::optional<double> m_lastChangeAt;  // monotonic seconds
    bool m_started = false;
    std::optional<quint32> m_device;
    bool m_attached = false;
    bool m_hasReadOnce = false;
};

}  // namespace velto
