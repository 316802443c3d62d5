#pragma once

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QUrl>

#include <functional>
#include <optional>

class QNetworkAccessManager;

namespace velto {

// Fetches a track's artwork from the address a player gives: https only (redirects included,
// the peer verified, a time-out, a 2xx answer, at most a size limit read) or a regular local
// file under the same limit. The picture is decoded off the main thread under a pixel cap and
// an allocation limit, scaled down to what the notch shows. Any failure gives no picture.
// The limits of one fetch.
struct ArtworkLimits {
    qint64 maxBytes = 5 * 1024 * 1024;
    int timeoutMs = 10000;
    int maxRedirects = 5;
    qint64 maxSourcePixels = 40'000'000;  // a picture declaring more is not decoded
    int allocationLimitMB = 256;
    int maxSide = 512;                    // larger pictures are decoded at this size
};

class ArtworkFetcher : public QObject {
    Q_OBJECT
public:
    using Limits = ArtworkLimits;

    explicit ArtworkFetcher(Limits limits = {}, QObject* parent = nullptr);
    ~ArtworkFetcher() override;

    // Calls `done` once, on this object's thread, with the picture or a null image.
    virtual void fetch(const QUrl& url, std::function<void(QImage)> done);

    // Whether the address is one fetch() tries: https with a host, or a local file.
    static bool isFetchable(const QUrl& url);
    // The bytes of a regular file of at most `maxBytes`; none for anything else (a FIFO, a
    // device, a folder, a larger file), without ever waiting for a writer. Any thread.
    static std::optional<QByteArray> readLocal(const QString& path, qint64 maxBytes);
    // The picture in `bytes`, scaled to fit `maxSide`; null when it is none or too large. Any thread.
    static QImage decode(const QByteArray& bytes, const Limits& limits);

private:
    void fetchRemote(const QUrl& url, std::function<void(QImage)> done);
    void decodeLater(std::function<std::optional<QByteArray>()> read, std::function<void(QImage)> done);

    Limits m_limits;
    QNetworkAccessManager* m_network = nullptr;  // made on the first remote fetch
};

}  // namespace velto
