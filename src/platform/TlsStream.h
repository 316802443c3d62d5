#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>

namespace velto {

// A TCP connection with TLS from the first byte, driven by one thread with blocking calls that
// end at a deadline. The peer's certificate is always verified against the system's trusted
// authorities (SSL_CERT_FILE and SSL_CERT_DIR add others, as OpenSSL reads them) and must name
// the host (or its IP address); there is no way to turn that off.
//
// Threads: connect, read and write come from the one thread that owns the stream. wake() and
// cancel() may come from any thread at any time.
class TlsStream {
public:
    // Nanoseconds on the stream's clock, which keeps counting while the computer sleeps
    // (CLOCK_BOOTTIME); deadlines are points on it.
    using Time = std::chrono::nanoseconds;

    enum class Status {
        ok,        // connected, or bytes moved
        woken,     // wake() was called (reads only)
        timedOut,  // the deadline passed first
        closed,    // the peer ended the connection, or cancel() was called
        failed,    // the network or TLS failed; `error` says why, for the user
    };
    struct Result {
        Status status = Status::ok;
        qsizetype bytes = 0;  // bytes read or written
        QString error;        // for failed: a NetworkFailure's description(), for the user
    };

    virtual ~TlsStream() = default;

    virtual Time now() const = 0;
    // Resolves the host, tries each of its addresses in turn, then completes the TLS handshake.
    // A certificate that does not verify fails the handshake.
    virtual Result connect(const QString& host, quint16 port, Time deadline) = 0;
    // At least one byte and at most `max`; waits for them until the deadline, a wake() or the end.
    virtual Result read(char* buffer, qsizetype max, Time deadline) = 0;
    // Every byte, before the deadline.
    virtual Result write(const char* data, qsizetype size, Time deadline) = 0;
    // Makes the read in progress, or the next one, return `woken`. Any thread.
    virtual void wake() = 0;
    // Ends the connection: the call in progress and every later one return `closed`. Any thread.
    virtual void cancel() = 0;
};

// Makes a new, unconnected stream: what a client that opens connections of its own is given
// (the system's OpenSslTlsStream in the application, a scripted one in tests).
using TlsStreamFactory = std::function<std::unique_ptr<TlsStream>()>;

}  // namespace velto
