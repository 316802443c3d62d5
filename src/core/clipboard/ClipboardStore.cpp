#include "core/clipboard/ClipboardStore.h"

#include "core/logging/Log.h"
#include "core/support/Trimming.h"

#include <QFile>

#include <algorithm>

namespace velto {

Json toJson(const ClipboardSnapshot& snapshot) {
    Json j = Json::object();
    j["collections"] = json::encode(snapshot.collections);
    j["items"] = json::encode(snapshot.items);
    return j;
}

void fromJson(const Json& j, ClipboardSnapshot& snapshot) {
    snapshot.collections = json::field<std::vector<ClipCollection>>(j, "collections");
    snapshot.items = json::field<std::vector<ClipItem>>(j, "items");
}

namespace {

constexpr qint64 kSecondsPerDay = 86'400;

// An image entry names a file inside the images folder and nothing else: a name read from the
// history file never reaches another folder.
bool isBareName(const QString& name) {
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QChar(0)) &&
           !name.startsWith(QLatin1Char('.'));
}

}  // namespace

ClipboardStore::ClipboardStore(std::optional<QString> directory, std::optional<DataCipher> cipher, Clock& clock,
                               QObject* parent)
    : QObject(parent), m_clock(clock), m_imageFiles(cipher), m_save(clock, kSaveDelay, [this] { flush(); }) {
    if (!directory) return;
    m_store.emplace(*directory + QStringLiteral("/clipboard.json"), std::move(cipher), clock);
    m_imagesDirectory = *directory + QStringLiteral("/images");
    auto loaded = m_store->load();
    m_issues.setLoadIssue(loaded.issue(label()));
    using Kind = Store::LoadResult::Kind;
    if (loaded.kind == Kind::loaded && loaded.value) {
        m_items = QList<ClipItem>(loaded.value->items.begin(), loaded.value->items.end());
        m_collections = QList<ClipCollection>(loaded.value->collections.begin(), loaded.value->collections.end());
    }
    // Every save will be refused: images of this session stay in memory with their entries.
    if (loaded.kind == Kind::locked || (loaded.kind == Kind::recovered && !loaded.quarantinedAt))
        m_held = std::make_shared<HeldClipImages>();
}

ClipboardStore::~ClipboardStore() = default;

void ClipboardStore::setItems(QList<ClipItem> items) {
    if (items == m_items) return;
    m_items = std::move(items);
    markChanged();
}

qsizetype ClipboardStore::indexOf(const QUuid& id) const {
    for (qsizetype i = 0; i < m_items.size(); ++i)
        if (m_items[i].id == id) return i;
    return -1;
}

std::optional<ClipItem> ClipboardStore::item(const QUuid& id) const {
    const qsizetype i = indexOf(id);
    if (i < 0) return std::nullopt;
    return m_items[i];
}

void ClipboardStore::add(const ClipItem& item) {
    QList<ClipItem> items = m_items;
    const auto same = std::find_if(items.begin(), items.end(),
                                   [&](const ClipItem& e) { return e.signature == item.signature; });
    if (same == items.end()) {
        items.prepend(item);
    } else {
        ClipItem existing = *same;
        items.erase(same);
        existing.date = item.date;
        if (item.sourceAppName) existing.sourceAppName = item.sourceAppName;
        if (item.sourceBundleID) existing.sourceBundleID = item.sourceBundleID;
        // The entry keeps its own picture; the one just written for the same content goes.
        if (item.imageFile && existing.imageFile != item.imageFile) deleteImage(*item.imageFile);
        items.prepend(std::move(existing));
    }
    setItems(std::move(items));
    enforceLimits(m_clock.now());
    scheduleSave();
}

void ClipboardStore::enforceLimits(const QDateTime& now) {
    const QDateTime cutoff = now.addSecs(-qint64(std::max(m_retentionDays, 1)) * kSecondsPerDay);
    const int limit = std::max(m_maxItems, 1);
    int counted = 0;
    QList<ClipItem> kept;
    bool dropped = false;
    for (const ClipItem& entry : m_items) {
        if (entry.isKept()) {
            kept << entry;
            continue;
        }
        if (entry.date >= cutoff && counted < limit) {
            ++counted;
            kept << entry;
            continue;
        }
        dropped = true;
        if (entry.imageFile) deleteImage(*entry.imageFile);
    }
    if (dropped) setItems(std::move(kept));
}

QList<ClipItem> ClipboardStore::items(const QString& query, std::optional<ClipKind> kind,
                                      std::optional<QUuid> collection, bool favoritesOnly) const {
    const QString needle = trimmedSpaces(query);
    QList<ClipItem> pinned, others;
    for (const ClipItem& entry : m_items) {
        if (kind && entry.kind != *kind) continue;
        if (collection && !entry.collectionIDs.contains(*collection)) continue;
        if (favoritesOnly && !entry.isFavorite) continue;
        if (!needle.isEmpty() && !entry.searchableText().contains(needle, Qt::CaseInsensitive)) continue;
        (entry.isPinned ? pinned : others) << entry;
    }
    return pinned + others;
}

void ClipboardStore::togglePin(const QUuid& id) {
    const qsizetype i = indexOf(id);
    if (i < 0) return;
    QList<ClipItem> items = m_items;
    items[i].isPinned = !items[i].isPinned;
    setItems(std::move(items));
    scheduleSave();
}

void ClipboardStore::toggleFavorite(const QUuid& id) {
    const qsizetype i = indexOf(id);
    if (i < 0) return;
    QList<ClipItem> items = m_items;
    items[i].isFavorite = !items[i].isFavorite;
    setItems(std::move(items));
    scheduleSave();
}

void ClipboardStore::toggle(const QUuid& id, const QUuid& collection) {
    const qsizetype i = indexOf(id);
    if (i < 0) return;
    QList<ClipItem> items = m_items;
    QList<QUuid>& ids = items[i].collectionIDs;
    if (const qsizetype at = ids.indexOf(collection); at >= 0) ids.removeAt(at);
    else ids.append(collection);
    setItems(std::move(items));
    scheduleSave();
}

void ClipboardStore::touch(const QUuid& id) {
    const qsizetype i = indexOf(id);
    if (i < 0) return;
    QList<ClipItem> items = m_items;
    ClipItem entry = items.takeAt(i);
    entry.date = m_clock.now();
    items.prepend(std::move(entry));
    setItems(std::move(items));
    scheduleSave();
}

void ClipboardStore::remove(const QUuid& id) {
    const qsizetype i = indexOf(id);
    if (i < 0) return;
    if (m_items[i].imageFile) deleteImage(*m_items[i].imageFile);
    QList<ClipItem> items = m_items;
    items.removeAt(i);
    setItems(std::move(items));
    scheduleSave();
}

void ClipboardStore::clear(bool includingKept) {
    QList<ClipItem> remaining;
    for (const ClipItem& entry : m_items) {
        if (!includingKept && entry.isKept()) {
            remaining << entry;
            continue;
        }
        if (entry.imageFile) deleteImage(*entry.imageFile);
    }
    setItems(std::move(remaining));
    scheduleSave();
}

std::optional<ClipCollection> ClipboardStore::createCollection(const QString& name) {
    const QString trimmed = trimmedSpaces(name);
    if (trimmed.isEmpty()) return std::nullopt;
    ClipCollection made = ClipCollection::make(trimmed, m_clock.now());
    m_collections << made;
    Q_EMIT collectionsChanged();
    scheduleSave();
    return made;
}

void ClipboardStore::deleteCollection(const QUuid& id) {
    if (m_collections.removeIf([&](const ClipCollection& c) { return c.id == id; }) > 0) Q_EMIT collectionsChanged();
    QList<ClipItem> items = m_items;
    for (ClipItem& entry : items) entry.collectionIDs.removeAll(id);
    setItems(std::move(items));
    scheduleSave();
}

std::optional<QString> ClipboardStore::imageURL(const ClipItem& item) const {
    if (!item.imageFile || !m_imagesDirectory || !isBareName(*item.imageFile)) return std::nullopt;
    return *m_imagesDirectory + QLatin1Char('/') + *item.imageFile;
}

std::optional<QByteArray> ClipboardStore::imageData(const ClipItem& item) const {
    if (m_held && item.imageFile)
        if (auto held = m_held->get(*item.imageFile)) return held;
    const auto path = imageURL(item);
    if (!path) return std::nullopt;
    auto read = m_imageFiles.read(*path);
    if (!read) return std::nullopt;
    // Plain from an earlier run without protection: sealed now that there is a key.
    if (read->wasPlaintext && m_imageFiles.cipher()) (void)m_imageFiles.write(read->data, *path);
    return std::move(read->data);
}

ClipImageWriter ClipboardStore::imageWriter() const {
    return ClipImageWriter(m_imagesDirectory, m_imageFiles, m_held);
}

std::expected<QString, StorageError> ClipboardStore::storeImage(const QByteArray& png) const {
    return imageWriter().store(png);
}

void ClipboardStore::encryptLegacyImages() {
    if (!m_imageFiles.cipher() || !m_imagesDirectory) return;
    for (const ClipItem& entry : m_items) {
        const auto path = imageURL(entry);
        if (!path) continue;
        const auto content = ProtectedFile::inspect(*path);
        if (content && *content != ProtectedFile::Content::plain) continue;
        auto read = m_imageFiles.read(*path);
        if (!read || !read->wasPlaintext) continue;
        (void)m_imageFiles.write(read->data, *path);
    }
}

void ClipboardStore::deleteImage(const QString& name) const {
    if (m_held) m_held->remove(name);
    if (!m_imagesDirectory || !isBareName(name)) return;
    QFile::remove(*m_imagesDirectory + QLatin1Char('/') + name);
}

void ClipboardStore::dismissIssues() {
    if (m_issues.dismiss()) Q_EMIT issuesChanged();
}

void ClipboardStore::scheduleSave() {
    if (m_store) m_save.trigger();
}

void ClipboardStore::flush() {
    m_save.cancel();
    std::optional<QString> error;
    if (m_store) {
        Snapshot snapshot{std::vector<ClipItem>(m_items.begin(), m_items.end()),
                          std::vector<ClipCollection>(m_collections.begin(), m_collections.end())};
        if (auto saved = m_store->save(snapshot); !saved) {
            Log::error(Log::storage(),
                       QStringLiteral("Falha ao salvar o clipboard: %1").arg(saved.error().description()));
            error = Store::saveIssue(saved.error(), label(), m_issues.loadIssue());
        }
    }
    if (m_issues.setSaveError(std::move(error))) Q_EMIT issuesChanged();
}

}  // namespace velto
