#pragma once

// Every studio project of the user, most recently added first, kept in studio.json (sealed when
// the container hands it the data cipher). Main thread; the list in memory changes at once, the
// file is written by the store's own writer thread.
//
//   StudioStore studio(services.location(StoreFile::studio), services.cipherFor(StoreFile::studio), clock);
//   studio.save(project);                         // new id: first; known id: replaced in place
//   if (auto p = studio.project(moviePath)) ...   // by the exact path text
//   studio.pruneMissing();                        // drops projects whose video is gone
//   studio.flush();                               // at quit: every save is on disk
//
// Contract:
// - Loading reads the file once and neither prunes nor writes (the file layer seals a plain file
//   when a cipher is set). A file that cannot be used leaves the list empty.
// - Every save writes the whole list at once, off the main thread (a list of long recordings takes
//   seconds to encode, seal and write): one writer, in order, and a save that comes while one is
//   written replaces any list still waiting, so only the latest is written next. The encoded text
//   of each unchanged project is kept between saves, so a write encodes only what changed.
//   flush() and the destructor wait until the latest list is on disk.
// - Nothing is lost without a word: a file that could not be read (set aside, or sealed under a
//   key this run lacks, which is never written over) shows as loadIssue(), a failed write as
//   lastSaveError() (once the write's outcome is back on the main thread, at the latest on
//   flush()), both labelled "Estúdio" and logged, until dismissIssues(). The list in memory keeps
//   every change; the next save tries again.
// - A number that is not finite is kept and written as 0 (and logged), so that one bad value
//   cannot stop every later save.
// - projectsChanged() and issuesChanged() fire only when what they name really changed.

#include "core/persistence/JSONFileStore.h"
#include "core/persistence/StoreIssues.h"
#include "core/studio/StudioProject.h"
#include "core/support/Clock.h"

#include <QList>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace velto {

class StudioStore : public QObject {
    Q_OBJECT

public:
    using Store = JSONFileStore<std::vector<StudioProject>>;
    // How the store's problems are labelled where the user sees them.
    static inline const QString kLabel = QStringLiteral("Estúdio");

    // Loads the file at `storeURL` at once; without one the store lives in memory and never
    // touches the disk.
    StudioStore(std::optional<QString> storeURL, std::optional<DataCipher> cipher, const Clock& clock,
                QObject* parent = nullptr);
    ~StudioStore() override;

    const QList<StudioProject>& projects() const { return m_projects; }

    // The first project whose video path is `videoPath`, text for text (no normalisation of case,
    // links or trailing separators).
    std::optional<StudioProject> project(const QString& videoPath) const;

    // Replaces the first project with the same id where it stands, or puts the project first;
    // then writes the file. A number that is not finite is kept and written as 0.
    void save(const StudioProject& project);

    // Removes the projects whose video file no longer exists, and writes the file when any went.
    void pruneMissing();

    // Waits until the latest list is written, then reports the outcomes of the writes done since
    // the last report (logged; a failure as lastSaveError()).
    void flush();

    const std::optional<QString>& loadIssue() const { return m_issues.loadIssue(); }
    const std::optional<QString>& lastSaveError() const { return m_issues.lastSaveError(); }
    // Hides both until the next problem; a locked file stays untouched all the same.
    void dismissIssues();

Q_SIGNALS:
    void projectsChanged();
    void issuesChanged();

private:
    class Writer;

    void setProjects(QList<StudioProject> projects);
    void write();
    // Takes the outcomes the writer has finished; `signal` false only while the store goes away.
    void report(bool signal);
    void setLastSaveError(std::optional<QString> error);

    std::optional<Store> m_store;
    // Declared after the file it writes, so that it stops first.
    std::unique_ptr<Writer> m_writer;
    QList<StudioProject> m_projects;
    StoreIssues m_issues;
};

}  // namespace velto
