#include "core/files/FileNaming.h"
#include "core/files/OutputFile.h"
#include "core/files/WorkFolder.h"
#include "system/fileprocessing/ArchiveProcessor.h"
#include "system/process/ToolProcess.h"
#include "system/storage/StorageUsage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <sys/stat.h>

namespace velto::ArchiveProcessor {

namespace {

std::int64_t saturatingAdd(std::int64_t a, std::int64_t b) {
    std::int64_t sum = 0;
    return __builtin_add_overflow(a, b, &sum) ? std::numeric_limits<std::int64_t>::max() : sum;
}

// What the items weigh: the blocks of the files inside each folder plus each plain file's size.
std::int64_t inputTotal(const QStringList& items) {
    std::int64_t total = 0;
    for (const QString& item : items) {
        total = saturatingAdd(total, StorageInspector::size(item));
        struct stat st {};
        if (::lstat(QFile::encodeName(item).constData(), &st) == 0 && S_ISREG(st.st_mode))
            total = saturatingAdd(total, st.st_size);
    }
    return total;
}

ArchiveError fileError(int code, const QString& path) { return ArchiveError::fileSystem(FileError::fromErrno(code, path)); }

}  // namespace

std::expected<QString, ArchiveError> zip(const QStringList& given, const std::optional<QString>& name,
                                         const std::optional<QString>& destination, JobProgress& progress) {
    if (given.isEmpty()) return std::unexpected(ArchiveError::failed(QStringLiteral("Nada para compactar.")));
    QStringList items;
    for (const QString& item : given) items << QFileInfo(item).absoluteFilePath();

    QSet<QString> parents;
    for (const QString& item : items) parents.insert(QDir::cleanPath(FileNaming::folderOf(item)));
    const QString base = name ? *name : items.size() == 1 ? FileNaming::baseNameOf(items.first()) : QStringLiteral("Arquivos");
    // The name is one file name: it never reaches into another folder.
    if (base.contains(QLatin1Char('/'))) return std::unexpected(fileError(EINVAL, base));
    const QString folder = destination ? QFileInfo(*destination).absoluteFilePath() : FileNaming::folderOf(items.first());

    auto work = WorkFolder::create(WorkFolder::Kind::zip);
    if (!work) return std::unexpected(ArchiveError::fileSystem(work.error()));
    // zip writes a temporary file beside its output and renames it at the end, so the output
    // gets a folder of its own, which progress measures.
    const QString output = work->file(QStringLiteral("output"));
    if (::mkdir(QFile::encodeName(output).constData(), 0700) != 0) return std::unexpected(fileError(errno, output));
    const QString archive = output + QStringLiteral("/archive.zip");

    QString workingFolder;
    QStringList members;
    if (parents.size() == 1) {
        workingFolder = FileNaming::folderOf(items.first());
        for (const QString& item : items) members << FileNaming::fileNameOf(item);
    } else {
        // Items from several folders are copied side by side; equal names get numbers.
        workingFolder = work->file(QStringLiteral("staging"));
        if (::mkdir(QFile::encodeName(workingFolder).constData(), 0700) != 0)
            return std::unexpected(fileError(errno, workingFolder));
        for (const QString& item : items) {
            auto copy = OutputFile::copyToFreeName(item, workingFolder + QLatin1Char('/') + FileNaming::fileNameOf(item));
            if (!copy) return std::unexpected(ArchiveError::fileSystem(copy.error()));
            members << FileNaming::fileNameOf(*copy);
        }
    }
    const std::int64_t total = inputTotal(items);

    // Members go as "./name", so a name such as "-TT=cmd" is never read as an option (zip stores
    // them without the "./"); every other path is absolute.
    QStringList arguments{QStringLiteral("-r"), QStringLiteral("-y"), QStringLiteral("-q"), archive};
    for (const QString& member : members) arguments << QStringLiteral("./") + member;
    arguments << QStringLiteral("-x") << QStringLiteral("*.DS_Store") << QStringLiteral("-x") << QStringLiteral("__MACOSX/*");

    progress.update(0.0);
    bool cancelled = false;
    ToolProcess::Options options;
    options.workingDirectory = workingFolder;
    options.discardOutput = true;
    options.watch = [&](qint64) {
        if (progress.isCancelled()) {
            cancelled = true;
            return false;
        }
        if (total > 0) progress.update(std::min(double(StorageInspector::size(output)) / double(total), 0.95));
        return true;
    };
    auto run = ToolProcess::run(zipTool(), arguments, options);
    if (!run) return std::unexpected(ArchiveError::fileSystem(run.error()));
    if (cancelled) return std::unexpected(ArchiveError::cancelled());
    if (run->status != 0) return std::unexpected(ArchiveError::failed(ToolProcess::text(run->standardError)));

    // The finished file takes the first free name at this moment, never one that appeared meanwhile.
    auto placed = OutputFile::moveToFreeName(archive, folder + QLatin1Char('/') + base + QStringLiteral(".zip"));
    if (!placed) return std::unexpected(ArchiveError::fileSystem(placed.error()));
    progress.update(1.0, std::nullopt, true);
    return *placed;
}

}  // namespace velto::ArchiveProcessor
