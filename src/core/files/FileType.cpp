#include "core/files/FileType.h"

#include "core/persistence/OpenedFile.h"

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

}  // namespace

QMimeType fileType(const QString& path, QMimeDatabase::MatchMode mode) {
    const QMimeDatabase database;
    if (mode == QMimeDatabase::MatchExtension) return database.mimeTypeForFile(path, QMimeDatabase::MatchExtension);
    if (const auto kind = OpenedFile::notRegularAt(path)) return database.mimeTypeForName(inodeType(*kind));
    const auto file = OpenedFile::open(path);
    if (mode == QMimeDatabase::MatchContent)
        return file ? database.mimeTypeForData(file->head(kSniffedBytes)) : database.mimeTypeForName(inodeType(FileKind::other));
    if (!file) return database.mimeTypeForFile(path, QMimeDatabase::MatchExtension);
    return fileType(path, *file);
}

QMimeType fileType(const QString& name, const OpenedFile& file) {
    return QMimeDatabase().mimeTypeForFileNameAndData(name, file.head(kSniffedBytes));
}

}  // namespace velto
