#include "system/studio/StudioWallpapers.h"

#include "platform/DesktopPreferences.h"
#include "system/studio/StudioArtwork.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace velto::StudioWallpapers {

namespace {

// How far below a folder its pictures are looked for: the desktops sort theirs in a folder each
// (backgrounds/gnome/), MATE in categories below its own (backgrounds/mate/nature/).
constexpr int depth = 2;

// Code point by code point, as the names are composed: capitals first, 10 before 9.
bool byName(const QString& a, const QString& b) {
    const QString x = QFileInfo(a).fileName().normalized(QString::NormalizationForm_C);
    const QString y = QFileInfo(b).fileName().normalized(QString::NormalizationForm_C);
    return x.toUcs4() < y.toUcs4();
}

// `folder`, then each of its folders by name, each followed by its own, `levels` deep.
void addFolders(const QString& folder, int levels, QStringList& out) {
    out << folder;
    if (levels <= 0) return;
    QStringList inner;
    for (const QFileInfo& entry : QDir(folder).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted))
        inner << entry.filePath();
    std::stable_sort(inner.begin(), inner.end(), byName);
    for (const QString& each : inner) addFolders(each, levels - 1, out);
}

}  // namespace

QStringList folders() {
    return {QStringLiteral("/usr/share/backgrounds"), QStringLiteral("/usr/share/wallpapers"),
            QDir::homePath() + QStringLiteral("/.local/share/backgrounds")};
}

QStringList available(const std::optional<QString>& current, const QStringList& folders) {
    QStringList listed;
    if (current && !current->isEmpty() && !StudioArtwork::decodeWallpaper(*current, 1).isNull()) listed << *current;
    static const QStringList kinds{QStringLiteral("heic"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
                                   QStringLiteral("png"), QStringLiteral("webp"), QStringLiteral("svg")};
    QStringList searched;
    for (const QString& folder : folders) addFolders(folder, depth, searched);
    for (const QString& folder : searched) {
        QStringList found;
        const QFileInfoList entries =
            QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
        for (const QFileInfo& entry : entries)
            if (kinds.contains(entry.suffix().toLower())) found << entry.filePath();
        std::stable_sort(found.begin(), found.end(), byName);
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
