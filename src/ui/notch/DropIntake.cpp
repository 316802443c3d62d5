// What the notch does with dropped items: favourites, Bluetooth, the notch folder and the shelf,
// or the drop tray; the droplet that flies into the notch and its thumbnail.

#include "ui/notch/DropIntake.h"

#include "core/activity/ActivityCenter.h"
#include "core/settings/SettingsStore.h"
#include "core/support/Clock.h"
#include "core/files/MountTable.h"
#include "system/files/PlaceSlots.h"
#include "system/images/PictureReader.h"
#include "system/media/ArtworkFetcher.h"
#include "ui/kit/FileIconView.h"
#include "ui/kit/SymbolCatalog.h"
#include "ui/notch/DropDestinations.h"
#include "ui/notch/NotchViewModel.h"

#include <QBuffer>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QPainter>
#include <QPointer>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <system_error>
#include <thread>

namespace velto {

namespace {

constexpr int thumbnailSide = 160;
constexpr qint64 largestThumbnailFile = 19'999'999;
// Decoding a picture larger than this is refused before any pixel is read (160 MB as RGBA).
constexpr qint64 largestThumbnailPixels = 40'000'000;

// The name a file is shown by: a folder's address may end in a slash.
QString lastComponent(const QUrl& url) {
    QString path = url.path();
    while (path.size() > 1 && path.endsWith(QLatin1Char('/'))) path.chop(1);
    return QFileInfo(path).fileName();
}

QImage symbolImage(const QString& name) {
    QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    kit::drawSymbol(painter, QRectF(0, 0, 64, 64), name, 40, Qt::white);
    return image;
}

// A local file whose name says it is a picture; nothing else has a thumbnail.
bool isPictureName(const QUrl& file) {
    if (!file.isLocalFile()) return false;
    const QMimeType type = QMimeDatabase().mimeTypeForFile(file.toLocalFile(), QMimeDatabase::MatchExtension);
    return type.isValid() && type.name().startsWith(QLatin1String("image/"));
}

// By what the file looks know of it and its name: the dropped file itself is not asked here.
QImage themeIcon(const QString& path) { return kit::FileIconView::iconFor(path).pixmap(64, 64).toImage(); }

}  // namespace

struct DropIntake::Thumbnails {
    std::mutex lock;
    DropIntake* owner = nullptr;  // none once the intake is gone: pictures are dropped
};

DropIntake::DropIntake(NotchViewModel& model) : m_model(model), m_thumbnails(std::make_shared<Thumbnails>()) {
    m_thumbnails->owner = this;
}

DropIntake::~DropIntake() {
    for (auto id : m_timers) deps().clock.cancel(id);
    // A picture is posted under the lock, so none reaches this object once it is cleared.
    const std::lock_guard guard(m_thumbnails->lock);
    m_thumbnails->owner = nullptr;
}

const NotchDependencies& DropIntake::deps() const { return m_model.dependencies(); }

bool DropIntake::isApplication(const DroppedItem& item) {
    if (item.kind() != DroppedItem::Kind::file) return false;
    // Application bundles, and the desktop entries that stand for applications here.
    const QString suffix = QFileInfo(lastComponent(item.url())).suffix().toLower();
    return suffix == QLatin1String("app") || suffix == QLatin1String("desktop");
}

QList<QUrl> DropIntake::shareableFiles(const QList<DroppedItem>& items) {
    QList<QUrl> files;
    for (const auto& item : items)
        if (item.kind() == DroppedItem::Kind::file && !isApplication(item)) files << item.url();
    return files;
}

void DropIntake::post(const ActivityEvent& event) {
    deps().activity.post(event, ActivityCenter::Presentation::standard);
}

void DropIntake::receive(const QList<DroppedItem>& items) {
    if (items.isEmpty()) return;
    ++m_drops;
    QList<QUrl> files;
    for (const auto& item : items)
        if (item.kind() == DroppedItem::Kind::file) files << item.url();

    if (std::all_of(items.begin(), items.end(), [](const DroppedItem& i) { return isApplication(i); })) {
        m_model.setDropTargeted(false);
        if (deps().drops) deps().drops->addFavoriteApps(files);
        m_model.selectModule(QStringLiteral("home"));
        m_model.send(NotchEvent::dismiss);
        m_model.send(NotchEvent::openRequested);
        return;
    }

    if (m_model.presentation().is(ContextKind::dropTarget)) {
        m_model.setDropTargeted(false);
        const NotchViewModel::DropZone zone = m_model.currentDropZone();
        m_model.setDropZone(NotchViewModel::DropZone::actions);
        if (zone == NotchViewModel::DropZone::airdrop && !shareableFiles(items).isEmpty()) {
            m_model.send(NotchEvent::dismiss);
            if (deps().drops) deps().drops->sendNearby(shareableFiles(items));
            return;
        }
        if (zone == NotchViewModel::DropZone::notch) {
            moveIntoNotch(items);
            return;
        }
    }

    m_model.setDroppedItems(items);
    m_model.setDropTargeted(false);
    m_model.send(NotchEvent::dropCompleted);
}

void DropIntake::moveIntoNotch(const QList<DroppedItem>& items) {
    // Links and texts join the shelf at once; the files when their move ends.
    QList<QUrl> files;
    for (const auto& item : items) {
        switch (item.kind()) {
        case DroppedItem::Kind::text:
            if (deps().drops) deps().drops->shelveText(item.text());
            break;
        case DroppedItem::Kind::link:
            if (deps().drops) deps().drops->shelveLink(item.url());
            break;
        case DroppedItem::Kind::file:
            if (!isApplication(item)) files << item.url();
            break;
        }
    }
    const quint64 drop = m_drops;
    if (files.isEmpty() || !deps().drops) {
        DropDestinations::NotchFolderMoves refused;
        for (const QUrl& file : files) refused << std::unexpected(FileError::fromErrno(ENOENT, file.toLocalFile()));
        return showMovedIntoNotch(items, refused, drop);
    }
    deps().drops->moveIntoNotchFolder(files, [self = QPointer<DropIntake>(this), items, drop](const auto& moves) {
        if (self) self->showMovedIntoNotch(items, moves, drop);
    });
}

void DropIntake::showMovedIntoNotch(const QList<DroppedItem>& items, const DropDestinations::NotchFolderMoves& moves,
                                    quint64 drop) {
    // The items in drop order, each moved file where it now is.
    QList<DroppedItem> result;
    QStringList failures;
    qsizetype next = 0;
    for (const auto& item : items) {
        if (item.kind() != DroppedItem::Kind::file || isApplication(item)) {
            result << item;
            continue;
        }
        const qsizetype at = next++;
        if (at < moves.size() && moves[at]) {
            result << DroppedItem::file(*moves[at]);
            continue;
        }
        result << item;
        // A file the user's cancel left in place is no failure: the job already said so.
        if (at >= moves.size() || moves[at].error().code != ECANCELED) failures << lastComponent(item.url());
    }
    if (!failures.isEmpty())
        post(ActivityEvent::make(deps().clock, QStringLiteral("exclamationmark.triangle.fill"),
                                 QStringLiteral("Não foi possível mover"), FeedbackStyle::error, QStringLiteral("shelf"),
                                 failures.join(QStringLiteral(", "))));
    // A newer drop, or a drag over the notch now, has the notch: these files are on the shelf.
    if (drop != m_drops || m_model.isDropTargeted()) return;
    m_model.setDroppedItems(result);
    m_model.send(NotchEvent::dropCompleted);
}

void DropIntake::remove(const DroppedItem& item) {
    if (!m_model.droppedItems().contains(item)) return;
    QList<DroppedItem> remaining = m_model.droppedItems();
    remaining.removeAll(item);
    m_model.setDroppedItems(remaining);
    if (m_model.droppedItems().isEmpty() && m_model.presentation().is(ContextKind::dropResult)) m_model.send(NotchEvent::dismiss);
}

QImage DropIntake::dropletImage(const DroppedItem& item) {
    switch (item.kind()) {
    case DroppedItem::Kind::file: {
        const QString path = item.url().toLocalFile();
        return deps().fileIcons ? deps().fileIcons->icon(path) : themeIcon(path);
    }
    case DroppedItem::Kind::link: return symbolImage(QStringLiteral("link"));
    case DroppedItem::Kind::text: return symbolImage(QStringLiteral("text.alignleft"));
    }
    return {};
}

void DropIntake::startDroplet(QPointF start, const QList<DroppedItem>& items) {
    if (!deps().settings.settings().animationsEnabled) return;
    NotchViewModel::Droplet droplet{QUuid::createUuid(), start, items.isEmpty() ? QImage() : dropletImage(items.first())};
    const QUuid id = droplet.id;
    m_model.setDroplet(droplet);
    // The icon flies at once; a picture's own thumbnail replaces it when it is decoded.
    if (!items.isEmpty() && items.first().kind() == DroppedItem::Kind::file) loadThumbnail(id, items.first().url());

    auto gulp = std::make_shared<quint64>(0);
    *gulp = deps().clock.schedule(0.56, [this, id, gulp] {
        m_timers.erase(*gulp);
        m_model.gulp();
        auto clear = std::make_shared<quint64>(0);
        *clear = deps().clock.schedule(0.26, [this, id, clear] {
            m_timers.erase(*clear);
            if (m_model.droplet() && m_model.droplet()->id == id) m_model.setDroplet(std::nullopt);
        });
        m_timers.insert(*clear);
    });
    m_timers.insert(*gulp);
}

void DropIntake::loadThumbnail(QUuid droplet, const QUrl& file) {
    if (!isPictureName(file)) return;
    const QString path = file.toLocalFile();
    // One read at a time from each place: a file on a share that stopped answering holds its
    // reader for good, and the next drop from there does without its picture.
    auto slot = PlaceSlots::tryTake(QStringLiteral("thumbnail"),
                                    {MountTable::placeOf(path, MountTable::points(MountTable::read()))});
    if (!slot) return;
    // Not the shared pools: the program waits for those as it ends, and this read may never end.
    try {
        std::thread([slot = std::shared_ptr<PlaceSlots::Held>(std::move(slot)), shared = m_thumbnails, file, droplet] {
            const std::optional<QImage> image = thumbnail(file);
            const std::lock_guard guard(shared->lock);
            if (DropIntake* owner = shared->owner)
                QMetaObject::invokeMethod(
                    owner, [owner, droplet, image] { owner->showThumbnail(droplet, image); }, Qt::QueuedConnection);
        }).detach();
    } catch (const std::system_error&) {
    }
}

void DropIntake::showThumbnail(QUuid droplet, const std::optional<QImage>& image) {
    if (image && m_model.droplet() && m_model.droplet()->id == droplet)
        m_model.setDroplet(NotchViewModel::Droplet{droplet, m_model.droplet()->start, *image});
}

std::optional<QImage> DropIntake::thumbnail(const QUrl& file) {
    if (!isPictureName(file)) return std::nullopt;
    const QString path = file.toLocalFile();
    // The helper reads only a regular file, never past the limit: a pipe or a device would block
    // or never end, and a file on a dead share holds the helper instead of this process.
    const std::optional<QString> reader = ArtworkFetcher::reader();
    if (!reader) return std::nullopt;
    std::optional<QByteArray> bytes = ArtworkFetcher::readLocal(*reader, path, largestThumbnailFile);
    if (!bytes) return std::nullopt;
    QBuffer buffer(&*bytes);
    if (!buffer.open(QIODevice::ReadOnly)) return std::nullopt;
    QImage image = PictureReader::read(buffer, {thumbnailSide, largestThumbnailPixels});
    if (image.isNull()) return std::nullopt;
    return image;
}

}  // namespace velto
