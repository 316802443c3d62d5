#pragma once

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QUrl>

#include <functional>
#include <map>
#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace velto {

// Fetches a track's artwork from the address a player gives: https only (redirects included,
// the peer verified, a time-out, a 2xx answer, at most a size limit read) or a regular local
// file under the same limit. The picture is decoded off the main thread under a pixel cap and
// an allocation limit, scaled down to what the notch shows. Any failure gives no picture.
//
// A local file may lie on a mount that no longer answers (a network share whose server went
// away), where a read blocks in the kernel until the mount comes back; a FUSE request its server
// has taken keeps the caller even from dying. So the small helper `velto-artwork` reads the file,
// and a thread of its own that nothing ever waits for waits for that helper: neither the fetcher
// going nor the program ending is held up, the helper holds nothing of the program's, and the
// answer is dropped when the fetcher is gone.
// The limits of one fetch.
struct ArtworkLimits {
    qint64 maxBytes = 5 * 1024 * 1024;
    int timeoutMs = 10000;
    int maxRedirects = 5;
    qint64 maxSourcePixels = 40'000'000;  // a picture declaring more is not decoded
    int allocationLimitMB = 256;
    int maxSide = 512;                    // larger pictures are decoded at this size
    // Local reads under way at once; one more gives no picture. A dead mount keeps its readers for
    // good, so this bounds the threads it can take.
    int maxLocalReads = 4;
};

class ArtworkFetcher : public QObject {
    Q_OBJECT
public:
    using Limits = ArtworkLimits;

    explicit ArtworkFetcher(Limits limits = {}, QObject* parent = nullptr);
    ~ArtworkFetcher() override;

    // Calls `done` once, on this object's thread, with the picture or a null image; never once
    // this object is gone.
    virtual void fetch(const QUrl& url, std::function<void(QImage)> done);

    // Whether the address is one fetch() tries: https with a host, or a local file.
    static bool isFetchable(const QUrl& url);
    // The bytes of a regular file of at most `maxBytes`; none for anything else (a FIFO, a
    // device, a folder, a larger file), without ever waiting for a writer. Read by the helper
    // process: the calling thread only ever waits for it, so it blocks for as long as the file's
    // mount does, but never in a way that keeps this process from ending. Any thread but the main one.
    // `reader` is the helper's path, from reader().
    static std::optional<QByteArray> readLocal(const QString& reader, const QString& path, qint64 maxBytes);
    // Where the helper is; none when it is missing, and no local file is read.
    static std::optional<QString> reader();
    // The picture in `bytes`, scaled to fit `maxSide`; null when it is none or too large. Any thread.
    static QImage decode(const QByteArray& bytes, const Limits& limits);

private:
    struct LocalReads;

    void fetchRemote(const QUrl& url, std::function<void(QImage)> done);
    void fetchLocal(const QString& path, std::function<void(QImage)> done);
    void localReadDone(quint64 id, std::optional<QByteArray> bytes);
    void decodeLater(QByteArray bytes, std::function<void(QImage)> done);

    Limits m_limits;
    QNetworkAccessManager* m_network = nullptr;  // made on the first remote fetch
    // Shared with the reading threads, which may outlive this object.
    std::shared_ptr<LocalReads> m_localReads;
    // What each local read under way answers to, by its number; kept here, on this thread.
    std::map<quint64, std::function<void(QImage)>> m_waiting;
    quint64 m_lastRead = 0;
};

}  // namespace velto
