#include "platform/linux/OpenSslTlsStream.h"

#include "core/logging/Log.h"
#include "core/support/NetworkFailure.h"
#include "platform/linux/LibrarySymbols.h"

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <QByteArray>

#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/timerfd.h>
#include <thread>
#include <time.h>
#include <unistd.h>

namespace velto {

// OpenSSL, opened with the first connection: only mail's servers need it, so an idle notch never
// maps libssl and libcrypto (libssl's handle finds libcrypto's functions too).
#define VELTO_OPENSSL_FUNCTIONS(X) \
    X(SSL_CTX_new) \
    X(TLS_client_method) \
    X(SSL_CTX_ctrl) \
    X(SSL_CTX_set_default_verify_paths) \
    X(SSL_CTX_set_verify) \
    X(SSL_CTX_free) \
    X(SSL_new) \
    X(SSL_free) \
    X(SSL_set_fd) \
    X(SSL_get0_param) \
    X(SSL_ctrl) \
    X(SSL_set_hostflags) \
    X(SSL_set1_host) \
    X(SSL_connect) \
    X(SSL_get_error) \
    X(SSL_get_verify_result) \
    X(SSL_read_ex) \
    X(SSL_write_ex) \
    X(X509_VERIFY_PARAM_set1_ip_asc) \
    X(X509_verify_cert_error_string) \
    X(ERR_peek_last_error) \
    X(ERR_clear_error) \
    X(ERR_error_string_n)

struct OpenSslFunctions {
#define VELTO_MEMBER(name) decltype(&::name) name = nullptr;
    VELTO_OPENSSL_FUNCTIONS(VELTO_MEMBER)
#undef VELTO_MEMBER
    bool loaded = false;
};

namespace {

// Null when the library cannot be opened or lacks a function.
const OpenSslFunctions* openSsl() {
    static const OpenSslFunctions api = [] {
        OpenSslFunctions a;
        void* library = openForGood("libssl.so.3", "libssl");
        if (!library) return a;
        a.loaded = true;
#define VELTO_RESOLVE(name) a.loaded = resolveSymbol(library, #name, a.name) && a.loaded;
        VELTO_OPENSSL_FUNCTIONS(VELTO_RESOLVE)
#undef VELTO_RESOLVE
        return a;
    }();
    return api.loaded ? &api : nullptr;
}

TlsStream::Time bootNow() {
    timespec ts{};
    clock_gettime(CLOCK_BOOTTIME, &ts);
    return std::chrono::seconds(ts.tv_sec) + std::chrono::nanoseconds(ts.tv_nsec);
}

// A write to a socket the peer closed raises SIGPIPE, which would end the process; Qt's own
// sockets ignore it for the same reason. Set only when nobody installed a handler.
void ignoreSigpipe() {
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction current {};
        if (sigaction(SIGPIPE, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) {
            struct sigaction ignore {};
            ignore.sa_handler = SIG_IGN;
            sigemptyset(&ignore.sa_mask);
            sigaction(SIGPIPE, &ignore, nullptr);
        }
    });
}

NetworkFailure errnoKind(int error) {
    switch (error) {
    case ECONNREFUSED: return NetworkFailure::refused;
    case ETIMEDOUT: return NetworkFailure::timedOut;
    case EHOSTUNREACH: return NetworkFailure::hostUnreachable;
    case ENETUNREACH: return NetworkFailure::networkUnreachable;
    case ECONNRESET: return NetworkFailure::reset;
    case EPIPE: return NetworkFailure::interrupted;
    case ENETDOWN: return NetworkFailure::networkDown;
    case EADDRNOTAVAIL: return NetworkFailure::addressUnavailable;
    default: return NetworkFailure::other;
    }
}

NetworkFailure verifyFailure(long result) {
    switch (result) {
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
    case X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE:
    case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
    case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
    case X509_V_ERR_CERT_UNTRUSTED: return NetworkFailure::certificateUntrusted;
    case X509_V_ERR_HOSTNAME_MISMATCH:
    case X509_V_ERR_IP_ADDRESS_MISMATCH: return NetworkFailure::certificateWrongHost;
    case X509_V_ERR_CERT_HAS_EXPIRED:
    case X509_V_ERR_CERT_NOT_YET_VALID: return NetworkFailure::certificateExpired;
    default: return NetworkFailure::certificateRefused;
    }
}

// The user reads the kind in Portuguese; the system's or OpenSSL's own words go to the log.
TlsStream::Result failure(NetworkFailure kind, const QString& words) {
    Log::notice(Log::modules(), QStringLiteral("Conexão segura falhou: %1").arg(words));
    return {TlsStream::Status::failed, 0, description(kind)};
}

TlsStream::Result errnoFailure(int error, const char* what) {
    return failure(errnoKind(error),
                   QStringLiteral("%1: %2").arg(QString::fromLatin1(what), QString::fromLocal8Bit(strerror(error))));
}

TlsStream::Result timedOut() { return {TlsStream::Status::timedOut, 0, description(NetworkFailure::timedOut)}; }

// getaddrinfo has no time-out of its own: it runs in a thread of its own that reports through an
// eventfd, and is left to finish alone when the deadline passes first.
struct Resolution {
    std::string host;
    std::string service;
    int doneFd = -1;
    int status = 0;
    addrinfo* result = nullptr;
    ~Resolution() {
        if (result) freeaddrinfo(result);
        if (doneFd >= 0) ::close(doneFd);
    }
};

QString hostWithoutBrackets(const QString& host) {
    if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']'))) return host.mid(1, host.size() - 2);
    return host;
}

bool isIpLiteral(const QString& host) {
    const QByteArray text = host.toLatin1();
    unsigned char buffer[sizeof(in6_addr)];
    return inet_pton(AF_INET, text.constData(), buffer) == 1 || inet_pton(AF_INET6, text.constData(), buffer) == 1;
}

}  // namespace

OpenSslTlsStream::OpenSslTlsStream() {
    ignoreSigpipe();
    m_wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    m_cancelFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    m_timerFd = timerfd_create(CLOCK_BOOTTIME, TFD_CLOEXEC | TFD_NONBLOCK);
}

OpenSslTlsStream::~OpenSslTlsStream() {
    if (m_ssl) m_api->SSL_free(m_ssl);
    if (m_ctx) m_api->SSL_CTX_free(m_ctx);
    const int fd = m_socket.exchange(-1);
    if (fd >= 0) ::close(fd);
    for (int f : {m_wakeFd, m_cancelFd, m_timerFd})
        if (f >= 0) ::close(f);
}

TlsStream::Time OpenSslTlsStream::now() const { return bootNow(); }

void OpenSslTlsStream::wake() {
    const quint64 one = 1;
    [[maybe_unused]] auto n = ::write(m_wakeFd, &one, sizeof one);
}

void OpenSslTlsStream::cancel() {
    if (m_cancelled.exchange(true)) return;
    const quint64 one = 1;
    [[maybe_unused]] auto n = ::write(m_cancelFd, &one, sizeof one);
    // Shutting the socket down (not closing it: the owning thread may be using the descriptor)
    // also tells the server at once.
    const int fd = m_socket.load();
    if (fd >= 0) ::shutdown(fd, SHUT_RDWR);
}

OpenSslTlsStream::Wait OpenSslTlsStream::waitFor(int fd, short events, Time deadline, bool wakeable) {
    itimerspec spec{};
    const auto ns = std::max<Time>(deadline, Time(1)).count();
    spec.it_value.tv_sec = ns / 1000000000;
    spec.it_value.tv_nsec = ns % 1000000000;
    timerfd_settime(m_timerFd, TFD_TIMER_ABSTIME, &spec, nullptr);
    for (;;) {
        if (m_cancelled) return Wait::cancelled;
        pollfd fds[4] = {{m_cancelFd, POLLIN, 0}, {m_timerFd, POLLIN, 0}, {fd, events, 0}, {m_wakeFd, POLLIN, 0}};
        const int count = wakeable ? 4 : 3;
        const int n = ::poll(fds, fd >= 0 ? count : 2, -1);
        if (n < 0) {
            if (errno == EINTR) continue;
            return Wait::cancelled;
        }
        if (fds[0].revents) return Wait::cancelled;
        if (wakeable && fds[3].revents) {
            quint64 value;
            [[maybe_unused]] auto r = ::read(m_wakeFd, &value, sizeof value);
            return Wait::woken;
        }
        if (fd >= 0 && fds[2].revents) return Wait::ready;
        if (fds[1].revents) {
            quint64 expirations;
            [[maybe_unused]] auto r = ::read(m_timerFd, &expirations, sizeof expirations);
            if (now() >= deadline) return Wait::timedOut;
        }
    }
}

TlsStream::Result OpenSslTlsStream::connectSocket(const QString& host, quint16 port, Time deadline) {
    auto resolution = std::make_shared<Resolution>();
    resolution->host = host.toStdString();
    resolution->service = std::to_string(port);
    resolution->doneFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (resolution->doneFd < 0) return errnoFailure(errno, "eventfd");
    std::thread([resolution] {
        addrinfo hints{};
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_STREAM;
        hints.ai_flags = AI_ADDRCONFIG | AI_NUMERICSERV;
        resolution->status =
            getaddrinfo(resolution->host.c_str(), resolution->service.c_str(), &hints, &resolution->result);
        const quint64 one = 1;
        [[maybe_unused]] auto n = ::write(resolution->doneFd, &one, sizeof one);
    }).detach();
    switch (waitFor(resolution->doneFd, POLLIN, deadline, false)) {
    case Wait::ready: break;
    case Wait::timedOut: return timedOut();
    case Wait::cancelled:
    case Wait::woken: return {Status::closed, 0, {}};
    }
    if (resolution->status != 0 || !resolution->result) {
        const QString words = host + QStringLiteral(": ") + QString::fromLocal8Bit(gai_strerror(resolution->status));
        // EAI_AGAIN: no name server answered, which is how a name looks from a machine offline.
        if (resolution->status == EAI_NONAME || resolution->status == EAI_NODATA || resolution->status == EAI_AGAIN ||
            resolution->status == 0)
            return failure(NetworkFailure::hostNotFound, words);
        return failure(NetworkFailure::other, words);
    }

    int lastError = 0;
    for (addrinfo* ai = resolution->result; ai; ai = ai->ai_next) {
        const int fd = ::socket(ai->ai_family, ai->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, ai->ai_protocol);
        if (fd < 0) {
            lastError = errno;
            continue;
        }
        m_socket = fd;
        if (m_cancelled) {
            m_socket = -1;
            ::close(fd);
            return {Status::closed, 0, {}};
        }
        int error = 0;
        if (::connect(fd, ai->ai_addr, ai->ai_addrlen) < 0) {
            if (errno != EINPROGRESS) {
                error = errno;
            } else {
                switch (waitFor(fd, POLLOUT, deadline, false)) {
                case Wait::ready: {
                    socklen_t len = sizeof error;
                    if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len) < 0) error = errno;
                    break;
                }
                case Wait::timedOut:
                    m_socket = -1;
                    ::close(fd);
                    return timedOut();
                case Wait::cancelled:
                case Wait::woken:
                    m_socket = -1;
                    ::close(fd);
                    return {Status::closed, 0, {}};
                }
            }
        }
        if (error == 0) {
            const int on = 1, idle = 45, interval = 10, probes = 3;
            setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on);
            setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &idle, sizeof idle);
            setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &interval, sizeof interval);
            setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &probes, sizeof probes);
            setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
            return {Status::ok, 0, {}};
        }
        lastError = error;
        m_socket = -1;
        ::close(fd);
        if (now() >= deadline) return timedOut();
    }
    if (lastError == 0) return failure(NetworkFailure::hostNotFound, host + QStringLiteral(": nenhum endereço"));
    return errnoFailure(lastError, "connect");
}

TlsStream::Result OpenSslTlsStream::sslFailure(int sslError, int ret, const char* what) {
    if (m_cancelled) return {Status::closed, 0, {}};
    if (sslError == SSL_ERROR_ZERO_RETURN) return {Status::closed, 0, {}};
    const unsigned long code = m_api->ERR_peek_last_error();
    if (sslError == SSL_ERROR_SYSCALL && code == 0) {
        const int error = errno;
        m_api->ERR_clear_error();
        // An end of stream without close_notify, as many servers end a session.
        if (ret == 0 || error == 0 || error == ECONNRESET || error == EPIPE) return {Status::closed, 0, {}};
        return errnoFailure(error, what);
    }
    if (sslError == SSL_ERROR_SSL && ERR_GET_REASON(code) == SSL_R_UNEXPECTED_EOF_WHILE_READING) {
        m_api->ERR_clear_error();
        return {Status::closed, 0, {}};
    }
    char text[256] = {};
    m_api->ERR_error_string_n(code, text, sizeof text);
    m_api->ERR_clear_error();
    return failure(NetworkFailure::secureConnection,
                   QStringLiteral("%1: %2").arg(QString::fromLatin1(what), QString::fromLatin1(text)));
}

TlsStream::Result OpenSslTlsStream::handshake(const QString& host, Time deadline) {
    m_api = openSsl();
    if (!m_api) return failure(NetworkFailure::tlsUnavailable, QStringLiteral("libssl.so.3 não abriu"));
    m_ctx = m_api->SSL_CTX_new(m_api->TLS_client_method());
    if (!m_ctx) return failure(NetworkFailure::tlsUnavailable, QStringLiteral("SSL_CTX_new falhou"));
    m_api->SSL_CTX_ctrl(m_ctx, SSL_CTRL_SET_MIN_PROTO_VERSION, TLS1_2_VERSION, nullptr);
    // The system's authorities; SSL_CERT_FILE and SSL_CERT_DIR when set.
    m_api->SSL_CTX_set_default_verify_paths(m_ctx);
    m_api->SSL_CTX_set_verify(m_ctx, SSL_VERIFY_PEER, nullptr);
    m_api->SSL_CTX_ctrl(m_ctx, SSL_CTRL_MODE, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER, nullptr);
    m_ssl = m_api->SSL_new(m_ctx);
    if (!m_ssl) return failure(NetworkFailure::tlsUnavailable, QStringLiteral("SSL_new falhou"));
    m_api->SSL_set_fd(m_ssl, m_socket.load());
    const QByteArray name = host.toUtf8();
    if (isIpLiteral(host)) {
        if (m_api->X509_VERIFY_PARAM_set1_ip_asc(m_api->SSL_get0_param(m_ssl), name.constData()) != 1)
            return failure(NetworkFailure::invalidHostName, host + QStringLiteral(": endereço IP recusado pelo OpenSSL"));
    } else {
        m_api->SSL_ctrl(m_ssl, SSL_CTRL_SET_TLSEXT_HOSTNAME, TLSEXT_NAMETYPE_host_name, const_cast<char*>(name.constData()));
        m_api->SSL_set_hostflags(m_ssl, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
        if (m_api->SSL_set1_host(m_ssl, name.constData()) != 1)
            return failure(NetworkFailure::invalidHostName, host + QStringLiteral(": nome recusado pelo OpenSSL"));
    }
    for (;;) {
        m_api->ERR_clear_error();
        const int ret = m_api->SSL_connect(m_ssl);
        if (ret == 1) return {Status::ok, 0, {}};
        const int error = m_api->SSL_get_error(m_ssl, ret);
        short events = 0;
        if (error == SSL_ERROR_WANT_READ) events = POLLIN;
        else if (error == SSL_ERROR_WANT_WRITE) events = POLLOUT;
        if (!events) {
            const long verify = m_api->SSL_get_verify_result(m_ssl);
            if (verify != X509_V_OK) {
                m_api->ERR_clear_error();
                return failure(verifyFailure(verify),
                               host + QStringLiteral(": certificado: ") +
                                   QString::fromLatin1(m_api->X509_verify_cert_error_string(verify)));
            }
            return sslFailure(error, ret, "handshake");
        }
        switch (waitFor(m_socket.load(), events, deadline, false)) {
        case Wait::ready: break;
        case Wait::timedOut: return timedOut();
        case Wait::cancelled:
        case Wait::woken: return {Status::closed, 0, {}};
        }
    }
}

TlsStream::Result OpenSslTlsStream::connect(const QString& rawHost, quint16 port, Time deadline) {
    if (m_wakeFd < 0 || m_cancelFd < 0 || m_timerFd < 0) return errnoFailure(EMFILE, "eventfd");
    if (m_cancelled) return {Status::closed, 0, {}};
    const QString host = hostWithoutBrackets(rawHost);
    Result r = connectSocket(host, port, deadline);
    if (r.status != Status::ok) return r;
    return handshake(host, deadline);
}

TlsStream::Result OpenSslTlsStream::read(char* buffer, qsizetype max, Time deadline) {
    if (m_cancelled || !m_ssl) return {Status::closed, 0, {}};
    for (;;) {
        m_api->ERR_clear_error();
        size_t got = 0;
        const int ret = m_api->SSL_read_ex(m_ssl, buffer, static_cast<size_t>(max), &got);
        if (ret == 1) return {Status::ok, static_cast<qsizetype>(got), {}};
        const int error = m_api->SSL_get_error(m_ssl, ret);
        short events = 0;
        if (error == SSL_ERROR_WANT_READ) events = POLLIN;
        else if (error == SSL_ERROR_WANT_WRITE) events = POLLOUT;
        if (!events) return sslFailure(error, ret, "read");
        switch (waitFor(m_socket.load(), events, deadline, true)) {
        case Wait::ready: break;
        case Wait::woken: return {Status::woken, 0, {}};
        case Wait::timedOut: return timedOut();
        case Wait::cancelled: return {Status::closed, 0, {}};
        }
    }
}

TlsStream::Result OpenSslTlsStream::write(const char* data, qsizetype size, Time deadline) {
    if (m_cancelled || !m_ssl) return {Status::closed, 0, {}};
    qsizetype done = 0;
    while (done < size) {
        m_api->ERR_clear_error();
        size_t wrote = 0;
        const int ret = m_api->SSL_write_ex(m_ssl, data + done, static_cast<size_t>(size - done), &wrote);
        if (ret == 1) {
            done += static_cast<qsizetype>(wrote);
            continue;
        }
        const int error = m_api->SSL_get_error(m_ssl, ret);
        short events = 0;
        if (error == SSL_ERROR_WANT_READ) events = POLLIN;
        else if (error == SSL_ERROR_WANT_WRITE) events = POLLOUT;
        if (!events) {
            Result r = sslFailure(error, ret, "write");
            r.bytes = done;
            return r;
        }
        switch (waitFor(m_socket.load(), events, deadline, false)) {
        case Wait::ready: break;
        case Wait::timedOut: {
            Result r = timedOut();
            r.bytes = done;
            return r;
        }
        case Wait::cancelled:
        case Wait::woken: return {Status::closed, done, {}};
        }
    }
    return {Status::ok, done, {}};
}

}  // namespace velto
