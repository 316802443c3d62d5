#include "system/media/ArtworkFetcher.h"

#include "core/files/MountTable.h"
#include "system/fileprocessing/CodecModule.h"
#include "system/process/ToolProcess.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFuture>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QtConcurrent/QtConcurrentRun>

#include <atomic>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

namespace velto {

namespace {

std::atomic<int> g_localReads = 0;

std::mutex g_readersLock;
QString g_readersFolder;

QString readersFolder() {
    const std::lock_guard guard(g_readersLock);
    return g_readersFolder;
}

// The note a reader of `path` takes in `folder`, for the mount the path names; none when the
// folder is not this user's own private folder (made here when missing), as in a shared temporary
// folder someone else made.
QString noteFor(const QString& folder, const QString& path) {
    if (folder.isEmpty()) return {};
    // The mount by the path's name, from the mount table: nothing on the way is looked at.
    const QString mount = MountTable::placeOf(path, MountTable::points(MountTable::read()));
    const QByteArray native = QFile::encodeName(folder);
    ::mkdir(native.constData(), 0700);
    struct stat st {};
    if (::lstat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() ||
        (st.st_mode & 077) != 0)
        return {};
    return folder + QLatin1Char('/') +
           QString::fromLatin1(QCryptographicHash::hash(mount.toUtf8(), QCryptographicHash::Sha1).toHex());
}

}  // namespace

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

std::optional<QString> ArtworkFetcher::reader() {
    auto found = CodecModule::helper(QStringLiteral("artwork"));
    return found ? std::optional(*found) : std::nullopt;
}

int ArtworkFetcher::localReadsUnderWay() { return g_localReads.load(); }

void ArtworkFetcher::setReadersFolder(const QString& folder) {
    const std::lock_guard guard(g_readersLock);
    g_readersFolder = folder;
}

std::optional<QByteArray> ArtworkFetcher::readLocal(const QString& reader, const QString& path, qint64 maxBytes) {
    ToolProcess::Options options;
    options.outputCap = qsizetype(maxBytes);
    options.errorCap = 4096;
    // It only copies bytes: a few megabytes of address space, no processor time to speak of.
    options.limits = ToolProcess::Limits{.memoryBytes = 64 << 20, .cpuSeconds = 5};
    QStringList arguments{path, QString::number(maxBytes)};
    if (const QString note = noteFor(readersFolder(), path); !note.isEmpty()) arguments << note;
    const auto run = ToolProcess::run(reader, arguments, options);
    if (!run || run->status != 0 || run->outputCut) return std::nullopt;
    return run->standardOutput;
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
        answerLater(std::move(done));
        return;
    }
    if (url.isLocalFile()) {
        fetchLocal(url.toLocalFile(), std::move(done));
        return;
    }
    fetchRemote(url, std::move(done));
}

void ArtworkFetcher::fetchLocal(const QString& path, std::function<void(QImage)> done) {
    // The mount by the path's name, from the mount table: nothing on the way is looked at.
    const QString mount = MountTable::placeOf(path, MountTable::points(MountTable::read()));
    if (const auto busy = m_mounts.find(mount); busy != m_mounts.end()) {
        if (busy->second) answerLater(std::move(busy->second->done));
        busy->second = Pending{path, std::move(done)};
        return;
    }
    startLocal(mount, path, std::move(done));
}

void ArtworkFetcher::startLocal(const QString& mount, const QString& path, std::function<void(QImage)> done) {
    const std::optional<QString> helper = reader();
    {
        const std::lock_guard guard(m_localReads->lock);
        if (!helper || m_localReads->running >= m_limits.maxLocalReads) {
            answerLater(std::move(done));
            return;
        }
        ++m_localReads->running;
    }
    ++g_localReads;
    const quint64 id = ++m_lastRead;
    m_waiting.emplace(id, Waiting{mount, std::move(done)});
    m_mounts.emplace(mount, std::nullopt);
    // Not the shared pools: the program waits for those as it ends, and this read may never end.
    // The thread takes plain values only, so that it touches nothing of the program's if its
    // helper ends while the program does.
    try {
        std::thread([reads = m_localReads, helper = *helper, path, max = m_limits.maxBytes, id] {
            std::optional<QByteArray> bytes = readLocal(helper, path, max);
            const std::lock_guard guard(reads->lock);
            --reads->running;
            if (ArtworkFetcher* owner = reads->owner)
                QMetaObject::invokeMethod(
                    owner, [owner, id, bytes = std::move(bytes)]() mutable { owner->localReadDone(id, std::move(bytes)); },
                    Qt::QueuedConnection);
            --g_localReads;
        }).detach();
    } catch (const std::system_error&) {
        {
            const std::lock_guard guard(m_localReads->lock);
            --m_localReads->running;
        }
        --g_localReads;
        QMetaObject::invokeMethod(this, [this, id] { localReadDone(id, std::nullopt); }, Qt::QueuedConnection);
    }
}

void ArtworkFetcher::localReadDone(quint64 id, std::optional<QByteArray> bytes) {
    const auto it = m_waiting.find(id);
    if (it == m_waiting.end()) return;
    Waiting read = std::move(it->second);
    m_waiting.erase(it);
    // The mount is free: the picture that waited for it goes next.
    if (const auto mount = m_mounts.find(read.mount); mount != m_mounts.end()) {
        std::optional<Pending> next = std::move(mount->second);
        m_mounts.erase(mount);
        if (next) startLocal(read.mount, next->path, std::move(next->done));
    }
    if (!bytes) {
        read.done({});
        return;
    }
    decodeLater(std::move(*bytes), std::move(read.done));
}

void ArtworkFetcher::answerLater(std::function<void(QImage)> done) {
    QMetaObject::invokeMethod(this, [done = std::move(done)] { done({}); }, Qt::QueuedConnection);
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
