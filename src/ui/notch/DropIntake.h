#pragma once

// What the notch does with what is dropped on it, and the flight of a dropped item into it.
// Applications become Home favourites; files dropped on the Bluetooth zone (this desktop's
// AirDrop) go to a paired device; the notch zone moves files into the notch folder and puts links
// and texts on the shelf; anything else opens the drop tray with the items. It changes the notch only through
// its view model, which keeps the presentation and the dropped items.
//
// Files move into the notch folder off the main thread: the drop result shows when their move
// ends, with each file where it now is, unless a newer drop or drag has the notch by then.
//
//   model.drops().startDroplet(point, items);   // the icon flies, the notch gulps
//   model.drops().receive(items);

#include "core/actions/DroppedItem.h"
#include "core/persistence/AtomicFile.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <expected>
#include <memory>
#include <optional>
#include <set>

namespace velto {

// The icon a dropped file flies with into the notch.
class FileIcons {
public:
    virtual ~FileIcons() = default;
    virtual QImage icon(const QString& path) const = 0;
};

class NotchViewModel;
struct ActivityEvent;
struct NotchDependencies;

class DropIntake : public QObject {
    Q_OBJECT
public:
    explicit DropIntake(NotchViewModel& model);
    ~DropIntake() override;

    // Where the items go, by the drop target's zone under the pointer.
    void receive(const QList<DroppedItem>& items);
    // Takes one item out of the drop result; the last one closes it.
    void remove(const DroppedItem& item);
    // The first item flies from `start` (panel coordinates, y down) into the notch, which gulps
    // 0.56 s later; nothing flies with animations off.
    void startDroplet(QPointF start, const QList<DroppedItem>& items);

    // A thumbnail of an image file, at most 160 pixels on its longer side; none for anything that
    // is not an image, a file of 20,000,000 bytes or more, or an image that does not decode within
    // the limits. The file is read by the helper velto-artwork: a file on a share whose server
    // went away blocks it, and the calling thread waits for it without keeping this process from
    // ending; it shares the artwork's note of the mount, so that one reader at most, of any kind
    // and any start, is stuck there. Any thread but the main one.
    static std::optional<QImage> thumbnail(const QUrl& file);
    // An application is a dropped application bundle or desktop entry.
    static bool isApplication(const DroppedItem& item);
    static QList<QUrl> shareableFiles(const QList<DroppedItem>& items);

private:
    const NotchDependencies& deps() const;
    void moveIntoNotch(const QList<DroppedItem>& items);
    // The end of the files' move into the notch folder: the failures go to the feed, and drop
    // number `drop` shows its result.
    void showMovedIntoNotch(const QList<DroppedItem>& items, const QList<std::expected<QUrl, FileError>>& moves,
                            quint64 drop);
    void post(const ActivityEvent& event);
    QImage dropletImage(const DroppedItem& item);
    // Read on a thread of its own that nothing waits for; shown when it comes back in time.
    void loadThumbnail(QUuid droplet, const QUrl& file);
    void showThumbnail(QUuid droplet, const std::optional<QImage>& image);
    struct Thumbnails;

    NotchViewModel& m_model;
    std::set<quint64> m_timers;
    // Counts the drops received; a late result shows only for the last one.
    quint64 m_drops = 0;
    // Shared with the threads that read thumbnails, which may outlive this object.
    std::shared_ptr<Thumbnails> m_thumbnails;
};

}  // namespace velto
