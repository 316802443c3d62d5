#include "ui/notch/DropReader.h"

#include <QMimeData>
#include <QRegularExpression>
#include <QSysInfo>

namespace velto {

// A dropped file address is taken only when it names a path on this machine exactly as written:
// absolute, no other host, no NUL that would cut the path short where the file system reads it.
std::optional<QUrl> DropReader::localFile(const QUrl& url) {
    if (!url.isValid() || !url.isLocalFile()) return std::nullopt;
    // Some applications name this machine in their file addresses.
    const QString host = url.host();
    if (!host.isEmpty() && host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) != 0 &&
        host.compare(QSysInfo::machineHostName(), Qt::CaseInsensitive) != 0)
        return std::nullopt;
    const QString path = url.path(QUrl::FullyDecoded);
    if (!path.startsWith(QLatin1Char('/')) || path.contains(QChar(0))) return std::nullopt;
    return QUrl::fromLocalFile(path);
}

bool DropReader::offersContent(const QMimeData* data) {
    return data && (data->hasUrls() || data->hasText());
}

// Files first, else addresses, else the text: the first reading that finds anything decides.
QList<DroppedItem> DropReader::items(const QMimeData* data) {
    QList<DroppedItem> items;
    if (!data) return items;
    const QList<QUrl> urls = data->urls();
    for (const QUrl& url : urls)
        if (auto file = localFile(url)) items << DroppedItem::file(*file);
    if (!items.isEmpty()) return items;

    if (!urls.isEmpty()) {
        for (const QUrl& url : urls)
            if (url.isValid() && !url.scheme().isEmpty() && !url.isLocalFile()) items << DroppedItem::link(url);
        return items;
    }

    if (!data->hasText()) return items;
    const QString text = data->text().trimmed();
    if (text.isEmpty()) return items;
    // Only a web address written in lower case becomes a link; anything else stays text.
    if (text.startsWith(QLatin1String("http:")) || text.startsWith(QLatin1String("https:"))) {
        const QUrl url(text, QUrl::StrictMode);
        if (url.isValid() && !text.contains(QRegularExpression(QStringLiteral("\\s")))) {
            items << DroppedItem::link(url);
            return items;
        }
    }
    items << DroppedItem::text(text);
    return items;
}

}  // namespace velto
