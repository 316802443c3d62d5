#pragma once

#include "platform/AudioOutput.h"

#include <QObject>
#include <QStringList>

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

struct pa_context;
struct pa_threaded_mainloop;

namespace velto {

// One client connection of this process to the sound server (PulseAudio, or PipeWire's
// PulseAudio service), run on the client library's own thread. The server's change events keep
// a snapshot of what the application reads (default output, default input, recording streams),
// so reads never wait and nothing polls. The connection never starts a server; one that goes away
// is reconnected to when it comes back.
class PulseConnection : public QObject {
    Q_OBJECT
public:
    struct Snapshot {
        bool ready = false;
        std::optional<AudioOutputDevice> defaultSink;
        std::optional<bool> defaultSourceRunning;
        std::optional<AudioInputDevice> defaultSource;
        QStringList capturing;
        std::vector<qint64> capturingPids;  // the processes behind those streams, in the server's order
    };

    // The process's connection, made on first use and not yet started.
    static std::shared_ptr<PulseConnection> shared();
    ~PulseConnection() override;

    // Connects; later calls do nothing.
    void start();
    // Starts when needed and waits up to `milliseconds` for the server; true when it answers.
    bool waitUntilReady(int milliseconds);
    Snapshot snapshot() const;

    // Writes wait at most `milliseconds` for the server's answer; true when it accepted.
    bool setSinkVolume(quint32 index, float volume, int milliseconds);
    bool setSinkMute(quint32 index, bool muted, int milliseconds);

    // For streams over this connection: the client library's loop (none before start()) and,
    // while connected, its context. The context may be read and used only with the loop locked
    // (pa_threaded_mainloop_lock); it changes when the server comes back.
    pa_threaded_mainloop* mainloop() const;
    pa_context* readyContext() const;

Q_SIGNALS:
    void defaultSinkChanged();
    void sinkChanged();
    void captureChanged();

private:
    PulseConnection();
    struct Impl;
    friend struct Impl;
    std::unique_ptr<Impl> d;
};

}  // namespace velto
