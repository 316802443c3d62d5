#pragma once

// Where the notch puts what is dropped on it: the favourites, the notch folder and the shelf, a
// nearby device. The stores lie below these views but the nearby device's menu and the notch
// folder's job are the application's, so one class in app/ implements it over the container.
//
//   destinations.moveIntoNotchFolder(files, [](const DropDestinations::NotchFolderMoves& moves) {...});

#include "core/persistence/AtomicFile.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <expected>
#include <functional>

namespace velto {

class DropDestinations {
public:
    // Where each file moved into the notch folder went, in the order given, or the file system's
    // error (ECANCELED for a file the user's cancel left in place).
    using NotchFolderMoves = QList<std::expected<QUrl, FileError>>;

    virtual ~DropDestinations() = default;

    // Desktop entries dropped on the notch become favourites.
    virtual void addFavoriteApps(const QList<QUrl>& applications) = 0;
    // Moves files into the notch folder off the main thread (the work can be long across file
    // systems) and hands their results to `done` on the main thread when it ends.
    virtual void moveIntoNotchFolder(const QList<QUrl>& files, std::function<void(const NotchFolderMoves&)> done) = 0;
    virtual void shelveLink(const QUrl& link) = 0;
    virtual void shelveText(const QString& text) = 0;
    // Sends files dropped on the Bluetooth zone to a paired device, reporting in the feed.
    virtual void sendNearby(const QList<QUrl>& files) = 0;
};

}  // namespace velto
