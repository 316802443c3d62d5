#pragma once

#include "platform/AudioPlayback.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

namespace velto {

// A stream whose server is the test: pull() takes sound as a server would, and what was taken
// is the stream's clock.
class MemoryPlaybackStream final : public PlaybackStream {
public:
    explicit MemoryPlaybackStream(Fill fill) : m_fill(std::move(fill)) {}

    void setRunning(bool running) override { m_running = running; }
    void flush() override {
        if (onFlush) onFlush();
        m_pulled = 0;
    }
    std::optional<double> played() const override { return double(m_pulled.load()) / rate; }

    bool isRunning() const { return m_running; }
    // Takes `frames` frames of sound, as heard; nothing while the stream is held. Returns them.
    std::vector<float> pull(qsizetype frames) {
        if (!m_running || frames <= 0) return {};
        std::vector<float> taken(size_t(frames) * channels);
        m_fill(taken.data(), frames);
        m_pulled += frames;
        std::lock_guard guard(m_lock);
        m_heard.insert(m_heard.end(), taken.begin(), taken.end());
        return taken;
    }
    std::vector<float> heard() const {
        std::lock_guard guard(m_lock);
        return m_heard;
    }

    // Runs as each flush begins, on the flushing thread (a test can hold the stream's owner there;
    // what it pulls meanwhile is dropped with the rest). Set it while no flush can be under way.
    std::function<void()> onFlush;

private:
    Fill m_fill;
    std::atomic<bool> m_running{false};
    std::atomic<qint64> m_pulled{0};
    mutable std::mutex m_lock;
    std::vector<float> m_heard;
};

// Streams for tests; `available` false stands for a desktop without a sound server.
class MemoryAudioPlayback final : public AudioPlayback {
public:
    std::unique_ptr<PlaybackStream> open(const QString& title, PlaybackStream::Fill fill) override {
        if (!available) return nullptr;
        titles.push_back(title);
        auto made = std::make_unique<MemoryPlaybackStream>(std::move(fill));
        last = made.get();
        return made;
    }

    bool available = true;
    std::vector<QString> titles;
    MemoryPlaybackStream* last = nullptr;  // the latest stream, while its owner keeps it
};

}  // namespace velto
