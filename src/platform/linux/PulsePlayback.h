#pragma once

#include "platform/AudioPlayback.h"

namespace velto {

// Playback streams on the sound server (PulseAudio, or PipeWire's PulseAudio service) over the
// process's one connection, to the default output. A stream keeps about 0.1 s queued in the
// server; its clock is the server's, latency counted. Without a server, no stream.
class PulsePlayback final : public AudioPlayback {
public:
    // How long opening waits for the server and the stream.
    static constexpr int timeoutMs = 500;

    std::unique_ptr<PlaybackStream> open(const QString& title, PlaybackStream::Fill fill) override;
};

}  // namespace velto
