#include "core/files/FileNaming.h"
#include "core/files/OutputFile.h"
#include "core/files/WorkFolder.h"
#include "core/logging/Log.h"
#include "system/fileprocessing/ArchiveEngines.h"
#include "system/fileprocessing/ArchiveLibrary.h"
#include "system/fileprocessing/ArchiveProcessor.h"
#include "system/fileprocessing/ArchiveTree.h"
#include "system/fileprocessing/ArchiveVolumes.h"
#include "system/fileprocessing/ZipDirectory.h"
#include "system/process/ToolProcess.h"
#include "system/storage/StorageUsage.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velto::ArchiveProcessor {

namespace {

using ArchiveTree::Components;

// What 7zz may print while it extracts, on top of the data it writes.
constexpr std::int64_t kConsoleAllowance = 1 << 20;
using Problem = ArchiveLibrary::Problem;

using ArchiveTree::Folder;

bool isPasswordError(const ArchiveError& error) {
    return error.kind() == ArchiveError::Kind::passwordRequired || error.kind() == ArchiveError::Kind::wrongPassword;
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
// check, no progress fractions), whether it is too large to fit any count, and how many members
// the archive declares (none when unknown).
struct Declared {
    std::optional<std::int64_t> total;
    bool overflows = false;
    std::optional<qsizetype> members;
};

Declared declaredBy(const QList<ArchiveEntry>& listing) {
    const auto sum = sumOf(listing);
    return Declared{sum, !sum, listing.size()};
}

// 7zz's listing step of the judged `file`, called `name`, with the other `volumes` of its set. Its
// summary line already adds up the declared sizes, so its short listing stands in for the
// per-member one (which costs as much again as the extraction's overhead on archives of many
// small files).
std::expected<Declared, ArchiveError> declareWith7zz(const OpenedFile& file, const QString& name,
                                                     const ArchiveVolumes::Siblings& volumes,
                                                     const std::optional<QString>& password, const QString& tool,
                                                     std::int64_t sizeLimit, JobProgress& progress) {
    // A plain zip declares the same figures in its central directory, read in a fraction of the
    // time. With a password the listing stays 7zz's, which takes it on standard input as the
    // extraction does.
    if (!password)
        if (const auto zip = ZipDirectory::read(file.path())) return Declared{zip->size, !zip->size, qsizetype(zip->members)};
    // The link 7zz reads through lives in a work folder of the listing's own: the extraction's is
    // made only once the listing has passed.
    auto work = WorkFolder::create(WorkFolder::Kind::extract);
    if (!work) return std::unexpected(ArchiveError::fileSystem(work.error()));
    const auto input = ArchiveEngines::linkForSevenZip(work->path(), name, volumes);
    if (!input) return std::unexpected(input.error());
    ToolProcess::Options options;
    if (password) options.input = password->toUtf8() + '\n';
    auto run = ArchiveEngines::runReader(tool, {QStringLiteral("l"), QStringLiteral("-sccUTF-8"), *input, QStringLiteral("-spd")},
                                         file, sevenZipLimits(file.size() + volumes.bytes(), sizeLimit), &progress, options,
                                         volumes);
    if (!run) return std::unexpected(run.error());
    const QString output = ToolProcess::text(run->standardOutput);
    if (run->status != 0)
        return std::unexpected(
            classify7z(output + ToolProcess::text(run->standardError), run->status, password.has_value(), work->path()));
    // "<date time>   <size>   <packed>  <n> files, <m> folders", the packed size sometimes blank,
    // either count left out when 0.
    static const QRegularExpression summary(
        QStringLiteral(R"(\s(\d+)\s+(?:\d+\s+)?(?:(\d+) files)?(?:, )?(?:(\d+) folders)?\s*$)"));
    const QStringList lines = output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (auto line = lines.crbegin(); line != lines.crend(); ++line) {
        const auto match = summary.match(*line);
        if (!match.hasMatch() || (!match.hasCaptured(2) && !match.hasCaptured(3))) continue;
        bool ok = false;
        const qlonglong total = match.captured(1).toLongLong(&ok);
        const qsizetype members = match.captured(2).toLongLong() + match.captured(3).toLongLong();
        return ok ? Declared{total, false, members} : Declared{std::nullopt, true, members};
    }
    return Declared{};
}

// What 7zz's failed run said: the members it could not extract, from its "ERROR: <reason> :
// <member>" lines for damaged data and refused links (a refused link's line goes on with
// " : <target>"), and everything else it reported, as it wrote it: the list under "ERRORS:" and
// the other "ERROR:" lines (an output file it could not open, ...).
struct SevenZipReport {
    QList<Problem> problems;
    QStringList archiveErrors;
};

SevenZipReport readReport(const QString& output, const QString& workFolder) {
    static const QLatin1String memberReasons[] = {QLatin1String("CRC Failed"), QLatin1String("Data Error"),
                                                  QLatin1String("Unexpected end of data"),
                                                  QLatin1String("Dangerous link path was ignored")};
    SevenZipReport report;
    QString text = output;
    text.replace(workFolder + QLatin1Char('/'), QString());
    bool inErrors = false;
    for (const QString& raw : text.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.isEmpty()) {
            inErrors = false;
        } else if (line == QLatin1String("ERRORS:")) {
            inErrors = true;
        } else if (inErrors) {
            report.archiveErrors << line;
        } else if (line.startsWith(QLatin1String("ERROR: "))) {
            const QString message = line.mid(7);
            const qsizetype separator = message.indexOf(QLatin1String(" : "));
            const QString reason = message.left(separator);
            if (separator < 0 || std::find(std::begin(memberReasons), std::end(memberReasons), reason) == std::end(memberReasons)) {
                report.archiveErrors << message;
                continue;
            }
            QString member = message.mid(separator + 3);
            if (reason.startsWith(QLatin1String("Dangerous link"))) member = member.left(member.lastIndexOf(QLatin1String(" : ")));
            report.problems.push_back({member, reason});
        }
    }
    return report;
}

// A member's name as components below the extraction folder, or none when the name could not have
// been written there (an absolute name or one with a ".." component, refused by either engine).
std::optional<Components> componentsOf(const QString& name) {
    if (name.startsWith(QLatin1Char('/'))) return std::nullopt;
    Components parts;
    for (const QByteArray& part : name.toUtf8().split('/')) {
        if (part == "..") return std::nullopt;
        if (!part.isEmpty() && part != ".") parts.push_back(part);
    }
    if (parts.isEmpty()) return std::nullopt;
    return parts;
}

// "a/./b//" as the walk names it: "a/b".
QByteArray normalized(const QByteArray& name) {
    QByteArrayList parts;
    for (const QByteArray& part : name.split('/'))
        if (!part.isEmpty() && part != ".") parts << part;
    return parts.join('/');
}

// Removes what a failed member left (a partial or damaged file) and says how many went; a folder
// stays, since members written whole may be inside it.
qsizetype removeFailed(int rootFd, const QList<Problem>& problems) {
    qsizetype removed = 0;
    for (const Problem& problem : problems) {
        const auto parts = componentsOf(problem.name);
        if (!parts) continue;
        if (const auto gone = ArchiveTree::removeFile(rootFd, *parts); gone && *gone) ++removed;
    }
    return removed;
}

QStringList describe(const QList<Problem>& problems, const QStringList& archiveErrors) {
    QStringList lines;
    for (const Problem& problem : problems)
        lines << (problem.name.isEmpty() ? QStringLiteral("(sem nome)") : problem.name) + QStringLiteral(": ") + problem.reason;
    lines << archiveErrors;
    return lines;
}

std::optional<QString> realPath(const QString& path) {
    char* resolved = ::realpath(QFile::encodeName(path).constData(), nullptr);
    if (!resolved) return std::nullopt;
    const QString result = QFile::decodeName(resolved);
    std::free(resolved);
    return result;
}

// The names directly in the folder open at `fd`, as UTF-8 text (prepare has made them so).
std::expected<QStringList, int> topLevelNames(int fd) {
    QStringList names;
    auto visited = ArchiveTree::visit(fd, [&](const Components& path, unsigned char) {
        names << QString::fromUtf8(path.last());
        return false;
    });
    if (!visited) return std::unexpected(visited.error().code);
    return names;
}

// Removes the links among `links` (below the folder open at `itemsFd`) that point outside what
// is moved out: below `movedName` when one item goes, else the whole folder. Every link is
// judged before any goes, so that one reaching out through another is judged with the other still
// in place.
std::expected<void, ArchiveError> removeLinksLeaving(int itemsFd, const std::optional<QByteArray>& movedName,
                                                      const QList<Components>& links) {
    const Folder movedFd = movedName ? Folder::openBelow(itemsFd, *movedName) : Folder();
    QList<Components> escaping;
    for (const Components& link : links) {
        if (movedName) {
            // The moved item itself as a link points somewhere other than itself.
            if (link.first() != *movedName) continue;
            if (link.size() == 1) {
                escaping << link;
                continue;
            }
            if (!movedFd.valid() || !ArchiveTree::staysInside(movedFd.fd(), link.mid(1))) escaping << link;
        } else if (!ArchiveTree::staysInside(itemsFd, link)) {
            escaping << link;
        }
    }
    for (const Components& link : escaping) {
        if (const int error = ArchiveTree::remove(itemsFd, link); error != 0)
            return std::unexpected(
                ArchiveError::fileSystem(FileError::fromErrno(error, QFile::decodeName(ArchiveTree::joined(link)))));
        Log::notice(Log::storage(), QStringLiteral("Link simbólico externo removido da extração"));
    }
    return {};
}

}  // namespace

std::expected<void, ArchiveError> removeEscapingLinks(const QString& folder) {
    const QByteArray native = QFile::encodeName(folder);
    struct stat st {};
    if (::lstat(native.constData(), &st) == 0 && S_ISLNK(st.st_mode)) {
        if (::unlink(native.constData()) != 0)
            return std::unexpected(ArchiveError::fileSystem(FileError::fromErrno(errno, folder)));
        Log::notice(Log::storage(), QStringLiteral("Link simbólico externo removido da extração"));
        return {};
    }
    const Folder root = Folder::open(folder);
    if (!root.valid()) return std::unexpected(ArchiveError::fileSystem(FileError::fromErrno(errno, folder)));
    QList<Components> links;
    auto visited = ArchiveTree::visit(root.fd(), [&](const Components& path, unsigned char type) {
        if (type == DT_LNK) links << path;
        return true;
    });
    if (!visited) return std::unexpected(ArchiveError::fileSystem(visited.error()));
    return removeLinksLeaving(root.fd(), std::nullopt, links);
}

std::expected<QString, ArchiveError> extract(const QString& archive, const std::optional<QString>& destination,
                                             const std::optional<QString>& password, std::int64_t sizeLimit,
                                             JobProgress& progress) {
    const QString path = QFileInfo(archive).absoluteFilePath();
    const bool passwordGiven = password.has_value();
    // What a compressed single file (a .gz that holds no tarball) is written as.
    const QString singleFileName = baseName(path);
    // A pipe or a device named like an archive is refused here: no reader ever waits on it.
    const auto file = OpenedFile::open(path);
    if (!file) return std::unexpected(ArchiveError::fileSystem(file.error()));

    auto choice = ArchiveEngines::choose(*file, &progress);
    if (!choice) return std::unexpected(choice.error());
    std::optional<QString> tool = choice->sevenZip;
    // 7zz reads the other volumes of a split archive too: they are judged as the archive was.
    ArchiveVolumes::Siblings volumes;
    if (tool) {
        auto opened = ArchiveVolumes::open(path);
        if (!opened) return std::unexpected(opened.error());
        volumes = std::move(*opened);
    }

    // The listing. A password problem ends the run before anything is made, and so does a reader
    // that ran out of its limits (the extraction would too); any other failure only costs the
    // early checks and the progress fractions.
    std::expected<Declared, ArchiveError> declared;
    if (tool) {
        declared = declareWith7zz(*file, FileNaming::fileNameOf(path), volumes, password, *tool, sizeLimit, progress);
        if (!declared && declared.error().kind() == ArchiveError::Kind::unsupported) {
            // A format 7zz cannot open (RAR without 7-Zip's RAR codec) may still be one libarchive reads.
            auto listing = ArchiveLibrary::list(*file, password, singleFileName, &progress);
            if (!listing) return std::unexpected(ArchiveEngines::neitherOpens(declared.error(), listing.error(), path));
            tool.reset();
            declared = declaredBy(*listing);
        }
    } else if (auto listing = ArchiveLibrary::list(*file, password, singleFileName, &progress)) {
        declared = declaredBy(*listing);
    } else {
        // What libarchive cannot list at all it cannot extract either.
        const ArchiveError error = ArchiveEngines::libraryFailure(listing.error(), path);
        if (error.kind() == ArchiveError::Kind::unsupported) return std::unexpected(error);
        declared = std::unexpected(error);
    }
    std::int64_t total = 0;
    std::optional<qsizetype> members;
    if (declared) {
        if (declared->overflows || declared->total.value_or(0) > sizeLimit)
            return std::unexpected(ArchiveError::tooLarge(sizeLimit));
        total = declared->total.value_or(0);
        members = declared->members;
    } else if (isPasswordError(declared.error()) || declared.error().endedTheReader() ||
               declared.error().kind() == ArchiveError::Kind::cancelled) {
        return std::unexpected(declared.error());
    }

    auto work = WorkFolder::create(WorkFolder::Kind::extract);
    if (!work) return std::unexpected(ArchiveError::fileSystem(work.error()));
    // The archive's items land in a folder of their own, which is moved out whole when there
    // are several; 7zz reads the archive through a link beside it. No link in its path:
    // libarchive refuses to write through one.
    const auto workPath = realPath(work->path());
    if (!workPath) return std::unexpected(ArchiveError::fileSystem(FileError::fromErrno(errno, work->path())));
    const QString items = *workPath + QStringLiteral("/contents");
    const QString source = *workPath + QStringLiteral("/archive");
    for (const QString& folder : {items, source})
        if (::mkdir(QFile::encodeName(folder).constData(), 0777) != 0)
            return std::unexpected(ArchiveError::fileSystem(FileError::fromErrno(errno, folder)));
    std::optional<QString> input;
    if (tool) {
        auto link = ArchiveEngines::linkForSevenZip(source, FileNaming::fileNameOf(path), volumes);
        if (!link) return std::unexpected(link.error());
        input = *link;
    }

    // What the run left to report: members refused or damaged, errors about the archive as a whole
    // (reading stopped there) and, from libarchive, every member written whole.
    QList<Problem> problems;
    QStringList archiveErrors;
    std::optional<ArchiveError> runFailure;
    std::optional<QList<QByteArray>> written;
    if (tool) {
        bool exceeded = false;
        ToolProcess::Options options;
        if (password) options.input = password->toUtf8() + '\n';
        options.watch = [&](qint64 pid) {
            // What the tool has written, as the kernel counts it: one read instead of a walk over
            // every file so far, which on archives of many small files slowed the tool down.
            // The walk after the tool measures the space taken.
            // The kernel's count holds the tool's console output too: the watch allows for it, and
            // the walk after the tool holds the exact limit.
            const auto wrote = ToolProcess::bytesWritten(pid);
            const std::int64_t measured = wrote ? *wrote : StorageInspector::size(items);
            if (measured > sizeLimit + kConsoleAllowance) {
                exceeded = true;
                return false;
            }
            if (total >= 1) progress.update(double(measured) / double(total), StorageInspector::format(measured));
            return true;
        };
        // 7zz keeps every member inside the output folder (it drops "../" and leading "/", refuses
        // links that climb out of it); -snld lets links that stay inside (bin/x -> ../lib/x)
        // through, and the engine's own check below still removes any that leave the result.
        // -spd: the name is never a wildcard.
        auto run = ArchiveEngines::runReader(*tool,
                                             {QStringLiteral("x"), *input, QStringLiteral("-o") + items, QStringLiteral("-y"),
                                              QStringLiteral("-sccUTF-8"), QStringLiteral("-bsp0"), QStringLiteral("-snld"),
                                              QStringLiteral("-spd")},
                                             *file, sevenZipLimits(file->size() + volumes.bytes(), sizeLimit), &progress,
                                             options, volumes);
        if (!run) return std::unexpected(run.error());
        if (exceeded) return std::unexpected(ArchiveError::tooLarge(sizeLimit));
        if (run->status != 0) {
            const QString output = ToolProcess::text(run->standardOutput) + ToolProcess::text(run->standardError);
            runFailure = classify7z(output, run->status, passwordGiven, items);
            // What a reader its limits ended wrote is cut short wherever it stopped: none of it is kept.
            if (runFailure->endedTheReader()) return std::unexpected(*runFailure);
            const SevenZipReport report = readReport(output, items);
            problems = report.problems;
            archiveErrors = report.archiveErrors;
        }
    } else {
        auto run = ArchiveLibrary::extract(*file, items, password, sizeLimit, total, singleFileName, progress);
        if (!run) return std::unexpected(run.error());
        problems = run->problems;
        written = run->written;
        if (!run->stopReason.isEmpty()) {
            archiveErrors << run->stopReason;
            runFailure = ArchiveEngines::libraryFailure(classify(run->stopReason, passwordGiven), path);
        }
        // A member refused for its password is the archive's password problem.
        for (const Problem& problem : problems) {
            const ArchiveError error = ArchiveEngines::libraryFailure(classify(problem.reason, passwordGiven), path);
            if (isPasswordError(error) || (error.kind() == ArchiveError::Kind::unsupported && !runFailure))
                runFailure = error;
        }
    }
    if (runFailure && isPasswordError(*runFailure)) return std::unexpected(*runFailure);

    // The tree as written: names made readable, special files gone, the space measured (what a
    // tool that ended between two looks wrote counts too) and the links found.
    const Folder itemsFd = Folder::open(items);
    if (!itemsFd.valid()) return std::unexpected(ArchiveError::fileSystem(FileError::fromErrno(errno, items)));
    auto tree = ArchiveTree::prepare(itemsFd.fd(), written.has_value());
    if (!tree) return std::unexpected(ArchiveError::fileSystem(tree.error()));
    if (tree->allocated > sizeLimit) return std::unexpected(ArchiveError::tooLarge(sizeLimit));
    const qsizetype entries = tree->entries - removeFailed(itemsFd.fd(), problems);

    // Every member libarchive says it wrote is there before anything is reported.
    if (written) {
        QSet<QByteArray> failed;
        for (const Problem& problem : problems) failed.insert(normalized(problem.name.toUtf8()));
        for (const QByteArray& name : *written) {
            const QByteArray member = normalized(name);
            if (!member.isEmpty() && !failed.contains(member) && !tree->paths.contains(member))
                return std::unexpected(ArchiveError::failed(QStringLiteral("Um item extraído não foi encontrado: ") +
                                                            QString::fromUtf8(member)));
        }
    }

    // Nothing came out of an archive that declares members: the run's own error, else the
    // refused members, else that nothing could be extracted. An archive that declares none gives
    // an empty folder.
    if (entries == 0) {
        if (runFailure) return std::unexpected(*runFailure);
        if (!problems.isEmpty() || members.value_or(0) > 0)
            return std::unexpected(ArchiveError::nothingExtracted(describe(problems, {})));
    }
    if (runFailure && problems.isEmpty() && archiveErrors.isEmpty()) archiveErrors << runFailure->description();

    // "__MACOSX" is never moved out; it goes first, so that no kept link can point into it.
    if (const int error = ArchiveTree::remove(itemsFd.fd(), {QByteArrayLiteral("__MACOSX")}); error != 0)
        return std::unexpected(ArchiveError::fileSystem(FileError::fromErrno(error, QStringLiteral("__MACOSX"))));
    QList<Components> links;
    for (const Components& link : tree->links)
        if (link.first() != "__MACOSX") links << link;
    auto names = topLevelNames(itemsFd.fd());
    if (!names) return std::unexpected(ArchiveError::fileSystem(FileError::fromErrno(names.error(), items)));
    // Links are judged against what will be moved out: the single item, or the folder of all.
    const std::optional<QByteArray> single = names->size() == 1 ? std::optional(names->first().toUtf8()) : std::nullopt;
    if (auto safe = removeLinksLeaving(itemsFd.fd(), single, links); !safe) return std::unexpected(safe.error());
    // A single item that was an escaping link is gone.
    if (single && !FileNaming::exists(items + QLatin1Char('/') + names->first())) names->clear();

    const QString folder = destination ? *destination : FileNaming::folderOf(path);
    std::expected<QString, FileError> result;
    if (names->size() == 1) {
        result = OutputFile::moveToFreeName(items + QLatin1Char('/') + names->first(), folder + QLatin1Char('/') + names->first());
        // Nothing may stay behind in the work folder, which goes with everything in it.
        if (result) {
            auto left = topLevelNames(itemsFd.fd());
            if (!left || !left->isEmpty())
                return std::unexpected(ArchiveError::failed(QStringLiteral("Um item extraído não foi encontrado: ") +
                                                            (left ? left->first() : items)));
        }
    } else {
        result = OutputFile::moveToFreeName(items, folder + QLatin1Char('/') + baseName(path));
    }
    if (!result) return std::unexpected(ArchiveError::fileSystem(result.error()));

    if (!problems.isEmpty() || !archiveErrors.isEmpty())
        return std::unexpected(ArchiveError::incomplete(*result, describe(problems, archiveErrors)));
    progress.update(1.0, std::nullopt, true);
    return *result;
}

}  // namespace velto::ArchiveProcessor
