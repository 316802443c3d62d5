#pragma once

#include "core/files/ShelfItem.h"
#include "core/persistence/DataCipher.h"
#include "core/persistence/JSONFileStore.h"
#include "core/persistence/StoreIssues.h"
#include "core/support/Revision.h"

#include <QList>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUuid>

#include <expected>
#include <functional>
#include <optional>

namespace velto {

class Clock;
class JobCenter;
class JobProgress;

// The shelf ("Mesa"): files, links and texts kept in the notch, newest first, in shelf.json
// (sealed when the store has a cipher), written whole and at once after every change.
//
// Besides files it only points to, the shelf keeps files of its own: files moved into the notch
// (they go back to their folder, or to Downloads, when their entry is removed) and copies made for
// it (they go to the Trash). They lie in the notch folder ("No Notch" in the home folder) or,
// without one, in "Copies/Mesa" inside the shelf folder. Nothing here ever replaces a file: every
// move and copy claims its name exclusively and takes the next free name when it is taken.
//
// A QObject whose change signals fire only when a value really changed (operations that edit the
// list in place always signal). Main thread only. The panel moves files in and back with the
// forms that take a JobCenter, so that a move across file systems never holds it, and so does the
// start-up's migration into the notch folder; the other calls do their file work synchronously.
//
// What the views ask of an entry's file (resolve(), returnFolder()) comes from the process's file
// looks, which never wait for a file: a file on a share whose server went away does not hold the
// panel. itemsChanged also fires when a look changes what those say.
class ShelfStore : public QObject {
    Q_OBJECT
public:
    using Snapshot = ShelfSnapshot;
    using Store = JSONFileStore<ShelfSnapshot>;
    // Discards a managed copy; the text of the failure otherwise.
    using Trash = std::function<std::expected<void, QString>(const QString& path)>;

    static constexpr const char* kLabel = "Mesa";
    // The jobs that move files in and back, in Activity and beside the collapsed notch.
    static constexpr const char* kMovingIn = "Movendo para o notch";
    static constexpr const char* kTakingOff = "Tirando da Mesa";
    static constexpr const char* kSource = "shelf";

    // Where each file of a job went, in the order given, or the file system's error: ECANCELED for
    // a file that the job's cancel left where it was.
    using Moves = QList<std::expected<QString, FileError>>;
    using MovesDone = std::function<void(const Moves& moves)>;
    // What the move job runs: moveInto's work, on the job's thread.
    using Mover = std::function<Moves(const QStringList& paths, const QString& folder, JobProgress& progress)>;
    // Where each file went, as soon as it did: its index in the paths given and the result.
    using MoveDone = std::function<void(qsizetype index, const std::expected<QString, FileError>& move)>;

    // Reads <directory>/shelf.json, then keeps one entry per file. Without a directory the shelf
    // lives in memory only and has no copies area. Creates no folder.
    ShelfStore(std::optional<QString> directory, std::optional<DataCipher> cipher, std::optional<QString> notchFolder,
               Clock& clock, QObject* parent = nullptr);
    ~ShelfStore() override;

    const QList<ShelfItem>& items() const { return m_items; }
    // Changes with every change of items(), before itemsChanged.
    quint64 revision() const { return m_revision.value(); }
    const std::optional<QString>& loadIssue() const { return m_issues.loadIssue(); }
    const std::optional<QString>& lastSaveError() const { return m_issues.lastSaveError(); }
    // How many moved files could not go back at the last removal that had such failures.
    const std::optional<int>& lastReturnFailure() const { return m_lastReturnFailure; }
    void dismissIssues();

    // The default moves the file to the desktop's Trash (the freedesktop Trash of its volume).
    void setTrash(Trash trash) { m_trash = std::move(trash); }
    // The default moves the files in this process (moveInto).
    void setMover(Mover mover) { m_mover = std::move(mover); }
    static std::expected<void, QString> moveToTrash(const QString& path);

    // Adds files by reference, each at the front, skipping a path already referenced (also one
    // given twice). Always writes.
    void addReferences(const QStringList& paths, const std::optional<QString>& group = std::nullopt);
    // Adds an entry for a copy the shelf owns (copyIn's step).
    void addCopy(const QString& path, const QString& originalName, const std::optional<QString>& group = std::nullopt);
    // Named by the host, or by the whole address when it has none.
    void addLink(const QUrl& url, const std::optional<QString>& group = std::nullopt);
    // Named by its first non-empty line, cut to 80 characters as the user sees them.
    void addText(const QString& text, const std::optional<QString>& group = std::nullopt);

    // Entries whose name or group contains the trimmed query (case-insensitive), in the group when
    // one is given; pinned ones first.
    QList<ShelfItem> items(const QString& query, const std::optional<QString>& group = std::nullopt) const;
    // The group names in use, each once, in plain character order.
    QStringList groups() const;
    void togglePin(const QUuid& id);
    // A group of spaces only, or none, clears the group. Always writes.
    void setGroup(const std::optional<QString>& group, const QSet<QUuid>& ids);

    // Takes entries off: a moved file goes back to its folder (the entry stays when it cannot,
    // counted in lastReturnFailure), a copy goes to the Trash (a failed trash is logged, the copy
    // stays on disk, the entry goes). A referenced file is never touched. Always writes.
    void remove(const QSet<QUuid>& ids);
    // The same, with the moved files going back as one job of `jobs` ("Cancelar" in Activity):
    // the other entries leave at once, each moved one when its file is back. A failure keeps the
    // entry and counts in lastReturnFailure; a cancel keeps the entries not yet back, their files
    // whole where they were. An entry already on its way back is not sent twice (neither form).
    void remove(const QSet<QUuid>& ids, JobCenter& jobs);
    // Keeps one entry per path: a moved entry before a copy before a reference, the first of
    // equals, each in its place. Writes when it dropped something; returns how many.
    int removeDuplicateFiles();
    // Drops copies and moved files whose file is gone (references stay).
    void forgetMissingFiles();
    // Removes unpinned entries added before now minus `days` days, except moved files. Returns how
    // many; days below 1 remove nothing.
    int autoClean(int days, const QDateTime& now);
    // Where the entry's file is now: its path unless the file looks found nothing there; none for
    // a link, a text, or a file that is gone (a renamed referenced file is not followed). A file
    // not answered yet, or whose mount does not answer, keeps its path. Never waits.
    std::optional<QString> resolve(const ShelfItem& item) const;
    // Whether the entry's file lies on a mount that did not answer.
    bool isUnanswered(const ShelfItem& item) const;

    // The notch folder and the copies area.
    const std::optional<QString>& copiesDirectory() const { return m_copiesDirectory; }
    const std::optional<QString>& notchFolder() const { return m_notchFolder; }
    // Where moveIn and copyIn put files: the notch folder, else "Mesa" in the copies area.
    std::optional<QString> mesaDirectory() const;

    // Moves a file into the notch under a free name and adds it as `moved`, remembering its folder.
    // Returns where it went; the file system's error otherwise (ENOENT without a place to go), and
    // then nothing changed.
    std::expected<QString, FileError> moveIn(const QString& path, const std::optional<QString>& group = std::nullopt);
    // Moves files into the notch as one job of `jobs`, one after the other, off the main thread.
    // When the job ends, on the main thread, each file that went in is added as moveIn adds it,
    // in the order given, and then `done` gets every file's result. The feed hears only of a
    // cancel: the caller reports failures. Without a place in the notch every file fails with
    // ENOENT at once, and no job starts.
    void moveIn(const QStringList& paths, JobCenter& jobs, MovesDone done);
    // The file work of that job, on any thread: each file into `folder` (made when missing) under a
    // free name. The cancel request is looked at before each file and inside a copy across file
    // systems (the hidden copy goes, the source stays whole). `each` hears of every file as it ends.
    static Moves moveInto(const QStringList& paths, const QString& folder, JobProgress& progress,
                          const MoveDone& each = {});
    // Copies a file into the notch under a free name and adds it as `copy`.
    std::expected<QString, FileError> copyIn(const QString& path);
    // Adds job outputs that lie in the notch, exist and are not on the shelf yet, as moved files
    // without an original folder. Writes only when it added something.
    void adoptOutputs(const QStringList& paths);
    // Moves the copies area's files into the notch folder as one job of `jobs` and removes the
    // folders it empties. When the job ends, on the main thread, each entry whose file went follows
    // it and files no entry knew are adopted as moved files; then `done` gets how many files moved.
    // A file the job's cancel or a failure left behind stays where it was with its entry (the next
    // start tries again). While it runs, the entries it moves are neither taken off nor forgotten.
    // Without both folders, or with nothing to move, `done` gets 0 at once and no job starts.
    using MigrationDone = std::function<void(int moved)>;
    void migrateIntoNotchFolder(JobCenter& jobs, MigrationDone done);
    // Whether the path lies inside the notch folder or the copies area (not the folder itself).
    bool isInNotch(const QString& path) const;
    // Where a moved file of the entry goes back: its original folder unless the file looks found
    // something else there, else Downloads. Never waits.
    QString returnFolder(const ShelfItem& item) const;
    // A fresh per-file folder name in the copies area; creates nothing.
    std::optional<QString> newCopyFolder() const;

    // The user's Downloads folder (the desktop's, else ~/Downloads); made when a file goes there.
    static QString downloadsFolder();

Q_SIGNALS:
    void itemsChanged();
    void loadIssueChanged();
    void lastSaveErrorChanged();
    void lastReturnFailureChanged();

private:
    void insertFront(ShelfItem item);
    void setItems(QList<ShelfItem> items);
    void setLastSaveError(std::optional<QString> error);
    void setLastReturnFailure(std::optional<int> count);
    void save();
    // The steps of removal.
    bool returnMovedFile(const ShelfItem& item);
    // The entries whose return job ended: those whose file is back (or gone) leave.
    void finishReturns(const QList<QUuid>& ids, const Moves& returns);
    // The end of the migration job: `files` are where the entries' files went, `strays` where the
    // files no entry knew went. Returns how many moved.
    int finishMigration(const QList<QUuid>& ids, const Moves& files, const QStringList& strayPaths,
                        const Moves& strays);
    void insertMoved(const QString& source, const QString& target, const std::optional<QString>& group);
    void deleteManagedCopy(const ShelfItem& item);
    void removeEmptyCopyFolder(const ShelfItem& item);

    // itemsChanged when the file looks learnt something new of an entry's file.
    void filesLooked();

    Clock& m_clock;
    std::optional<Store> m_store;
    std::optional<QString> m_copiesDirectory;
    std::optional<QString> m_notchFolder;
    Trash m_trash;
    Mover m_mover;
    // What the file looks said of each entry's file when the views last heard of it.
    QHash<QString, int> m_looked;
    void markChanged() {
        m_revision.bump();
        Q_EMIT itemsChanged();
    }
    QList<ShelfItem> m_items;
    Revision m_revision;
    StoreIssues m_issues;
    std::optional<int> m_lastReturnFailure;
    // Entries whose moved file a job is taking back.
    QSet<QUuid> m_returning;
    // Entries whose file the migration job is moving into the notch folder.
    QSet<QUuid> m_migrating;
};

}  // namespace velto
