#include "core/files/CaptureStore.h"

#include "core/files/FileLooks.h"
#include "core/logging/Log.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace velto {

namespace {

QString label() { return QString::fromLatin1(CaptureStore::kLabel); }

// Only spaces and tabs: a query ending in a line break keeps it.
QString trimmedQuery(const QString& query) {
    qsizetype start = 0, end = query.size();
    auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (start < end && blank(query[start])) ++start;
    while (end > start && blank(query[end - 1])) --end;
    return query.mid(start, end - start);
}

std::expected<void, QString> moveToTrash(const QString& path) {
    QFile file(path);
    if (file.moveToTrash()) return {};
    return std::unexpected(file.errorString());
}

}  // namespace

CaptureStore::CaptureStore(std::optional<QString> file, std::optional<DataCipher> cipher, const Clock& clock,
                           QObject* parent)
    : QObject(parent), m_trash(&moveToTrash) {
    if (file) {
        m_store.emplace(*file, std::move(cipher), clock);
        auto loaded = m_store->load();
        if (loaded.kind == Store::LoadResult::Kind::loaded && loaded.value)
            m_items = QList<CaptureItem>(loaded.value->items.begin(), loaded.value->items.end());
        m_issues.setLoadIssue(loaded.issue(label()));
    }
    pruneMissing();
}

CaptureStore::~CaptureStore() = default;

void CaptureStore::setLastSaveError(std::optional<QString> error) {
    if (m_issues.setSaveError(std::move(error))) Q_EMIT issuesChanged();
}

void CaptureStore::dismissIssues() {
    if (m_issues.dismiss()) Q_EMIT issuesChanged();
}

void CaptureStore::save() {
    if (!m_store) {
        setLastSaveError(std::nullopt);
        return;
    }
    auto saved = m_store->save(Snapshot{std::vector<CaptureItem>(m_items.begin(), m_items.end())});
    if (saved) {
        setLastSaveError(std::nullopt);
        return;
    }
    Log::error(Log::storage(), QStringLiteral("Falha ao salvar capturas: %1").arg(saved.error().description()));
    setLastSaveError(Store::saveIssue(saved.error(), label(), m_issues.loadIssue()));
}

void CaptureStore::add(CaptureItem item) {
    m_items.prepend(std::move(item));
    if (m_items.size() > limit) m_items.resize(limit);
    markChanged();
    save();
}

void CaptureStore::pruneMissing() {
    const qsizetype before = m_items.size();
    // As far as the file looks know: a capture on a share that stopped answering stays, and the
    // list never waits for it.
    FileLooks& looks = FileLooks::shared();
    m_items.removeIf([&](const CaptureItem& item) { return looks.look(item.path).gone(); });
    if (m_items.size() == before) return;
    markChanged();
    save();
}

void CaptureStore::setRecognizedText(const QString& text, const QUuid& id) {
    for (CaptureItem& item : m_items) {
        if (item.id != id) continue;
        if (item.recognizedText != text) {
            item.recognizedText = text;
            markChanged();
        }
        save();
        return;
    }
}

std::expected<void, QString> CaptureStore::remove(const QUuid& id, bool deleteFile) {
    const auto it = std::find_if(m_items.begin(), m_items.end(), [&](const CaptureItem& item) { return item.id == id; });
    if (it == m_items.end()) return {};
    if (deleteFile) {
        if (auto trashed = fileTrash()(it->path); !trashed) return trashed;
    }
    m_items.erase(it);
    markChanged();
    save();
    return {};
}

CaptureStore::Trash CaptureStore::fileTrash() const {
    return [trash = m_trash](const QString& path) -> std::expected<void, QString> {
        if (auto trashed = trash(path); !trashed && QFileInfo::exists(path)) return trashed;
        return {};
    };
}

QList<CaptureItem> CaptureStore::items(const QString& query) const {
    const QString q = trimmedQuery(query);
    if (q.isEmpty()) return m_items;
    QList<CaptureItem> out;
    for (const CaptureItem& item : m_items)
        if (item.recognizedText.value_or(QString()).contains(q, Qt::CaseInsensitive) ||
            item.fileName().contains(q, Qt::CaseInsensitive))
            out << item;
    return out;
}

}  // namespace velto
