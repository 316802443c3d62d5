#include "app/DropStores.h"

#include "core/files/ShelfStore.h"
#include "system/apps/FavoriteApps.h"
#include "system/devices/NearbySender.h"
#include "ui/panel/NearbyDeviceMenu.h"
#include "ui/support/AppCommands.h"

#include <QStringList>

namespace velto {

DropStores::DropStores(FavoriteApps& favorites, ShelfStore& shelf, JobCenter& jobs, NearbySender& nearby)
    : m_favorites(favorites), m_shelf(shelf), m_jobs(jobs), m_nearby(nearby) {}

void DropStores::addFavoriteApps(const QList<QUrl>& applications) { m_favorites.add(applications); }

void DropStores::moveIntoNotchFolder(const QList<QUrl>& files, std::function<void(const NotchFolderMoves&)> done) {
    QStringList paths;
    for (const QUrl& file : files) paths << file.toLocalFile();
    m_shelf.moveIn(paths, m_jobs, [done = std::move(done)](const ShelfStore::Moves& moves) {
        NotchFolderMoves placed;
        for (const auto& move : moves)
            placed << (move ? std::expected<QUrl, FileError>(QUrl::fromLocalFile(*move)) : std::unexpected(move.error()));
        done(placed);
    });
}

void DropStores::shelveLink(const QUrl& link) { m_shelf.addLink(link); }

void DropStores::shelveText(const QString& text) { m_shelf.addText(text); }

// To the paired device, or to the one picked from the menu at the pointer.
void DropStores::sendNearby(const QList<QUrl>& files) { m_nearby.offer(files, NearbyDeviceMenu::chooser(noAppCommands())); }

}  // namespace velto
