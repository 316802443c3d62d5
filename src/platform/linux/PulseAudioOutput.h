#pragma once

#include "platform/AudioOutput.h"

#include <memory>

namespace velto {

class PulseConnection;

// The default sink of the sound server (PulseAudio, or PipeWire's PulseAudio service) as the
// output, its default source as the input.
class PulseAudioOutput final : public AudioOutput {
    Q_OBJECT
public:
    // How long a write or a first contact waits for the server.
    static constexpr int timeoutMs = 250;

    explicit PulseAudioOutput(QObject* parent = nullptr);
    ~PulseAudioOutput() override;

    void start() override;
    bool serverAnswers() override;
    std::optional<AudioOutputDevice> defaultOutput() const override;
    std::optional<bool> isDefaultInputRunning() const override;
    std::optional<AudioInputDevice> defaultInput() const override;
    bool setVolume(quint32 device, float volume) override;
    bool setMuted(quint32 device, bool muted) override;

private:
    std::shared_ptr<PulseConnection> m_pulse;
};

}  // namespace velto
