#include "core/files/CapturesFolder.h"

#include "core/files/FileFailure.h"
#include "core/logging/Log.h"
#include "core/persistence/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace velto::CapturesFolder {

namespace {

const QString kOthersWrite = QStringLiteral("outros usuários podem gravar nela");
const QString kOthersMake = QStringLiteral("outros usuários podem criá-la antes");
const QString kOthersRename = QStringLiteral("outros usuários podem trocá-la de lugar");
const QString kNotMine = QStringLiteral("ela pertence a outro usuário");
const QString kNotFolder = QStringLiteral("não é uma pasta");

// A group named as the user, with no members listed: on Debian every user's own group.
bool privateGroup(gid_t gid) {
    std::vector<char> buffer(16384);
    passwd user{};
    passwd* foundUser = nullptr;
    if (getpwuid_r(geteuid(), &user, buffer.data(), buffer.size() / 2, &foundUser) != 0 || !foundUser) return false;
    if (user.pw_gid != gid) return false;
    group g{};
    group* foundGroup = nullptr;
    char* groupBuffer = buffer.data() + buffer.size() / 2;
    if (getgrgid_r(gid, &g, groupBuffer, buffer.size() / 2, &foundGroup) != 0 || !foundGroup) return false;
    if (std::strcmp(g.gr_name, user.pw_name) != 0) return false;
    for (char** member = g.gr_mem; member && *member; ++member)
        if (std::strcmp(*member, user.pw_name) != 0) return false;
    return true;
}

bool mine(uid_t owner) { return owner == geteuid() || owner == 0; }

// One link of the chain from the root down to the folder.
struct Link {
    struct stat st {};
};

// Whether another user may write in `folder`, given the chain above it: through the others'
// bits, or the group's when the group is not the user's own; and only when that same class can
// enter every folder above it.
bool othersWrite(const std::vector<Link>& above, const struct stat& folder) {
    const auto reach = [&](mode_t otherBit, mode_t groupBit, bool byGroup) {
        for (const Link& link : above) {
            const bool sameGroup = byGroup && link.st.st_gid == folder.st_gid;
            if (!(link.st.st_mode & (sameGroup ? groupBit : otherBit))) return false;
        }
        return true;
    };
    if ((folder.st_mode & S_IWOTH) && (folder.st_mode & S_IXOTH) && reach(S_IXOTH, S_IXOTH, false)) return true;
    if ((folder.st_mode & S_IWGRP) && (folder.st_mode & S_IXGRP) && !privateGroup(folder.st_gid) &&
        reach(S_IXOTH, S_IXGRP, true))
        return true;
    return false;
}

}  // namespace

std::optional<QString> refusal(const QString& path) {
    if (path.isEmpty()) return std::nullopt;
    // The part that exists, with its links resolved; what is missing below it is made by us.
    QString existing = QDir::cleanPath(QDir(path).absolutePath());
    bool missing = false;
    while (!QFileInfo::exists(existing) && existing != QLatin1String("/")) {
        existing = QFileInfo(existing).absolutePath();
        missing = true;
    }
    const QString real = QFileInfo(existing).canonicalFilePath();
    if (real.isEmpty()) return kNotFolder;

    std::vector<Link> chain;
    QString walked;
    const QStringList parts = real.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (qsizetype i = -1; i < parts.size(); ++i) {
        walked = i < 0 ? QStringLiteral("/") : (walked == QLatin1String("/") ? QString() : walked) + QLatin1Char('/') + parts[i];
        Link link;
        if (::stat(QFile::encodeName(walked).constData(), &link.st) != 0) return kNotFolder;
        chain.push_back(link);
    }
    const struct stat& last = chain.back().st;
    if (!S_ISDIR(last.st_mode)) return kNotFolder;
    if (!mine(last.st_uid)) return missing ? kOthersMake : kNotMine;
    std::vector<Link> above(chain.begin(), chain.end() - 1);
    if (othersWrite(above, last)) return missing ? kOthersMake : kOthersWrite;
    // A parent others may write without the sticky bit lets them rename the folder away.
    for (size_t i = 0; i + 1 < chain.size(); ++i) {
        const struct stat& parent = chain[i].st;
        if (parent.st_mode & S_ISVTX) continue;
        if (othersWrite(std::vector<Link>(chain.begin(), chain.begin() + qsizetype(i)), parent)) return kOthersRename;
    }
    return std::nullopt;
}

QString defaultPath() {
    QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (pictures.isEmpty()) pictures = QDir::homePath() + QStringLiteral("/Pictures");
    return pictures + QStringLiteral("/Velto Deck");
}

QString resolve(const QString& chosen) { return chosen.isEmpty() ? defaultPath() : chosen; }

QString refusalText(const QString& path, const QString& reason) {
    return QStringLiteral("A pasta das capturas “") + path + QStringLiteral("” foi recusada: ") + reason +
           QLatin1Char('.');
}

QString notMadeText(const QString& path, const QString& reason) {
    return QStringLiteral("Não foi possível criar a pasta das capturas “") + path + QStringLiteral("”: ") + reason +
           QLatin1Char('.');
}

std::expected<void, QString> prepare(const QString& path) {
    if (const auto refused = refusal(path)) return std::unexpected(refusalText(path, *refused));
    const QString folder = QDir::cleanPath(QDir(path).absolutePath());
    if (QFileInfo(folder).isDir()) return {};
    // The system's words go to the log; the text says why in ours.
    const auto notMade = [&path](const FileError& error) {
        Log::error(Log::app(), QStringLiteral("Pasta das capturas não criada: %1").arg(error.description));
        return std::unexpected(notMadeText(
            path, FileFailure::writeReason(error.code).value_or(QStringLiteral("o sistema recusou a pasta"))));
    };
    const QString parent = QFileInfo(folder).absolutePath();
    // As QDir::mkpath makes them, with the system's reason when it cannot.
    if (auto made = AtomicFile::makeFolder(parent, 0777); !made) return notMade(made.error());
    // Only this user reads what lands here; a folder made meanwhile keeps its own mode.
    if (::mkdir(QFile::encodeName(folder).constData(), 0700) != 0 && errno != EEXIST)
        return notMade(FileError::fromErrno(errno, folder));
    if (!QFileInfo(folder).isDir()) return notMade(FileError::fromErrno(ENOTDIR, folder));
    return {};
}

}  // namespace velto::CapturesFolder
