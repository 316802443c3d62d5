#include "core/files/WorkFolder.h"

#include "core/persistence/FileTree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <array>
#include <utility>
#include <vector>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velto {

QString WorkFolder::prefix(Kind kind) {
    switch (kind) {
    case Kind::extract: return QStringLiteral("VeltoDeck-extract-");
    case Kind::zip: return QStringLiteral("VeltoDeck-zip-");
    case Kind::pdf: return QStringLiteral("VeltoDeck-pdf-");
    }
    return {};
}

QString systemTemporaryFolder() {
    // Qt answers nothing for a TMPDIR that does not exist.
    const QString path = QDir::tempPath();
    return path.isEmpty() || !QFileInfo(path).isDir() ? QStringLiteral("/tmp") : path;
}

namespace {

// The system's temporary folder. Qt answers nothing for a TMPDIR that does not exist (yet); that
// folder is then made below, never replaced by the file-system root.
QString temporaryBase() {
    const QString path = QDir::tempPath();
    if (!path.isEmpty()) return path;
    const QString variable = qEnvironmentVariable("TMPDIR");
    return QDir::cleanPath(variable.isEmpty() ? QStringLiteral("/tmp") : variable);
}

}  // namespace

std::expected<WorkFolder, FileError> WorkFolder::create(Kind kind) {
    const QString base = temporaryBase();
    if (auto made = AtomicFile::makeFolder(base); !made) return std::unexpected(made.error());
    const QString path = base + QLatin1Char('/') + prefix(kind) + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    // mkdir fails on anything already at the name, so the folder is always our own new one.
    if (::mkdir(QFile::encodeName(path).constData(), 0700) != 0)
        return std::unexpected(FileError::fromErrno(errno, path));
    const int lock = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (lock >= 0) ::flock(lock, LOCK_SH);
    return WorkFolder(path, lock);
}

WorkFolder::WorkFolder(WorkFolder&& other) noexcept
    : m_path(std::exchange(other.m_path, QString())), m_lock(std::exchange(other.m_lock, -1)) {}

WorkFolder& WorkFolder::operator=(WorkFolder&& other) noexcept {
    if (this != &other) {
        release();
        m_path = std::exchange(other.m_path, QString());
        m_lock = std::exchange(other.m_lock, -1);
    }
    return *this;
}

WorkFolder::~WorkFolder() { release(); }

void WorkFolder::release() {
    // Removed while still locked, so a purge running meanwhile does not race the removal.
    if (!m_path.isEmpty()) (void)filetree::remove(m_path);
    if (m_lock >= 0) ::close(m_lock);
    m_lock = -1;
}

void WorkFolder::purgeLeftovers(const QString& temporaryDirectory) {
    const QString base = temporaryDirectory.isEmpty() ? temporaryBase() : temporaryDirectory;
    const int fd = ::open(QFile::encodeName(base).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    const std::array<QByteArray, 3> prefixes{prefix(Kind::extract).toUtf8(), prefix(Kind::zip).toUtf8(),
                                             prefix(Kind::pdf).toUtf8()};
    const int listFd = ::dup(fd);
    DIR* dir = listFd >= 0 ? ::fdopendir(listFd) : nullptr;
    if (!dir) {
        if (listFd >= 0) ::close(listFd);
        ::close(fd);
        return;
    }
    std::vector<QByteArray> names;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        for (const auto& p : prefixes)
            if (name.startsWith(p)) names.push_back(name);
    }
    ::closedir(dir);
    for (const auto& name : names) {
        struct stat st {};
        // Another user's folder in a shared /tmp, or a link planted under our prefix, stays.
        if (::fstatat(fd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) continue;
        // A folder whose operation still runs holds its lock.
        const int folder = ::openat(fd, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (folder < 0) continue;
        const bool inUse = ::flock(folder, LOCK_EX | LOCK_NB) != 0;
        if (!inUse) filetree::removeEntry(fd, name.constData());
        ::close(folder);
    }
    ::close(fd);
}

}  // namespace velto
