#include "ui/radial/AppsRing.h"

#include "core/logging/Log.h"
#include "platform/AppCatalog.h"
#include "platform/WindowList.h"
#include "ui/radial/RadialListing.h"

#include <QIcon>

#include <algorithm>

namespace velto {

AppsRing::AppsRing(AppCatalog& apps, const WindowList& windows, qint64 ownPid)
    : m_apps(apps), m_windows(windows), m_ownPid(ownPid) {}

std::vector<AppEntry> AppsRing::entries(const std::vector<QString>& favorites) {
    std::vector<AppEntry> out;
    const auto listed = [&out](const AppEntry& app) {
        return std::any_of(out.begin(), out.end(), [&app](const AppEntry& e) { return e.path == app.path; });
    };
    for (const QString& path : favorites) {
        if (out.size() == size_t(kLimit)) break;
        const std::optional<AppEntry> app = m_apps.applicationAt(path);
        if (!app) {
            if (!m_refused.contains(path)) {
                m_refused.insert(path);
                Log::info(Log::modules(),
                          QStringLiteral("Radial: um favorito fora das pastas de aplicativos foi ignorado"));
            }
            continue;
        }
        if (!listed(*app)) out.push_back(*app);
    }
    if (out.size() >= size_t(kLimit)) return out;
    for (const WindowInfo& w : m_windows.windows()) {
        if (out.size() == size_t(kLimit)) break;
        if (w.type != WindowInfo::Type::normal || (m_ownPid > 0 && w.pid == m_ownPid)) continue;
        std::optional<AppEntry> app;
        if (!w.applicationID.isEmpty()) app = m_apps.application(w.applicationID);
        if (!app && !w.wmClass.isEmpty()) app = m_apps.applicationForWindowClass(w.wmClass);
        // An application without an entry has nothing the ring could start.
        if (app && !listed(*app)) out.push_back(*app);
    }
    return out;
}

QImage AppsRing::icon(const AppEntry& app) {
    const auto kept = m_icons.constFind(app.icon);
    if (kept != m_icons.constEnd()) return *kept;
    QIcon found = app.icon.startsWith(QLatin1Char('/')) ? QIcon(app.icon) : QIcon::fromTheme(app.icon);
    if (found.isNull()) found = QIcon::fromTheme(QStringLiteral("application-x-executable"));
    const QImage image = found.pixmap(QSize(kIconSize, kIconSize)).toImage();
    m_icons.insert(app.icon, image);
    return image;
}

RadialRing AppsRing::build(const std::vector<QString>& favorites) {
    RadialRing ring;
    ring.kind = RadialRingKind::apps;
    ring.title = radial_texts::apps;
    ring.centerSymbol = QStringLiteral("square.grid.2x2.fill");
    ring.centerLabel = radial_texts::apps;
    for (const AppEntry& app : entries(favorites)) {
        RadialItem item;
        item.id = QStringLiteral("app:") + app.path;
        item.title = app.name;
        if (const QImage image = icon(app); !image.isNull()) item.image = image;
        AppCatalog* apps = &m_apps;
        const QString id = app.id;
        item.perform = [apps, id] {
            if (const auto started = apps->launch(id); !started)
                Log::error(Log::modules(), QStringLiteral("Radial: o aplicativo não abriu: %1").arg(started.error()));
        };
        ring.items.push_back(std::move(item));
    }
    return ring;
}

}  // namespace velto
