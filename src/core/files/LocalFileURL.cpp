#include "core/files/LocalFileURL.h"

#include <QSysInfo>

namespace velto {

std::optional<QUrl> localFileURL(const QUrl& url) {
    if (!url.isValid() || !url.isLocalFile()) return std::nullopt;
    // Some applications name this machine in their file addresses.
    const QString host = url.host();
    if (!host.isEmpty() && host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) != 0 &&
        host.compare(QSysInfo::machineHostName(), Qt::CaseInsensitive) != 0)
        return std::nullopt;
    // A NUL would cut the path short where the file system reads it.
    const QString path = url.path(QUrl::FullyDecoded);
    if (!path.startsWith(QLatin1Char('/')) || path.contains(QChar(0))) return std::nullopt;
    return QUrl::fromLocalFile(path);
}

}  // namespace velto
