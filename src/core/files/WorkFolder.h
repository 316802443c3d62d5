#pragma once

#include "core/persistence/AtomicFile.h"

#include <QString>

#include <expected>

namespace velto {

// The system's temporary folder: TMPDIR when it names a folder, else /tmp. Never empty, so a
// TMPDIR naming nothing never puts a folder at the root of the file system.
QString systemTemporaryFolder();

// A private scratch folder of one file operation ("VeltoDeck-<kind>-<UUID>" in the system's
// temporary directory, which honours TMPDIR), removed with everything in it when the object goes,
// whatever the outcome. Links inside are removed as links, never followed. While it lives it holds
// a shared lock on the folder, so that another process's purge of leftovers leaves it alone.
class WorkFolder {
public:
    enum class Kind { extract, zip, pdf };

    // Creates the folder with mode 0700; fails with the file system's error.
    static std::expected<WorkFolder, FileError> create(Kind kind);

    WorkFolder(WorkFolder&& other) noexcept;
    WorkFolder& operator=(WorkFolder&& other) noexcept;
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;
    ~WorkFolder();

    const QString& path() const { return m_path; }
    QString file(const QString& name) const { return m_path + QLatin1Char('/') + name; }

    // The name prefix of a kind: "VeltoDeck-extract-", "VeltoDeck-zip-", "VeltoDeck-pdf-".
    static QString prefix(Kind kind);

    // Removes the work folders a crashed run left in `temporaryDirectory` (the system's when
    // empty): only real folders of this user with one of the three prefixes that no running
    // operation holds (a self-check or another instance may be working in one); never follows a
    // link.
    static void purgeLeftovers(const QString& temporaryDirectory = {});

private:
    WorkFolder(QString path, int lock) : m_path(std::move(path)), m_lock(lock) {}
    void release();
    QString m_path;
    int m_lock = -1;  // the folder opened and share-locked for its lifetime
};

}  // namespace velto
