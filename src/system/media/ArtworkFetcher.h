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
//
// Such a helper outlives the program, so one mount gets one reader at a time: a later picture on
// a mount whose reader is under way waits for it (only the newest waits; an older one is answered
// with no picture), and any reader still stuck there, of this run or an earlier one, whoever
// started it (the drop's thumbnails read through it too), is found through the note it holds
// locked in the readers' folder, so that no second one joins it. The mount is the one the
// path names (a link into another mount is not followed): a read through such a link counts
// against the mount the link lies on.

// The limits of one fetch.
struct ArtworkLimits {
    qint64 maxBytes = 5 * 1024 * 1024;
    int timeoutMs = 10000;
    int maxRedirects = 5;
    qint64 maxSourcePixels = 40'000'000;  // a picture declaring more is not decoded
    int allocationLimitMB = 256;
    int maxSide = 512;                    // larger pictures are decoded at this size
    // Local reads under way at once, on different mounts; one more gives no picture. A dead mount
    // keeps its reader for good, so this bounds the threads dead mounts can take.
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
    // `reader` is the helper's path, from reader(). With a readers' folder set, the helper first
    // takes the note of the path's mount there (a file it holds locked while it lives) and gives
    // no bytes when another reader holds it.
    static std::optional<QByteArray> readLocal(const QString& reader, const QString& path, qint64 maxBytes);
    // Where every reader of this process notes the mount it reads, set once at start-up; it must
    // outlive the program and its temporary folder (the user's runtime folder). None: readers are
    // only kept apart within a fetcher. Any thread.
    static void setReadersFolder(const QString& folder);
    // Where the helper is; none when it is missing, and no local file is read.
    static std::optional<QString> reader();
    // The picture in `bytes`, scaled to fit `maxSide`; null when it is none or too large. Any thread.
    static QImage decode(const QByteArray& bytes, const Limits& limits);
    // The local reads still under way in this process, those of fetchers already gone included: a
    // reader stuck on a dead mount stays counted until the mount lets it go. Any thread.
    static int localReadsUnderWay();

private:
    struct LocalReads;
    // A local read under way: the mount it reads and what it answers to.
    struct Waiting {
        QString mount;
        std::function<void(QImage)> done;
    };
    // The newest picture waiting for its mount's reader.
    struct Pending {
        QString path;
        std::function<void(QImage)> done;
    };

    void fetchRemote(const QUrl& url, std::function<void(QImage)> done);
    void fetchLocal(const QString& path, std::function<void(QImage)> done);
    void startLocal(const QString& mount, const QString& path, std::function<void(QImage)> done);
    void localReadDone(quint64 id, std::optional<QByteArray> bytes);
    void decodeLater(QByteArray bytes, std::function<void(QImage)> done);
    void answerLater(std::function<void(QImage)> done);

    Limits m_limits;
    QNetworkAccessManager* m_network = nullptr;  // made on the first remote fetch
    // Shared with the reading threads, which may outlive this object.
    std::shared_ptr<LocalReads> m_localReads;
    // What each local read under way answers to, by its number; kept here, on this thread.
    std::map<quint64, Waiting> m_waiting;
    // The mounts with a read under way, each with the picture waiting for it, if any.
    std::map<QString, std::optional<Pending>> m_mounts;
    quint64 m_lastRead = 0;
};

}  // namespace velto
