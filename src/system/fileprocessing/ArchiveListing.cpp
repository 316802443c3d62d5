#include "core/files/FileNaming.h"
#include "core/files/WorkFolder.h"
#include "system/fileprocessing/ArchiveEngines.h"
#include "system/fileprocessing/ArchiveLibrary.h"
#include "system/fileprocessing/ArchiveProcessor.h"
#include "system/fileprocessing/ArchiveVolumes.h"

#include <QFileInfo>

#include <cerrno>

namespace velto::ArchiveProcessor {

std::expected<QList<ArchiveEntry>, ArchiveError> list(const QString& archive, const std::optional<QString>& password,
                                                      JobProgress* progress) {
    const QString path = QFileInfo(archive).absoluteFilePath();
    const bool passwordGiven = password.has_value();
    // A pipe or a device named like an archive is refused here: no reader ever waits on it.
    const auto file = OpenedFile::open(path);
    if (!file) return std::unexpected(ArchiveError::fileSystem(file.error()));
    const auto choice = ArchiveEngines::choose(*file, progress);
    if (!choice) return std::unexpected(choice.error());
    const auto viaLibrary = [&]() -> std::expected<QList<ArchiveEntry>, ArchiveError> {
        return ArchiveLibrary::list(*file, password, baseName(path), progress);
    };
    if (!choice->sevenZip) {
        auto entries = viaLibrary();
        if (!entries) return std::unexpected(ArchiveEngines::libraryFailure(entries.error(), path));
        return entries;
    }
    // 7zz reads the other volumes of a split archive too: they are judged as the archive was.
    const auto volumes = ArchiveVolumes::open(path);
    if (!volumes) return std::unexpected(volumes.error());
    auto work = WorkFolder::create(WorkFolder::Kind::extract);
    if (!work) return std::unexpected(ArchiveError::fileSystem(work.error()));
    const auto input = ArchiveEngines::linkForSevenZip(work->path(), FileNaming::fileNameOf(path), *volumes);
    if (!input) return std::unexpected(input.error());
    ToolProcess::Options options;
    if (password) options.input = password->toUtf8() + '\n';
    // -spd: the archive's name is a name, never a wildcard that could pick other archives.
    auto result = ArchiveEngines::runReader(*choice->sevenZip,
                                            {QStringLiteral("l"), QStringLiteral("-slt"), QStringLiteral("-ba"),
                                             QStringLiteral("-sccUTF-8"), *input, QStringLiteral("-spd")},
                                            *file, sevenZipLimits(file->size() + volumes->bytes(), defaultSizeLimit),
                                            progress, options, *volumes);
    if (!result) return std::unexpected(result.error());
    // A listing cut at the cap would pass for the whole archive.
    if (result->outputCut) return std::unexpected(ArchiveError::fileSystem(FileError::fromErrno(EFBIG, *choice->sevenZip)));
    const QString output = ToolProcess::text(result->standardOutput);
    if (result->status == 0) return parseTechnicalListing(output);
    const ArchiveError refused =
        classify7z(output + ToolProcess::text(result->standardError), result->status, passwordGiven, work->path());
    if (refused.kind() != ArchiveError::Kind::unsupported) return std::unexpected(refused);
    // A format 7zz cannot open (RAR without 7-Zip's RAR codec) may still be one libarchive reads.
    auto entries = viaLibrary();
    if (!entries) return std::unexpected(ArchiveEngines::neitherOpens(refused, entries.error(), path));
    return entries;
}

}  // namespace velto::ArchiveProcessor
