#include "platform/memory/MemoryAudioOutput.h"

namespace velto {

// Like a real server, an accepted write is announced as a change of the output, a moment later.
bool MemoryAudioOutput::setVolume(quint32 device, float volume) {
    ++m_writes;
    if (m_refuse || !m_output || m_output->id != device || !m_output->canSetVolume) return false;
    m_output->volume = volume;
    announceLater();
    return true;
}

bool MemoryAudioOutput::setMuted(quint32 device, bool muted) {
    ++m_writes;
    if (m_refuse || !m_output || m_output->id != device) return false;
    m_output->muted = muted;
    announceLater();
    return true;
}

void MemoryAudioOutput::announceLater() {
    QMetaObject::invokeMethod(this, [this] { Q_EMIT outputChanged(); }, Qt::QueuedConnection);
}

void MemoryAudioOutput::switchOutput(std::optional<AudioOutputDevice> output) {
    m_output = std::move(output);
    Q_EMIT defaultOutputChanged();
}

void MemoryAudioOutput::changeOutput(float volume, bool muted) {
    if (!m_output) return;
    m_output->volume = volume;
    m_output->muted = muted;
    Q_EMIT outputChanged();
}

}  // namespace velto
