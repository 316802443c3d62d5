#include "core/files/FileNaming.h"
#include "core/files/OutputFile.h"
#include "core/files/WorkFolder.h"
#include "core/logging/Log.h"
#include "core/persistence/FileTree.h"
#include "system/fileprocessing/ArchiveLibrary.h"
#include "system/fileprocessing/ArchiveProcessor.h"
#include "system/process/ToolProcess.h"
#include "system/storage/StorageInspector.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fts.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velto::ArchiveProcessor {

namespace {

// Links followed in one chain before it counts as a loop (the kernel's own limit).
constexpr int kMaxLinkDepth = 40;

std::optional<QByteArray> readLink(const QByteArray& path) {
    QByteArray target(PATH_MAX, Qt::Uninitialized);
    const ssize_t n = ::readlink(path.constData(), target.data(), size_t(target.size()));
    if (n < 0 || n >= target.size()) return std::nullopt;
    target.truncate(n);
    return target;
}

// Follows `target` from the folder `at` (components below `root`) through the links inside,
// leaving in `at` where it lands; false as soon as it leaves `root`. An absolute target leaves it,
// since it would no longer point into the result once that is moved out.
bool resolveInside(const QByteArray& root, QList<QByteArray>& at, const QByteArray& target, int depth) {
    if (target.startsWith('/') || depth > kMaxLinkDepth) return false;
    for (const QByteArray& part : target.split('/')) {
        if (part.isEmpty() || part == ".") continue;
        if (part == "..") {
            if (at.isEmpty()) return false;
            at.removeLast();
            continue;
        }
        at.push_back(part);
        const QByteArray full = root + '/' + at.join('/');
        struct stat st {};
        // A missing name is taken as it reads; only links change the way.
        if (::lstat(full.constData(), &st) != 0 || !S_ISLNK(st.st_mode)) continue;
        const auto next = readLink(full);
        at.removeLast();
        if (!next || !resolveInside(root, at, *next, depth + 1)) return false;
    }
    return true;
}

// The sum of the declared sizes; none when it overflows or a size is negative (both count as over
// any limit).
std::optional<std::int64_t> declaredTotal(const QList<ArchiveEntry>& entries) {
    std::int64_t total = 0;
    for (const ArchiveEntry& entry : entries)
        if (entry.size < 0 || __builtin_add_overflow(total, entry.size, &total)) return std::nullopt;
    return total;
}

QStringList topLevel(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
}

std::optional<QString> realPath(const QString& path) {
    char* resolved = ::realpath(QFile::encodeName(path).constData(), nullptr);
    if (!resolved) return std::nullopt;
    const QString result = QFile::decodeName(resolved);
    std::free(resolved);
    return result;
}

}  // namespace

std::expected<void, ArchiveError> removeEscapingLinks(const QString& folder) {
    QByteArray root = QFile::encodeName(folder);
    while (root.size() > 1 && root.endsWith('/')) root.chop(1);
    char* roots[] = {root.data(), nullptr};
    FTS* walk = ::fts_open(roots, FTS_PHYSICAL | FTS_NOCHDIR, nullptr);
    if (!walk) return {};
    // Every link is judged before any goes, so that one reaching out through another is judged
    // with the other still in place.
    QList<QByteArray> escaping;
    while (FTSENT* entry = ::fts_read(walk)) {
        if (entry->fts_info != FTS_SL && entry->fts_info != FTS_SLNONE) continue;
        const QByteArray path(entry->fts_path, entry->fts_pathlen);
        // The folder itself as a link points somewhere other than itself.
        bool inside = false;
        if (entry->fts_level > 0) {
            QList<QByteArray> at = path.mid(root.size() + 1).split('/');
            at.removeLast();
            const auto target = readLink(path);
            inside = target && resolveInside(root, at, *target, 0);
        }
        if (!inside) escaping.push_back(path);
    }
    ::fts_close(walk);
    for (const QByteArray& path : escaping) {
        if (::unlink(path.constData()) != 0)
            return std::unexpected(ArchiveError::fileSystem(FileError::fromErrno(errno, QFile::decodeName(path))));
        Log::notice(Log::storage(), QStringLiteral("Link simbólico externo removido da extração"));
    }
    return {};
}

std::expected<QString, ArchiveError> extract(const QString& archive, const std::optional<QString>& destination,
                                             const std::optional<QString>& password, std::int64_t sizeLimit,
                                             JobProgress& progress) {
    const QString path = QFileInfo(archive).absoluteFilePath();
    const bool passwordGiven = password.has_value();

    // A password problem ends the run before anything is made; any other listing failure only
    // costs the early check and the progress fractions.
    std::int64_t total = 0;
    if (auto listing = list(path, password)) {
        const auto sum = declaredTotal(*listing);
        if (!sum || *sum > sizeLimit) return std::unexpected(ArchiveError::tooLarge(sizeLimit));
        total = *sum;
    } else if (listing.error().kind() == ArchiveError::Kind::passwordRequired ||
               listing.error().kind() == ArchiveError::Kind::wrongPassword) {
        return std::unexpected(listing.error());
    }

    auto work = WorkFolder::create(WorkFolder::Kind::extract);
    if (!work) return std::unexpected(ArchiveError::fileSystem(work.error()));
    // The archive's items land in a folder of their own, which is moved out whole when there
    // are several. No link in its path: libarchive refuses to write through one.
    const auto workPath = realPath(work->path());
    if (!workPath) return std::unexpected(ArchiveError::fileSystem(FileError::fromErrno(errno, work->path())));
    const QString items = *workPath + QStringLiteral("/contents");
    if (::mkdir(QFile::encodeName(items).constData(), 0777) != 0)
        return std::unexpected(ArchiveError::fileSystem(FileError::fromErrno(errno, items)));

    const auto tool = sevenZip();
    if (tool && !ArchiveLibrary::isCompressedTarball(path)) {
        bool cancelled = false, exceeded = false;
        ToolProcess::Options options;
        if (password) options.input = password->toUtf8() + '\n';
        options.watch = [&] {
            if (progress.isCancelled()) {
                cancelled = true;
                return false;
            }
            const std::int64_t measured = StorageInspector::size(items);
            if (measured > sizeLimit) {
                exceeded = true;
                return false;
            }
            if (total >= 1) progress.update(double(measured) / double(total), StorageInspector::format(measured));
            return true;
        };
        // 7zz keeps every member inside the output folder (it drops "../" and leading "/", refuses
        // links that climb out); no switch here relaxes that. -spd: the name is never a wildcard.
        auto run = ToolProcess::run(*tool,
                                    {QStringLiteral("x"), path, QStringLiteral("-o") + items, QStringLiteral("-y"),
                                     QStringLiteral("-sccUTF-8"), QStringLiteral("-bsp0"), QStringLiteral("-spd")},
                                    options);
        if (!run) return std::unexpected(ArchiveError::fileSystem(run.error()));
        if (cancelled) return std::unexpected(ArchiveError::cancelled());
        // What a tool that ended between two looks wrote is measured once more.
        if (exceeded || StorageInspector::size(items) > sizeLimit)
            return std::unexpected(ArchiveError::tooLarge(sizeLimit));
        if (run->status != 0)
            return std::unexpected(classify7z(ToolProcess::text(run->standardOutput) + ToolProcess::text(run->standardError),
                                              run->status, passwordGiven));
    } else {
        const auto done = ArchiveLibrary::extract(path, items, password.value_or(dummyPassword()), sizeLimit, total, progress);
        switch (done.outcome) {
        case ArchiveLibrary::Extraction::Outcome::done: break;
        case ArchiveLibrary::Extraction::Outcome::cancelled: return std::unexpected(ArchiveError::cancelled());
        case ArchiveLibrary::Extraction::Outcome::tooLarge: return std::unexpected(ArchiveError::tooLarge(sizeLimit));
        case ArchiveLibrary::Extraction::Outcome::failed:
            return std::unexpected(classify(done.errorText, passwordGiven));
        }
    }

    // "__MACOSX" is never moved out; it goes first, so that no kept link can point into it.
    if (auto removed = filetree::remove(items + QStringLiteral("/__MACOSX")); !removed)
        return std::unexpected(ArchiveError::fileSystem(removed.error()));
    QStringList names = topLevel(items);
    // Links are judged against what will be moved out: the single item, or the folder of all.
    const QString moved = names.size() == 1 ? items + QLatin1Char('/') + names.first() : items;
    if (auto safe = removeEscapingLinks(moved); !safe) return std::unexpected(safe.error());
    names = topLevel(items);

    const QString folder = destination ? *destination : FileNaming::folderOf(path);
    std::expected<QString, FileError> result;
    if (names.size() == 1)
        result = OutputFile::moveToFreeName(items + QLatin1Char('/') + names.first(),
                                            folder + QLatin1Char('/') + names.first());
    else
        result = OutputFile::moveToFreeName(items, folder + QLatin1Char('/') + baseName(path));
    if (!result) return std::unexpected(ArchiveError::fileSystem(result.error()));

    progress.update(1.0, std::nullopt, true);
    return *result;
}

}  // namespace velto::ArchiveProcessor
