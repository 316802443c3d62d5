#pragma once

#include "platform/TlsStream.h"

#include <atomic>

typedef struct ssl_st SSL;
typedef struct ssl_ctx_st SSL_CTX;

namespace velto {

struct OpenSslFunctions;

// TLS over a non-blocking socket. Every wait is one poll() on the socket, an eventfd for wake(),
// an eventfd for cancel() and a CLOCK_BOOTTIME timerfd armed at the deadline, so that waits end
// on time also across a suspend. Keep-alive probes after 45 s idle, every 10 s, 3 missed end it.
class OpenSslTlsStream final : public TlsStream {
public:
    OpenSslTlsStream();
    ~OpenSslTlsStream() override;
    OpenSslTlsStream(const OpenSslTlsStream&) = delete;
    OpenSslTlsStream& operator=(const OpenSslTlsStream&) = delete;

    Time now() const override;
    Result connect(const QString& host, quint16 port, Time deadline) override;
    Result read(char* buffer, qsizetype max, Time deadline) override;
    Result write(const char* data, qsizetype size, Time deadline) override;
    void wake() override;
    void cancel() override;

private:
    enum class Wait { ready, woken, timedOut, cancelled };
    // Waits until `fd` is ready for `events`, or until a wake (when `wakeable`), a cancel or the deadline.
    Wait waitFor(int fd, short events, Time deadline, bool wakeable);
    Result connectSocket(const QString& host, quint16 port, Time deadline);
    Result handshake(const QString& host, Time deadline);
    Result sslFailure(int sslError, int ret, const char* what);

    const OpenSslFunctions* m_api = nullptr;  // set by the handshake
    std::atomic<int> m_socket{-1};
    int m_wakeFd = -1;
    int m_cancelFd = -1;
    int m_timerFd = -1;
    std::atomic<bool> m_cancelled{false};
    SSL_CTX* m_ctx = nullptr;
    SSL* m_ssl = nullptr;
};

}  // namespace velto
