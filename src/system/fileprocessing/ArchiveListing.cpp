#include "system/fileprocessing/ArchiveEngines.h"
#include "system/fileprocessing/ArchiveLibrary.h"
#include "system/fileprocessing/ArchiveProcessor.h"

#include <QFileInfo>

namespace velto::ArchiveProcessor {

std::expected<QList<ArchiveEntry>, ArchiveError> list(const QString& archive, const std::optional<QString>& password) {
    const QString path = QFileInfo(archive).absoluteFilePath();
    const bool passwordGiven = password.has_value();
    const auto choice = ArchiveEngines::choose(path);
    if (!choice) return std::unexpected(choice.error());
    const auto viaLibrary = [&]() -> std::expected<QList<ArchiveEntry>, ArchiveError> {
        return ArchiveLibrary::list(path, password, baseName(path));
    };
    if (!choice->sevenZip) {
        auto entries = viaLibrary();
        if (!entries) return std::unexpected(ArchiveEngines::libraryFailure(entries.error(), path));
        return entries;
    }
    // -spd: the archive's name is a name, never a wildcard that could pick other archives.
    auto result = run(*choice->sevenZip,
                      {QStringLiteral("l"), QStringLiteral("-slt"), QStringLiteral("-ba"), QStringLiteral("-sccUTF-8"), path,
                       QStringLiteral("-spd")},
                      password, sevenZipLimits(path));
    if (!result) return std::unexpected(ArchiveError::fileSystem(result.error()));
    if (result->status == 0) return parseTechnicalListing(result->standardOutput);
    const ArchiveError refused = classify7z(result->standardOutput + result->standardError, result->status, passwordGiven);
    if (refused.kind() != ArchiveError::Kind::unsupported) return std::unexpected(refused);
    // A format 7zz cannot open (RAR without 7-Zip's RAR codec) may still be one libarchive reads.
    auto entries = viaLibrary();
    if (!entries) return std::unexpected(ArchiveEngines::neitherOpens(refused, entries.error(), path));
    return entries;
}

}  // namespace velto::ArchiveProcessor
