#include "platform/Workspace.h"

#include <QFileInfo>

namespace velto {

std::optional<RevealPlan> revealPlan(const QList<QUrl>& items) {
    RevealPlan plan;
    for (const QUrl& url : items) {
        // Only files of this machine: a remote address must never reach the file manager.
        if (!url.isLocalFile()) continue;
        const QString path = QFileInfo(url.toLocalFile()).absoluteFilePath();
        plan.uris << QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
        if (plan.fallbackFolder.isEmpty()) plan.fallbackFolder = QUrl::fromLocalFile(QFileInfo(path).absolutePath());
    }
    if (plan.uris.isEmpty()) return std::nullopt;
    return plan;
}

bool isOpenable(const QUrl& url) {
    if (!url.isValid()) return false;
    if (url.isLocalFile()) return !url.toLocalFile().isEmpty();
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) return !url.host().isEmpty();
    if (scheme == QLatin1String("mailto")) return !url.path().isEmpty();
    return false;
}

}  // namespace velto
