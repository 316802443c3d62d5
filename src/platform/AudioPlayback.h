#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>
#include <memory>
#include <optional>

namespace velto {

// One stream of sound played to the default output: 48 kHz stereo, 32-bit float samples
// interleaved left, right. The sound server pulls the samples through `Fill` on its own thread
// whenever it wants more; what the stream has played is the clock a player keeps its pictures to.
class PlaybackStream {
public:
    static constexpr int rate = 48000;
    static constexpr int channels = 2;

    // Writes `frames` frames (2 floats each) to `samples`. Runs on the server's thread, must not
    // block; a fill that has nothing writes silence.
    using Fill = std::function<void(float* samples, qsizetype frames)>;

    virtual ~PlaybackStream() = default;

    // Plays or holds; a held stream keeps its place and pulls nothing. A new stream is held.
    virtual void setRunning(bool running) = 0;
    // Drops what the server still holds unplayed; played() starts again at 0.
    virtual void flush() = 0;
    // Seconds of sound heard since the stream was made or last flushed, its latency counted;
    // none when the server has gone away. Any thread.
    virtual std::optional<double> played() const = 0;
};

// Makes playback streams on the desktop's sound server. Main thread.
class AudioPlayback {
public:
    virtual ~AudioPlayback() = default;
    // A held stream named `title` (as the server lists it); none without a sound server.
    virtual std::unique_ptr<PlaybackStream> open(const QString& title, PlaybackStream::Fill fill) = 0;
};

}  // namespace velto
