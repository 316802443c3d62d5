#pragma once

#include "core/files/CaptureItem.h"
#include "core/persistence/DataCipher.h"
#include "core/persistence/JSONFileStore.h"
#include "core/persistence/StoreIssues.h"
#include "core/support/Revision.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>

#include <expected>
#include <functional>
#include <optional>

namespace velto {

class Clock;

// The screenshots and recordings the program made, newest first, kept in captures.json (sealed
// when the store has a cipher) and written whole at once after every change. Only references:
// the files live in the captures folder and are touched only by remove(…, deleteFile = true).
//
// A QObject whose change signals fire only when a value really changed. Main thread only.
class CaptureStore : public QObject {
    Q_OBJECT
public:
    using Snapshot = CaptureSnapshot;
    using Store = JSONFileStore<CaptureSnapshot>;
    // Moves a capture file to the Trash; the text of the failure otherwise.
    using Trash = std::function<std::expected<void, QString>(const QString& path)>;

    static constexpr const char* kLabel = "Capturas";
    static constexpr int limit = 60;

    // Reads the file when one is given (else the list lives in memory only), then forgets
    // entries whose file is gone.
    CaptureStore(std::optional<QString> file, std::optional<DataCipher> cipher, const Clock& clock,
                 QObject* parent = nullptr);
    ~CaptureStore() override;

    const QList<CaptureItem>& items() const { return m_items; }
    // Changes with every change of items(), before itemsChanged.
    quint64 revision() const { return m_revision.value(); }
    const std::optional<QString>& loadIssue() const { return m_issues.loadIssue(); }
    const std::optional<QString>& lastSaveError() const { return m_issues.lastSaveError(); }
    void dismissIssues();

    // The default moves the file to the desktop's Trash.
    void setTrash(Trash trash) { m_trash = std::move(trash); }

    // At the front, keeping the newest `limit` entries (the files of those that fall off stay).
    void add(CaptureItem item);
    // Drops entries whose path names nothing on disk, as far as the process's file looks know (never
    // waiting for a file); writes only when one was dropped.
    void pruneMissing();
    // Nothing happens for an id that is not in the list.
    void setRecognizedText(const QString& text, const QUuid& id);
    // Drops the entry; with deleteFile its file goes to the Trash first. When the trash fails and
    // the file is still there, the entry stays and the reason comes back; a file already gone
    // leaves quietly.
    std::expected<void, QString> remove(const QUuid& id, bool deleteFile);
    // The Trash remove() uses, to be called on any thread (a capture may lie on a share that
    // stopped answering): a file already gone passes. Holds nothing of the store.
    Trash fileTrash() const;
    // Entries whose recognised text or file name contains the query trimmed of spaces and tabs
    // (case-insensitive, accents significant), in list order; all for an empty query.
    QList<CaptureItem> items(const QString& query) const;

Q_SIGNALS:
    void itemsChanged();
    // loadIssue or lastSaveError changed.
    void issuesChanged();

private:
    void setLastSaveError(std::optional<QString> error);
    void save();

    std::optional<Store> m_store;
    Trash m_trash;
    void markChanged() {
        m_revision.bump();
        Q_EMIT itemsChanged();
    }
    QList<CaptureItem> m_items;
    Revision m_revision;
    StoreIssues m_issues;
};

}  // namespace velto
