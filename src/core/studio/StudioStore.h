#pragma once

// Every studio project of the user, most recently added first, kept in studio.json (sealed when
// the container hands it the data cipher). Main thread; every call reads or writes the file
// before it returns.
//
//   StudioStore studio(services.location(StoreFile::studio), services.cipherFor(StoreFile::studio), clock);
//   studio.save(project);                         // new id: first; known id: replaced in place
//   if (auto p = studio.project(moviePath)) ...   // by the exact path text
//   studio.pruneMissing();                        // drops projects whose video is gone
//
// Contract:
// - Loading reads the file once and neither prunes nor writes (the file layer seals a plain file
//   when a cipher is set). A file that cannot be used leaves the list empty.
// - Every save writes the whole list at once; the encoded text of each unchanged project is kept
//   between saves, so a save encodes only what changed.
// - Nothing is lost without a word: a file that could not be read (set aside, or sealed under a
//   key this run lacks, which is never written over) shows as loadIssue(), a failed write as
//   lastSaveError(), both labelled "Estúdio" and logged, until dismissIssues(). The list in
//   memory keeps every change; the next save tries again.
// - A number that is not finite is kept and written as 0 (and logged), so that one bad value
//   cannot stop every later save.
// - projectsChanged() and issuesChanged() fire only when what they name really changed.

#include "core/persistence/JSONFileStore.h"
#include "core/studio/StudioProject.h"
#include "core/support/Clock.h"

#include <QList>
#include <QObject>
#include <QString>

#include <optional>
#include <string>
#include <unordered_map>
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

    const std::optional<QString>& loadIssue() const { return m_loadIssue; }
    const std::optional<QString>& lastSaveError() const { return m_lastSaveError; }
    // Hides both until the next problem; a locked file stays untouched all the same.
    void dismissIssues();

Q_SIGNALS:
    void projectsChanged();
    void issuesChanged();

private:
    // The encoded text of a project as last written, kept while the project is unchanged.
    struct Encoded {
        StudioProject project;
        std::string text;
    };
    struct IdHash {
        size_t operator()(const QUuid& id) const noexcept { return qHash(id); }
    };
    // Node-based: the texts stay where they are while the list's text is joined.
    using EncodedCache = std::unordered_map<QUuid, Encoded, IdHash>;

    void setProjects(QList<StudioProject> projects);
    void write();
    void setLastSaveError(std::optional<QString> error);

    std::optional<Store> m_store;
    QList<StudioProject> m_projects;
    EncodedCache m_encoded;
    std::optional<QString> m_loadIssue;
    std::optional<QString> m_lastSaveError;
};

}  // namespace velto
