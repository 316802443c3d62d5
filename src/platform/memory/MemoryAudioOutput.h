#pragma once

#include "platform/AudioOutput.h"

namespace velto {

// A sound server in memory: the test sets the default output and plays the server's notices.
class MemoryAudioOutput final : public AudioOutput {
    Q_OBJECT
public:
    using AudioOutput::AudioOutput;

    void start() override { m_started = true; }
    bool serverAnswers() override { return m_answers; }
    std::optional<AudioOutputDevice> defaultOutput() const override { return m_started ? m_output : std::nullopt; }
    std::optional<bool> isDefaultInputRunning() const override { return m_inputRunning; }
    std::optional<AudioInputDevice> defaultInput() const override { return m_started ? m_input : std::nullopt; }
    bool setVolume(quint32 device, float volume) override;
    bool setMuted(quint32 device, bool muted) override;

    bool isStarted() const { return m_started; }
    void setAnswers(bool answers) { m_answers = answers; }
    // Makes another device the default and announces it.
    void switchOutput(std::optional<AudioOutputDevice> output);
    // Changes the default output's volume or mute as another program would, and announces it.
    void changeOutput(float volume, bool muted);
    void setInputRunning(std::optional<bool> running) { m_inputRunning = running; }
    void setInput(std::optional<AudioInputDevice> input) { m_input = std::move(input); }
    // Writes are refused while set.
    void refuseWrites(bool refuse) { m_refuse = refuse; }
    int writeCount() const { return m_writes; }

private:
    void announceLater();

    bool m_started = false;
    bool m_answers = true;
    bool m_refuse = false;
    int m_writes = 0;
    std::optional<AudioOutputDevice> m_output;
    std::optional<bool> m_inputRunning;
    std::optional<AudioInputDevice> m_input;
};

}  // namespace velto
