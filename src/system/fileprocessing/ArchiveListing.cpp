#include "system/fileprocessing/ArchiveLibrary.h"
#include "system/fileprocessing/ArchiveProcessor.h"

#include <QFileInfo>

namespace velto::ArchiveProcessor {

std::expected<QList<ArchiveEntry>, ArchiveError> list(const QString& archive, const std::optional<QString>& password) {
    const QString path = QFileInfo(archive).absoluteFilePath();
    const bool passwordGiven = password.has_value();
    const auto tool = sevenZip();
    if (tool && !ArchiveLibrary::isCompressedTarball(path)) {
        // -spd: the archive's name is a name, never a wildcard that could pick other archives.
        auto result = run(*tool, {QStringLiteral("l"), QStringLiteral("-slt"), QStringLiteral("-ba"),
                                  QStringLiteral("-sccUTF-8"), path, QStringLiteral("-spd")},
                          password);
        if (!result) return std::unexpected(ArchiveError::fileSystem(result.error()));
        if (result->status == 0) return parseTechnicalListing(result->standardOutput);
        return std::unexpected(
            classify7z(result->standardOutput + result->standardError, result->status, passwordGiven));
    }
    auto entries = ArchiveLibrary::list(path, password.value_or(dummyPassword()));
    if (!entries) return std::unexpected(classify(entries.error(), passwordGiven));
    return *entries;
}

}  // namespace velto::ArchiveProcessor
