#pragma once

#include "ui/radial/RadialItem.h"

#include <QHash>
#include <QImage>
#include <QSet>

#include <vector>

namespace velto {

class AppCatalog;
class WindowList;
struct AppEntry;

// The apps ring: the favourite applications, then the running ones, eight at most. A favourite is
// something the ring starts, and `favoriteApps` may come from an imported file naming any file, so
// only entries the catalogue read from the XDG application folders are shown and started (through
// the catalogue, never a shell); any other is skipped and logged once. Keeps the icons it drew, so
// that opening the menu again reads none. Main thread.
class AppsRing {
public:
    static constexpr int kLimit = 8;
    static constexpr int kIconSize = 64;

    AppsRing(AppCatalog& apps, const WindowList& windows, qint64 ownPid);

    // `favorites`: the stored paths, in order.
    RadialRing build(const std::vector<QString>& favorites);

    // The entries the ring shows, in order: the known favourites, then each running application's
    // entry once (the window list's order, this process left out), eight at most.
    std::vector<AppEntry> entries(const std::vector<QString>& favorites);

private:
    QImage icon(const AppEntry& app);

    AppCatalog& m_apps;
    const WindowList& m_windows;
    qint64 m_ownPid;
    QHash<QString, QImage> m_icons;  // by the entry's Icon
    QSet<QString> m_refused;         // favourites already logged as skipped
};

}  // namespace velto
