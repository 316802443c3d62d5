#include "platform/linux/XdgAppCatalog.h"

#include "platform/linux/DesktopEntries.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

namespace velto {

XdgAppCatalog::XdgAppCatalog(QLocale locale) : m_locale(std::move(locale)) {}

void XdgAppCatalog::refresh() const {
    std::vector<std::pair<QString, QDateTime>> folders;
    for (const QString& folder : desktopentries::applicationFolders())
        folders.emplace_back(folder, QFileInfo(folder).lastModified());
    if (folders == m_folders && !m_folders.empty()) return;
    m_folders = std::move(folders);
    m_entries.clear();
    m_byID.clear();
    for (const auto& [folder, changed] : m_folders) {
        // Entries in subfolders take the subfolder's name as a prefix ("kde-okular").
        QDirIterator it(folder, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QString id = path.mid(folder.size() + 1);
            id.chop(8);
            id.replace(QLatin1Char('/'), QLatin1Char('-'));
            if (m_byID.contains(id)) continue;  // the earlier folder wins
            const auto info = desktopentries::info(path, m_locale);
            if (!info || info->hidden) {
                m_byID.insert(id, -1);
                continue;
            }
            m_byID.insert(id, qsizetype(m_entries.size()));
            m_entries.push_back({AppEntry{id, info->name.isEmpty() ? id : info->name, info->icon, QDir::cleanPath(path)},
                                 info->startupWMClass, !info->noDisplay});
        }
    }
}

std::optional<AppEntry> XdgAppCatalog::application(const QString& id) const {
    refresh();
    const QString bare = id.endsWith(QLatin1String(".desktop")) ? id.chopped(8) : id;
    const qsizetype at = m_byID.value(bare, -1);
    if (at < 0) return std::nullopt;
    return m_entries[size_t(at)].app;
}

std::optional<AppEntry> XdgAppCatalog::applicationForWindowClass(const QString& wmClass) const {
    if (wmClass.isEmpty()) return std::nullopt;
    refresh();
    for (const Entry& e : m_entries)
        if (!e.startupWMClass.isEmpty() && e.startupWMClass.compare(wmClass, Qt::CaseInsensitive) == 0) return e.app;
    for (const Entry& e : m_entries)
        if (e.app.id.compare(wmClass, Qt::CaseInsensitive) == 0) return e.app;
    return std::nullopt;
}

std::vector<AppEntry> XdgAppCatalog::applications() const {
    refresh();
    std::vector<AppEntry> out;
    for (const Entry& e : m_entries)
        if (e.listed) out.push_back(e.app);
    return out;
}

std::optional<AppEntry> XdgAppCatalog::applicationAt(const QString& path) const {
    if (path.isEmpty()) return std::nullopt;
    refresh();
    // Only a file the catalogue read from an applications folder: never one from elsewhere.
    const QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    for (const Entry& e : m_entries)
        if (e.app.path == clean) return e.app;
    return std::nullopt;
}

}  // namespace velto
