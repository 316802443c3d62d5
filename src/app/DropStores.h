#pragma once

// The notch's drop destinations over the container's stores: favourites, the shelf and its notch
// folder (moved by a job), and the nearby sender, which asks at the pointer when no device is
// paired.

#include "ui/notch/DropDestinations.h"

namespace velto {

class FavoriteApps;
class JobCenter;
class NearbySender;
class ShelfStore;

class DropStores final : public DropDestinations {
public:
    DropStores(FavoriteApps& favorites, ShelfStore& shelf, JobCenter& jobs, NearbySender& nearby);

    void addFavoriteApps(const QList<QUrl>& applications) override;
    void moveIntoNotchFolder(const QList<QUrl>& files, std::function<void(const NotchFolderMoves&)> done) override;
    void shelveLink(const QUrl& link) override;
    void shelveText(const QString& text) override;
    void sendNearby(const QList<QUrl>& files) override;

private:
    FavoriteApps& m_favorites;
    ShelfStore& m_shelf;
    JobCenter& m_jobs;
    NearbySender& m_nearby;
};

}  // namespace velto
