#include "ui/notch/DropReader.h"

#include "core/files/LocalFileURL.h"

#include <QMimeData>
#include <QRegularExpression>

namespace velto {

bool DropReader::offersContent(const QMimeData* data) {
    return data && (data->hasUrls() || data->hasText());
}

// Files first, else addresses, else the text: the first reading that finds anything decides.
QList<DroppedItem> DropReader::items(const QMimeData* data) {
    QList<DroppedItem> items;
    if (!data) return items;
    const QList<QUrl> urls = data->urls();
    for (const QUrl& url : urls)
        if (auto file = localFileURL(url)) items << DroppedItem::file(*file);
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
