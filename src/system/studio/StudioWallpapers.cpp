#include "system/studio/StudioWallpapers.h"

#include "platform/DesktopPreferences.h"
#include "system/studio/StudioArtwork.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace velto::StudioWallpapers {

QStringList folders() {
    return {QStringLiteral("/usr/share/backgrounds"), QDir::homePath() + QStringLiteral("/.local/share/backgrounds")};
}

QStringList available(const std::optional<QString>& current, const QStringList& folders) {
    QStringList listed;
    if (current && !current->isEmpty() && !StudioArtwork::decodeWallpaper(*current, 1).isNull()) listed << *current;
    static const QStringList kinds{QStringLiteral("heic"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
                                   QStringLiteral("png")};
    for (const QString& folder : folders) {
        QStringList found;
        const QFileInfoList entries =
            QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
        for (const QFileInfo& entry : entries)
            if (kinds.contains(entry.suffix().toLower())) found << entry.filePath();
        std::stable_sort(found.begin(), found.end(), [](const QString& a, const QString& b) {
            const QString x = QFileInfo(a).fileName().normalized(QString::NormalizationForm_C);
            const QString y = QFileInfo(b).fileName().normalized(QString::NormalizationForm_C);
            return x.toUcs4() < y.toUcs4();
        });
        listed << found;
    }
    QStringList kept;
    QSet<QString> seen;
    for (const QString& path : listed) {
        const QString standard = QDir::cleanPath(path);
        if (seen.contains(standard)) continue;
        seen.insert(standard);
        kept << path;
    }
    return kept;
}

QStringList available(const DesktopPreferences& desktop) { return available(desktop.desktopPicture(), folders()); }

QImage thumbnail(const QString& path, int size) { return StudioArtwork::decodeWallpaper(path, size); }

}  // namespace velto::StudioWallpapers
