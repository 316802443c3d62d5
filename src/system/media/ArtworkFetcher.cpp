#include "system/media/ArtworkFetcher.h"

#include <QBuffer>
#include <QFile>
#include <QFuture>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QtConcurrent/QtConcurrentRun>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>

namespace velto {

ArtworkFetcher::ArtworkFetcher(Limits limits, QObject* parent) : QObject(parent), m_limits(limits) {}

ArtworkFetcher::~ArtworkFetcher() = default;

bool ArtworkFetcher::isFetchable(const QUrl& url) {
    if (!url.isValid()) return false;
    if (url.scheme() == QLatin1String("https")) return !url.host().isEmpty();
    if (url.scheme() == QLatin1String("file"))
        return url.host().isEmpty() || url.host() == QLatin1String("localhost");
    return false;
}

std::optional<QByteArray> ArtworkFetcher::readLocal(const QString& path, qint64 maxBytes) {
    // Non-blocking, so that opening a FIFO with no writer returns at once; what was opened is
    // then checked, not the path, which could change in between.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return std::nullopt;
    std::unique_ptr<int, void (*)(int*)> closer(new int(fd), [](int* f) {
        ::close(*f);
        delete f;
    });
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > maxBytes) return std::nullopt;
    QByteArray bytes;
    bytes.resize(qsizetype(std::min<qint64>(st.st_size, maxBytes) + 1));
    qint64 total = 0;
    for (;;) {
        if (total == bytes.size()) return std::nullopt;  // grew past the limit while read
        const ssize_t n = ::read(fd, bytes.data() + total, size_t(bytes.size() - total));
        if (n < 0) {
            if (errno == EINTR) continue;
            return std::nullopt;
        }
        if (n == 0) break;
        total += n;
    }
    bytes.truncate(qsizetype(total));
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
        const QString path = url.toLocalFile();
        const qint64 max = m_limits.maxBytes;
        decodeLater([path, max] { return readLocal(path, max); }, std::move(done));
        return;
    }
    fetchRemote(url, std::move(done));
}

void ArtworkFetcher::decodeLater(std::function<std::optional<QByteArray>()> read, std::function<void(QImage)> done) {
    const Limits limits = m_limits;
    QtConcurrent::run([read = std::move(read), limits] {
        const auto bytes = read();
        return bytes ? decode(*bytes, limits) : QImage();
    }).then(this, [done = std::move(done)](QImage image) { done(std::move(image)); });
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
        const QByteArray bytes = reply->readAll();
        decodeLater([bytes] { return std::optional<QByteArray>(bytes); }, std::move(done));
    });
}

}  // namespace velto
