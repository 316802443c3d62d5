#include "platform/linux/PulseAudioOutput.h"

#include "platform/linux/PulseConnection.h"

namespace velto {

PulseAudioOutput::PulseAudioOutput(QObject* parent) : AudioOutput(parent), m_pulse(PulseConnection::shared()) {
    connect(m_pulse.get(), &PulseConnection::defaultSinkChanged, this, &AudioOutput::defaultOutputChanged);
    connect(m_pulse.get(), &PulseConnection::sinkChanged, this, &AudioOutput::outputChanged);
}

PulseAudioOutput::~PulseAudioOutput() = default;

void PulseAudioOutput::start() { m_pulse->start(); }

bool PulseAudioOutput::serverAnswers() { return m_pulse->waitUntilReady(timeoutMs); }

std::optional<AudioOutputDevice> PulseAudioOutput::defaultOutput() const { return m_pulse->snapshot().defaultSink; }

std::optional<bool> PulseAudioOutput::isDefaultInputRunning() const { return m_pulse->snapshot().defaultSourceRunning; }
std::optional<AudioInputDevice> PulseAudioOutput::defaultInput() const { return m_pulse->snapshot().defaultSource; }

bool PulseAudioOutput::setVolume(quint32 device, float volume) {
    return m_pulse->setSinkVolume(device, volume, timeoutMs);
}

bool PulseAudioOutput::setMuted(quint32 device, bool muted) { return m_pulse->setSinkMute(device, muted, timeoutMs); }

}  // namespace velto
