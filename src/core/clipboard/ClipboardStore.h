#pragma once

#include "core/clipboard/ClipCollection.h"
#include "core/clipboard/ClipImageWriter.h"
#include "core/clipboard/ClipItem.h"
#include "core/persistence/DataCipher.h"
#include "core/persistence/JSONFileStore.h"
#include "core/persistence/StoreIssues.h"
#include "core/support/Clock.h"
#include "core/support/Revision.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>

#include <memory>
#include <optional>
#include <vector>

namespace velto {

// What clipboard.json holds: the entries in history order and the collections in creation order.
struct ClipboardSnapshot {
    std::vector<ClipItem> items;
    std::vector<ClipCollection> collections;
    bool operator==(const ClipboardSnapshot&) const = default;
};
Json toJson(const ClipboardSnapshot& snapshot);
void fromJson(const Json& j, ClipboardSnapshot& snapshot);

// The clipboard history: entries newest first (the order of the list, never a sort by date), the
// user's collections, and one PNG per image entry in the "images" folder, all in the store's
// folder and sealed when it has a cipher. Repeated content merges into one entry; entries the user
// kept (pinned, favourite, in a collection) escape the count and age limits. Changes are written
// whole, 0.5 s after the last of a burst. Without a folder the history lives in memory only.
//
// While clipboard.json cannot be written (sealed under a missing or other key, or an unusable file
// left in place), nothing of the history reaches the disk: new images are held in memory with their
// entries and go with them when the application quits.
//
// Main thread only, except the image writer it hands out. Change signals fire only on change.
class ClipboardStore : public QObject {
    Q_OBJECT
public:
    using Snapshot = ClipboardSnapshot;
    using Store = JSONFileStore<ClipboardSnapshot>;

    static constexpr double kSaveDelay = 0.5;
    static constexpr int kDefaultMaxItems = 200;
    static constexpr int kDefaultRetentionDays = 30;
    // The name problems are reported under.
    static QString label() { return QStringLiteral("Clipboard"); }

    // Loads <directory>/clipboard.json; creates nothing and writes nothing.
    ClipboardStore(std::optional<QString> directory, std::optional<DataCipher> cipher, Clock& clock,
                   QObject* parent = nullptr);
    ~ClipboardStore() override;

    const QList<ClipItem>& items() const { return m_items; }
    // Changes with every change of items(), before itemsChanged.
    quint64 revision() const { return m_revision.value(); }
    const QList<ClipCollection>& collections() const { return m_collections; }
    const std::optional<QString>& loadIssue() const { return m_issues.loadIssue(); }
    const std::optional<QString>& lastSaveError() const { return m_issues.lastSaveError(); }
    const std::optional<QString>& imagesDirectory() const { return m_imagesDirectory; }
    // Whether the history file refuses every write (see above).
    bool holdsImagesInMemory() const { return static_cast<bool>(m_held); }

    // The limits; below 1 counts as 1. They apply at the next add() or enforceLimits().
    int maxItems() const { return m_maxItems; }
    void setMaxItems(int count) { m_maxItems = count; }
    int retentionDays() const { return m_retentionDays; }
    void setRetentionDays(int days) { m_retentionDays = days; }

    // New content goes to the front; content whose signature an entry has moves that entry to the
    // front with the new date (and the new source application when it names one), and the new
    // entry's own image is deleted. Then the limits, then a delayed save.
    void add(const ClipItem& item);
    // Drops the ordinary entries past the count limit or older than the retention (their images
    // too). Does not save.
    void enforceLimits(const QDateTime& now);

    // The entries of the kind, the collection and the favourites when asked, whose searchable text
    // contains the query trimmed of spaces (case-insensitively): pinned ones first, else in list
    // order.
    QList<ClipItem> items(const QString& query, std::optional<ClipKind> kind, std::optional<QUuid> collection,
                          bool favoritesOnly) const;
    // The first entry with this id.
    std::optional<ClipItem> item(const QUuid& id) const;

    // By entry id; an unknown id changes nothing and saves nothing. None applies the limits.
    void togglePin(const QUuid& id);
    void toggleFavorite(const QUuid& id);
    // Takes the entry out of the collection, or puts it in (the collection need not exist).
    void toggle(const QUuid& id, const QUuid& collection);
    // Copied back: to the front, dated now.
    void touch(const QUuid& id);
    // Deletes the entry and its image, kept or not.
    void remove(const QUuid& id);
    // Deletes every entry (or every one not kept) with its image; collections stay.
    void clear(bool includingKept);

    // A new collection named by the name trimmed of spaces; none for a blank name.
    std::optional<ClipCollection> createCollection(const QString& name);
    // The collection goes and no entry names it any more; no entry goes.
    void deleteCollection(const QUuid& id);

    // The image entry's file (not looked at); none in memory-only mode.
    std::optional<QString> imageURL(const ClipItem& item) const;
    // The image entry's PNG bytes, unsealed; none when they cannot be read or opened. A plain file
    // read while the store has a cipher is sealed in place.
    std::optional<QByteArray> imageData(const ClipItem& item) const;
    // For writing images on another thread.
    ClipImageWriter imageWriter() const;
    // imageWriter().store() on the main thread.
    std::expected<QString, StorageError> storeImage(const QByteArray& png) const;
    // Seals the image files of the history that are still plain (start-up, with a cipher only).
    void encryptLegacyImages();

    void dismissIssues();
    // Writes the history now, cancelling a pending delayed save.
    void flush();
    bool isSavePending() const { return m_save.isPending(); }

Q_SIGNALS:
    void itemsChanged();
    void collectionsChanged();
    void issuesChanged();

private:
    void scheduleSave();
    void deleteImage(const QString& name) const;
    void setItems(QList<ClipItem> items);
    // The index of the first entry with the id, or -1.
    qsizetype indexOf(const QUuid& id) const;

    Clock& m_clock;
    std::optional<Store> m_store;
    std::optional<QString> m_imagesDirectory;
    ProtectedFile m_imageFiles;
    std::shared_ptr<HeldClipImages> m_held;
    void markChanged() {
        m_revision.bump();
        Q_EMIT itemsChanged();
    }
    QList<ClipItem> m_items;
    Revision m_revision;
    QList<ClipCollection> m_collections;
    StoreIssues m_issues;
    int m_maxItems = kDefaultMaxItems;
    int m_retentionDays = kDefaultRetentionDays;
    Debouncer m_save;
};

}  // namespace velto
