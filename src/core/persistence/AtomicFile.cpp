#include "core/persistence/AtomicFile.h"

#include "core/logging/Log.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>

namespace velto {

FileError FileError::fromErrno(int code, const QString& path) {
    return {QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(code))), code};
}

std::expected<void, FileError> AtomicFile::makeFolder(const QString& path) {
    const QByteArray native = QFile::encodeName(QDir::cleanPath(path));
    // Walk the chain ourselves so that the first failure carries its real reason.
    QByteArray prefix;
    const QList<QByteArray> parts = native.split('/');
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i > 0) prefix += '/';
        prefix += parts[i];
        if (prefix.isEmpty() || prefix == "/") continue;
        struct stat st {};
        if (::stat(prefix.constData(), &st) == 0) {
            if (S_ISDIR(st.st_mode)) continue;
            return std::unexpected(FileError::fromErrno(ENOTDIR, QFile::decodeName(prefix)));
        }
        if (::mkdir(prefix.constData(), 0755) != 0 && errno != EEXIST)
            return std::unexpected(FileError::fromErrno(errno, QFile::decodeName(prefix)));
    }
    return {};
}

std::expected<void, FileError> AtomicFile::write(const QByteArray& bytes, const QString& path) {
    if (auto made = makeFolder(QFileInfo(path).absolutePath()); !made) return std::unexpected(made.error());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return std::unexpected(FileError{QStringLiteral("%1: %2").arg(path, file.errorString()), 0});
    if (file.write(bytes) != bytes.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return std::unexpected(FileError{QStringLiteral("%1: %2").arg(path, reason), 0});
    }
    if (!file.commit()) return std::unexpected(FileError{QStringLiteral("%1: %2").arg(path, file.errorString()), 0});
    return {};
}

std::optional<QString> AtomicFile::quarantine(const QString& path, const QDateTime& now) {
    const QFileInfo info(path);
    const QString base = info.completeBaseName();
    const QString ext = info.suffix();
    const qint64 seconds = now.toSecsSinceEpoch();
    const QString folder = info.absolutePath();
    const QByteArray from = QFile::encodeName(info.absoluteFilePath());
    int lastError = 0;
    for (int n = 1; n <= 100; ++n) {
        QString name = base + QStringLiteral(".corrupt-") + QString::number(seconds);
        if (n > 1) name += QLatin1Char('-') + QString::number(n);
        if (!ext.isEmpty()) name += QLatin1Char('.') + ext;
        const QString target = folder + QLatin1Char('/') + name;
        // No-replace rename: an earlier set-aside file of the same second is never overwritten.
        if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, QFile::encodeName(target).constData(),
                        RENAME_NOREPLACE) == 0)
            return target;
        lastError = errno;
        if (lastError != EEXIST) break;
    }
    Log::error(Log::storage(), QStringLiteral("Não foi possível isolar arquivo corrompido: %1")
                                   .arg(FileError::fromErrno(lastError, path).description));
    return std::nullopt;
}

}  // namespace velto
