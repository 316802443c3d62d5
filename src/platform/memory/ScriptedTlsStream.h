#pragma once

#include "platform/TlsStream.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <atomic>
#include <deque>
#include <functional>
#include <thread>

namespace velto {

// A server played from a script, for transcript tests of protocol clients. It runs on the
// client's own thread: a read plays the script until it has bytes to give. Time is virtual: when
// the script waits for the client (or pauses) and the client reads, the clock jumps to the read's
// deadline and the read times out, so time-outs are tested without waiting.
//
//     ScriptedTlsStream s;
//     s.send("* OK ready\r\n").awaitLine().send("n1 OK done\r\n");
class ScriptedTlsStream final : public TlsStream {
public:
    // ---- the script ----
    // Bytes the server sends; with `chunk` > 0 they arrive in reads of at most that many bytes.
    ScriptedTlsStream& send(const QByteArray& bytes, qsizetype chunk = 0);
    // The server waits until the client has sent one more line (LF-terminated) than it waited for so far.
    ScriptedTlsStream& awaitLine();
    // The server is silent for this long.
    ScriptedTlsStream& pause(double seconds);
    // Runs `action` when the script reaches it during a read (a stand-in for another thread).
    ScriptedTlsStream& run(std::function<void()> action);
    // The server closes the connection.
    ScriptedTlsStream& closeConnection();
    // The server waits, in real time, until the client calls wake() or cancel() from another
    // thread (a client idling until it is interrupted).
    ScriptedTlsStream& awaitWake();
    // connect() fails with this text.
    void failConnect(const QString& error) { m_connectError = error; }

    // ---- what the client did ----
    const QByteArray& written() const { return m_written; }
    QList<QByteArray> writtenLines() const;
    QString connectedHost() const { return m_host; }
    quint16 connectedPort() const { return m_port; }
    int connectCount() const { return m_connects; }
    bool scriptDone() const { return m_steps.empty(); }
    bool wasCancelled() const { return m_cancelled; }
    double elapsedSeconds() const { return std::chrono::duration<double>(m_now).count(); }
    int wakeCount() const { return m_wakes; }

    // ---- TlsStream ----
    Time now() const override { return m_now; }
    Result connect(const QString& host, quint16 port, Time deadline) override;
    Result read(char* buffer, qsizetype max, Time deadline) override;
    Result write(const char* data, qsizetype size, Time deadline) override;
    void wake() override {
        ++m_wakes;
        m_wake = true;
    }
    void cancel() override { m_cancelled = true; }

private:
    struct Step {
        enum class Kind { data, awaitLine, pause, action, close, awaitWake } kind;
        QByteArray bytes;
        qsizetype chunk = 0;
        Time pause{};
        std::function<void()> action;
    };
    std::deque<Step> m_steps;
    QByteArray m_written;
    int m_linesWritten = 0;
    int m_linesAwaited = 0;
    Time m_now{std::chrono::seconds(1000)};
    std::atomic<bool> m_wake{false};
    std::atomic<bool> m_cancelled{false};
    std::atomic<int> m_wakes{0};
    QString m_connectError;
    QString m_host;
    quint16 m_port = 0;
    int m_connects = 0;
};

}  // namespace velto
