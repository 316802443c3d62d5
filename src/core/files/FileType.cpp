#include "core/files/FileType.h"

#include "core/persistence/OpenedFile.h"

#include <QBuffer>

#include <functional>
#include <optional>

namespace velto {

namespace {

// What QMimeDatabase reads of a file to match its content.
constexpr qint64 kSniffedBytes = 16 * 1024;

QString inodeType(FileKind kind) {
    switch (kind) {
    case FileKind::folder: return QStringLiteral("inode/directory");
    case FileKind::pipe: return QStringLiteral("inode/fifo");
    case FileKind::socket: return QStringLiteral("inode/socket");
    case FileKind::characterDevice: return QStringLiteral("inode/chardevice");
    case FileKind::blockDevice: return QStringLiteral("inode/blockdevice");
    case FileKind::other: break;
    }
    return QStringLiteral("application/octet-stream");
}

// A file's first bytes, read only when QMimeDatabase opens the device: a name that tells the type
// alone leaves the file unread, as Qt's own typing of a path does. Failing to read them fails the
// open, and Qt then types by the name.
class HeadOnDemand final : public QBuffer {
public:
    explicit HeadOnDemand(std::function<std::optional<QByteArray>()> read) : m_read(std::move(read)) {}

    bool open(OpenMode mode) override {
        const std::optional<QByteArray> head = m_read();
        if (!head) return false;
        setData(*head);
        return QBuffer::open(mode);
    }

private:
    std::function<std::optional<QByteArray>()> m_read;
};

}  // namespace

QMimeType fileType(const QString& path, QMimeDatabase::MatchMode mode) {
    const QMimeDatabase database;
    if (mode == QMimeDatabase::MatchExtension) return database.mimeTypeForFile(path, QMimeDatabase::MatchExtension);
    if (const auto kind = OpenedFile::notRegularAt(path)) return database.mimeTypeForName(inodeType(*kind));
    if (mode == QMimeDatabase::MatchContent) {
        const auto file = OpenedFile::open(path);
        return file ? database.mimeTypeForData(file->head(kSniffedBytes)) : database.mimeTypeForName(inodeType(FileKind::other));
    }
    HeadOnDemand head([&path]() -> std::optional<QByteArray> {
        const auto file = OpenedFile::open(path);
        if (!file) return std::nullopt;
        return file->head(kSniffedBytes);
    });
    return database.mimeTypeForFileNameAndData(path, &head);
}

QMimeType fileType(const QString& name, const OpenedFile& file) {
    HeadOnDemand head([&file]() -> std::optional<QByteArray> { return file.head(kSniffedBytes); });
    return QMimeDatabase().mimeTypeForFileNameAndData(name, &head);
}

}  // namespace velto
