#include "system/audio/AudioService.h"

#include "core/logging/Log.h"
#include "core/support/Clock.h"
#include "platform/AudioOutput.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace velto {

namespace {
float clamped(float value) { return std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f); }
}  // namespace

AudioService::AudioService(AudioOutput& output, Clock& clock, QObject* parent)
    : QObject(parent), m_output(output), m_clock(clock) {}

AudioService::~AudioService() = default;

void AudioService::start() {
    if (m_started) return;
    m_started = true;
    connect(&m_output, &AudioOutput::defaultOutputChanged, this, &AudioService::attachToOutput);
    connect(&m_output, &AudioOutput::outputChanged, this, [this] {
        if (m_attached) readOutput();
    });
    m_output.start();
    attachToOutput();
    refreshMicrophone();
}

void AudioService::attachToOutput() {
    // The volume and mute notices of the previous device no longer count.
    m_attached = false;
    const auto device = m_output.defaultOutput();
    if (!device) return;  // what was read before stays
    m_device = device->id;
    setOutputName(device->name.isEmpty() ? QStringLiteral("Saída de áudio") : device->name);
    m_attached = true;
    readOutput();
}

void AudioService::readOutput() {
    const auto device = m_output.defaultOutput();
    // Another device became the default meanwhile: its own notice attaches to it.
    if (!device || !m_device || device->id != *m_device) return;
    const float read = device->volume;
    const bool muted = device->muted;

    const bool changed = std::fabs(read - m_volume) > threshold || muted != m_muted;
    if (changed) {
        const double now = m_clock.elapsed();
        std::optional<double> since;
        if (m_lastChangeAt) since = now - *m_lastChangeAt;
        m_lastChange = VolumeChange{m_volume, read, muted != m_muted, since};
        m_lastChangeAt = now;
    }
    setVolumeField(read);
    setMutedField(muted);
    if (changed && m_hasReadOnce) Q_EMIT this->changed();
    m_hasReadOnce = true;
    setCanSetVolume(device->canSetVolume);
}

void AudioService::step(bool up, bool fine) {
    const float size = fine ? fineStep : coarseStep;
    const float from = m_muted ? 0.0f : m_volume;
    // Snapped to the grid first, halves away from zero.
    const float snapped = std::round(from / size) * size;
    const float target = snapped + (up ? size : -size);
    setVolume(clamped(target));  // logged with this line
    if (!up && !(target > 0)) setMuted(true);
    Q_EMIT changed();
}

void AudioService::setVolume(float value, std::source_location where) {
    const float v = clamped(value);
    const QString line = QStringLiteral("Volume ajustado pelo Velto Deck: %1%").arg(static_cast<long>(v * 100));
    Log::info(Log::input(), line);
    // Which part of the program set it is for whoever debugs it, not for the log a user reads.
    Log::debug(Log::input(), QStringLiteral("%1 (%2:%3)")
                                 .arg(line, QFileInfo(QString::fromUtf8(where.file_name())).fileName())
                                 .arg(where.line()));
    if (!m_device || !m_output.setVolume(*m_device, v)) return;
    setVolumeField(v);
    if (m_muted && v > 0) setMuted(false);
}

void AudioService::setMuted(bool muted) {
    if (!m_device || !m_output.setMuted(*m_device, muted)) return;
    setMutedField(muted);
}

void AudioService::refreshMicrophone() {
    const auto running = m_output.isDefaultInputRunning();
    if (!running) return;
    if (*running == m_microphoneInUse) return;
    m_microphoneInUse = *running;
    Q_EMIT isMicrophoneInUseChanged(m_microphoneInUse);
}

void AudioService::setVolumeField(float volume) {
    if (volume == m_volume) return;
    m_volume = volume;
    Q_EMIT volumeChanged(volume);
}

void AudioService::setMutedField(bool muted) {
    if (muted == m_muted) return;
    m_muted = muted;
    Q_EMIT isMutedChanged(muted);
}

void AudioService::setCanSetVolume(bool canSet) {
    if (canSet == m_canSetVolume) return;
    m_canSetVolume = canSet;
    Q_EMIT canSetVolumeChanged(canSet);
}

void AudioService::setOutputName(const QString& name) {
    if (name == m_outputName) return;
    m_outputName = name;
    Q_EMIT outputNameChanged(name);
}

}  // namespace velto
