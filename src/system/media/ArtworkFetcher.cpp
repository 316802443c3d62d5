#include "system/media/ArtworkFetcher.h"

#include <QBuffer>
#include <QFile>
#include <QFuture>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QtConcurrent/QtConcurrentRun>

#include <csignal>
#include <fcntl.h>
#include <pthread.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

namespace velto {

struct ArtworkFetcher::LocalReads {
    std::mutex lock;
    ArtworkFetcher* owner = nullptr;  // none once the fetcher is gone: answers are dropped
    int running = 0;
};

ArtworkFetcher::ArtworkFetcher(Limits limits, QObject* parent)
    : QObject(parent), m_limits(limits), m_localReads(std::make_shared<LocalReads>()) {
    m_localReads->owner = this;
}

ArtworkFetcher::~ArtworkFetcher() {
    // A read posts its answer under the lock, so none is posted to this object once it is cleared;
    // an answer already posted is dropped with the object's pending events.
    const std::lock_guard guard(m_localReads->lock);
    m_localReads->owner = nullptr;
}

bool ArtworkFetcher::isFetchable(const QUrl& url) {
    if (!url.isValid()) return false;
    if (url.scheme() == QLatin1String("https")) return !url.host().isEmpty();
    if (url.scheme() == QLatin1String("file"))
        return url.host().isEmpty() || url.host() == QLatin1String("localhost");
    return false;
}

namespace {

// The child's side of readLocal(): system calls only, since the other threads' locks were copied as
// they stood. The file's bytes go to `out`; the status says whether they are the whole file.
[[noreturn]] void readInChild(const char* path, qint64 maxBytes, int out, pid_t parent) {
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    for (int number = 1; number < NSIG; ++number) ::sigaction(number, &byDefault, nullptr);
    // Killed when the thread waiting for it ends, at the latest with the program.
    if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != parent) ::_exit(2);
    ::prctl(PR_SET_NAME, "velto-artwork");
    // Nothing of the program's stays open here, above all not its single-instance lock, which a
    // child stuck on a dead mount would otherwise hold past the program's end.
    if (out != 3 && ::dup2(out, 3) < 0) ::_exit(2);
    if (::close_range(0, 2, 0) != 0 || ::close_range(4, ~0U, 0) != 0) ::_exit(2);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    // Non-blocking, so that opening a FIFO with no writer returns at once; what was opened is
    // then checked, not the path, which could change in between.
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > maxBytes) ::_exit(1);
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ::_exit(1);
        if (n == 0) ::_exit(0);
        for (ssize_t sent = 0; sent < n;) {
            const ssize_t w = ::write(3, buffer + sent, size_t(n - sent));
            if (w < 0 && errno == EINTR) continue;
            if (w < 0) ::_exit(1);
            sent += w;
        }
    }
}

}  // namespace

std::optional<QByteArray> ArtworkFetcher::readLocal(const QString& path, qint64 maxBytes) {
    const QByteArray file = QFile::encodeName(path);
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return std::nullopt;
    const pid_t parent = ::getpid();
    // No handler of this process may run in the child before it sets them back.
    sigset_t all, previous;
    sigfillset(&all);
    ::pthread_sigmask(SIG_SETMASK, &all, &previous);
    // Without the fork handlers of the libraries, which may lock or allocate.
    const pid_t child = ::_Fork();
    if (child == 0) readInChild(file.constData(), maxBytes, ends[1], parent);
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    ::close(ends[1]);
    if (child < 0) {
        ::close(ends[0]);
        return std::nullopt;
    }
    QByteArray bytes;
    bool whole = true;
    for (;;) {
        // One byte past the limit tells a file that grew while read.
        if (bytes.size() > maxBytes) {
            whole = false;
            ::kill(child, SIGKILL);
            break;
        }
        const qsizetype at = bytes.size();
        bytes.resize(at + qsizetype(std::min<qint64>(64 * 1024, maxBytes + 1 - at)));
        const ssize_t n = ::read(ends[0], bytes.data() + at, size_t(bytes.size() - at));
        bytes.truncate(at + std::max<qsizetype>(n, 0));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            whole = n == 0;
            break;
        }
    }
    ::close(ends[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) return std::nullopt;
    }
    if (!whole || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return bytes;
}

QImage ArtworkFetcher::decode(const QByteArray& bytes, const Limits& limits) {
    if (bytes.isEmpty()) return {};
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAllocationLimit(limits.allocationLimitMB);
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty() || qint64(size.width()) * size.height() > limits.maxSourcePixels) return {};
    if (size.width() > limits.maxSide || size.height() > limits.maxSide)
        reader.setScaledSize(size.scaled(limits.maxSide, limits.maxSide, Qt::KeepAspectRatio));
    QImage image = reader.read();
    if (image.isNull()) return {};
    return image;
}

void ArtworkFetcher::fetch(const QUrl& url, std::function<void(QImage)> done) {
    if (!isFetchable(url)) {
        QMetaObject::invokeMethod(this, [done] { done({}); }, Qt::QueuedConnection);
        return;
    }
    if (url.isLocalFile()) {
        fetchLocal(url.toLocalFile(), std::move(done));
        return;
    }
    fetchRemote(url, std::move(done));
}

void ArtworkFetcher::fetchLocal(const QString& path, std::function<void(QImage)> done) {
    {
        const std::lock_guard guard(m_localReads->lock);
        if (m_localReads->running >= m_limits.maxLocalReads) {
            QMetaObject::invokeMethod(this, [done] { done({}); }, Qt::QueuedConnection);
            return;
        }
        ++m_localReads->running;
    }
    const quint64 id = ++m_lastRead;
    m_waiting.emplace(id, std::move(done));
    // Not the shared pools: the program waits for those as it ends, and this read may never end.
    // The thread takes plain values only, so that it touches nothing of the program's if its
    // child ends while the program does.
    try {
        std::thread([reads = m_localReads, path, max = m_limits.maxBytes, id] {
            std::optional<QByteArray> bytes = readLocal(path, max);
            const std::lock_guard guard(reads->lock);
            --reads->running;
            if (ArtworkFetcher* owner = reads->owner)
                QMetaObject::invokeMethod(
                    owner, [owner, id, bytes = std::move(bytes)]() mutable { owner->localReadDone(id, std::move(bytes)); },
                    Qt::QueuedConnection);
        }).detach();
    } catch (const std::system_error&) {
        {
            const std::lock_guard guard(m_localReads->lock);
            --m_localReads->running;
        }
        QMetaObject::invokeMethod(this, [this, id] { localReadDone(id, std::nullopt); }, Qt::QueuedConnection);
    }
}

void ArtworkFetcher::localReadDone(quint64 id, std::optional<QByteArray> bytes) {
    const auto it = m_waiting.find(id);
    if (it == m_waiting.end()) return;
    std::function<void(QImage)> done = std::move(it->second);
    m_waiting.erase(it);
    if (!bytes) {
        done({});
        return;
    }
    decodeLater(std::move(*bytes), std::move(done));
}

void ArtworkFetcher::decodeLater(QByteArray bytes, std::function<void(QImage)> done) {
    const Limits limits = m_limits;
    QtConcurrent::run([bytes = std::move(bytes), limits] { return decode(bytes, limits); })
        .then(this, [done = std::move(done)](QImage image) { done(std::move(image)); });
}

void ArtworkFetcher::fetchRemote(const QUrl& url, std::function<void(QImage)> done) {
    if (!m_network) m_network = new QNetworkAccessManager(this);
    QNetworkRequest request(url);
    // Redirects only from https to https; the peer is verified by Qt's defaults.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(m_limits.maxRedirects);
    request.setTransferTimeout(m_limits.timeoutMs);
    QNetworkReply* reply = m_network->get(request);
    const qint64 max = m_limits.maxBytes;
    auto tooLarge = std::make_shared<bool>(false);
    auto check = [reply, max, tooLarge] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if ((length.isValid() && length.toLongLong() > max) || reply->bytesAvailable() > max) {
            *tooLarge = true;
            reply->abort();
        }
    };
    connect(reply, &QNetworkReply::metaDataChanged, this, check);
    connect(reply, &QNetworkReply::readyRead, this, check);
    connect(reply, &QNetworkReply::finished, this, [this, reply, tooLarge, done = std::move(done)]() mutable {
        reply->deleteLater();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (*tooLarge || reply->error() != QNetworkReply::NoError || status < 200 || status > 299 ||
            reply->url().scheme() != QLatin1String("https")) {
            done({});
            return;
        }
        decodeLater(reply->readAll(), std::move(done));
    });
}

}  // namespace velto
