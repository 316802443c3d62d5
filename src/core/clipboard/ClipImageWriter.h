#pragma once

#include "core/persistence/ProtectedFile.h"
#include "core/persistence/StorageError.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <expected>
#include <memory>
#include <mutex>
#include <optional>

namespace velto {

// The PNG bytes of image entries held in memory instead of files, while the history itself cannot
// be written (locked sealed data, or a refused file left in place): a file written then would be
// named by no saved entry. Shared between the store and its writers; any thread.
class HeldClipImages {
public:
    void put(const QString& name, QByteArray bytes);
    std::optional<QByteArray> get(const QString& name) const;
    void remove(const QString& name);
    qsizetype count() const;

private:
    mutable std::mutex m_mutex;
    QHash<QString, QByteArray> m_images;
};

// Writes new image files into the history's images folder, sealed when the cipher is set. A plain
// value that may be copied to another thread: it only ever creates new files.
class ClipImageWriter {
public:
    ClipImageWriter(std::optional<QString> directory, ProtectedFile files, std::shared_ptr<HeldClipImages> held)
        : m_directory(std::move(directory)), m_files(std::move(files)), m_held(std::move(held)) {}

    // Writes the bytes under a fresh "<UUID>.png" and returns that name; the write's error
    // otherwise, ENOENT without an images folder. While the history cannot be written the bytes
    // are held in memory under the name instead, and no file is made.
    std::expected<QString, StorageError> store(const QByteArray& png) const;

    const std::optional<QString>& directory() const { return m_directory; }

private:
    std::optional<QString> m_directory;
    ProtectedFile m_files;
    std::shared_ptr<HeldClipImages> m_held;  // set while the history cannot be written
};

}  // namespace velto
