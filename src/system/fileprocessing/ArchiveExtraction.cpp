#include "core/files/FileNaming.h"
#include "core/files/OutputFile.h"
#include "core/files/WorkFolder.h"
#include "core/logging/Log.h"
#include "core/persistence/FileTree.h"
#include "system/fileprocessing/ArchiveLibrary.h"
#include "system/fileprocessing/ArchiveProcessor.h"
#include "system/process/ToolProcess.h"
#include "system/storage/StorageUsage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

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
std::optional<std::int64_t> sumOf(const QList<ArchiveEntry>& entries) {
    std::int64_t total = 0;
    for (const ArchiveEntry& entry : entries)
        if (entry.size < 0 || __builtin_add_overflow(total, entry.size, &total)) return std::nullopt;
    return total;
}

// What a listing tells extraction: the declared total (none when it cannot be told: no early
// check, no progress fractions), or that it is too large to fit any count.
struct Declared {
    std::optional<std::int64_t> total;
    bool overflows = false;
};

// The listing step. 7zz's summary line already adds up the declared sizes, so its short listing
// stands in for the per-member one (which costs as much again as the extraction's overhead on
// archives of many small files). Only a password error of the listing stops the run.
std::expected<Declared, ArchiveError> declare(const QString& path, const std::optional<QString>& password, bool with7zz,
                                              const QString& tool) {
    if (!with7zz) {
        auto listing = list(path, password);
        if (!listing) return std::unexpected(listing.error());
        const auto sum = sumOf(*listing);
        return Declared{sum, !sum};
    }
    auto run = ArchiveProcessor::run(tool, {QStringLiteral("l"), QStringLiteral("-sccUTF-8"), path, QStringLiteral("-spd")},
                                     password);
    if (!run) return std::unexpected(ArchiveError::fileSystem(run.error()));
    if (run->status != 0)
        return std::unexpected(classify7z(run->standardOutput + run->standardError, run->status, password.has_value()));
    // "<date time>   <size>   <packed>  <n> files, <m> folders", the packed size sometimes blank.
    static const QRegularExpression summary(QStringLiteral(R"(\s(\d+)\s+(?:\d+\s+)?\d+ (?:files|folders))"));
    const QStringList lines = run->standardOutput.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (auto line = lines.crbegin(); line != lines.crend(); ++line) {
        const auto match = summary.match(*line);
        if (!match.hasMatch()) continue;
        bool ok = false;
        const qlonglong total = match.captured(1).toLongLong(&ok);
        return ok ? Declared{total, false} : Declared{std::nullopt, true};
    }
    return Declared{};
}

QStringList topLevel(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
}

QByteArray withoutTrailingSlash(QByteArray path) {
    while (path.size() > 1 && path.endsWith('/')) path.chop(1);
    return path;
}

// What one walk of an extracted tree finds: the space its regular files take (as
// StorageInspector::size counts it) and every link, the root included when it is one.
struct Scan {
    std::int64_t allocated = 0;
    QList<QByteArray> links;
};

Scan scan(QByteArray root) {
    Scan result;
    char* roots[] = {root.data(), nullptr};
    FTS* walk = ::fts_open(roots, FTS_PHYSICAL | FTS_NOCHDIR, nullptr);
    if (!walk) return result;
    while (FTSENT* entry = ::fts_read(walk)) {
        if (entry->fts_info == FTS_SL || entry->fts_info == FTS_SLNONE)
            result.links.push_back(QByteArray(entry->fts_path, entry->fts_pathlen));
        else if (entry->fts_info == FTS_F && entry->fts_level > 0 && entry->fts_statp)
            result.allocated += std::int64_t(entry->fts_statp->st_blocks) * 512;
    }
    ::fts_close(walk);
    return result;
}

// Removes the links among `links` (found below `root`, or `root` itself) that point outside
// `root`. Every link is judged before any goes, so that one reaching out through another is
// judged with the other still in place.
std::expected<void, ArchiveError> removeLinks(const QByteArray& root, const QList<QByteArray>& links) {
    QList<QByteArray> escaping;
    for (const QByteArray& path : links) {
        const bool isRoot = path == root;
        if (!isRoot && !path.startsWith(root + '/')) continue;
        struct stat st {};
        if (::lstat(path.constData(), &st) != 0 || !S_ISLNK(st.st_mode)) continue;
        // The root itself as a link points somewhere other than itself.
        bool inside = false;
        if (!isRoot) {
            QList<QByteArray> at = path.mid(root.size() + 1).split('/');
            at.removeLast();
            const auto target = readLink(path);
            inside = target && resolveInside(root, at, *target, 0);
        }
        if (!inside) escaping.push_back(path);
    }
    for (const QByteArray& path : escaping) {
        if (::unlink(path.constData()) != 0)
            return std::unexpected(ArchiveError::fileSystem(FileError::fromErrno(errno, QFile::decodeName(path))));
        Log::notice(Log::storage(), QStringLiteral("Link simbólico externo removido da extração"));
    }
    return {};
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
    const QByteArray root = withoutTrailingSlash(QFile::encodeName(folder));
    return removeLinks(root, scan(root).links);
}

std::expected<QString, ArchiveError> extract(const QString& archive, const std::optional<QString>& destination,
                                             const std::optional<QString>& password, std::int64_t sizeLimit,
                                             JobProgress& progress) {
    const QString path = QFileInfo(archive).absoluteFilePath();
    const bool passwordGiven = password.has_value();

    const auto tool = sevenZip();
    const bool with7zz = tool && !ArchiveLibrary::isCompressedTarball(path);

    // A password problem ends the run before anything is made; any other listing failure only
    // costs the early check and the progress fractions.
    std::int64_t total = 0;
    if (auto declared = declare(path, password, with7zz, tool.value_or(QString()))) {
        if (declared->overflows || declared->total.value_or(0) > sizeLimit)
            return std::unexpected(ArchiveError::tooLarge(sizeLimit));
        total = declared->total.value_or(0);
    } else if (declared.error().kind() == ArchiveError::Kind::passwordRequired ||
               declared.error().kind() == ArchiveError::Kind::wrongPassword) {
        return std::unexpected(declared.error());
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

    std::optional<ArchiveError> toolFailure;
    if (with7zz) {
        bool cancelled = false, exceeded = false;
        ToolProcess::Options options;
        if (password) options.input = password->toUtf8() + '\n';
        options.watch = [&](qint64 pid) {
            if (progress.isCancelled()) {
                cancelled = true;
                return false;
            }
            // What the tool has written, as the kernel counts it: one read instead of a walk over
            // every file so far, which on archives of many small files slowed the tool down.
            // The walk after the tool measures the space taken.
            const auto written = ToolProcess::bytesWritten(pid);
            const std::int64_t measured = written ? *written : StorageInspector::size(items);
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
        if (exceeded) return std::unexpected(ArchiveError::tooLarge(sizeLimit));
        // A failed run is reported after the size check below: a bomb also fails 7zz's checks.
        if (run->status != 0)
            toolFailure = classify7z(ToolProcess::text(run->standardOutput) + ToolProcess::text(run->standardError),
                                     run->status, passwordGiven);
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

    // One more walk: what a tool that ended between two looks wrote is measured, and the links
    // are found.
    const Scan written = scan(QFile::encodeName(items));
    if (written.allocated > sizeLimit) return std::unexpected(ArchiveError::tooLarge(sizeLimit));
    if (toolFailure) return std::unexpected(*toolFailure);
    // "__MACOSX" is never moved out; it goes first, so that no kept link can point into it.
    if (auto removed = filetree::remove(items + QStringLiteral("/__MACOSX")); !removed)
        return std::unexpected(ArchiveError::fileSystem(removed.error()));
    QStringList names = topLevel(items);
    // Links are judged against what will be moved out: the single item, or the folder of all.
    const QString moved = names.size() == 1 ? items + QLatin1Char('/') + names.first() : items;
    if (auto safe = removeLinks(QFile::encodeName(moved), written.links); !safe) return std::unexpected(safe.error());
    if (names.size() == 1 && !FileNaming::exists(moved)) names.clear();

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
