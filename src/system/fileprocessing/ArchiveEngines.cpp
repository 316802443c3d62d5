#include "system/fileprocessing/ArchiveEngines.h"

#include "core/persistence/DataFileReader.h"
#include "system/fileprocessing/ArchiveLibrary.h"
#include "system/fileprocessing/ArchiveProcessor.h"

namespace velto::ArchiveEngines {

namespace {

// RAR 4 and RAR 5 both begin "Rar!\x1a\x07". Read without blocking: the archive may be a pipe.
bool isRar(const QString& archive) {
    return DataFileReader::readHead(archive, 6) == QByteArray("Rar!\x1a\x07", 6);
}

bool isPasswordError(const ArchiveError& error) {
    return error.kind() == ArchiveError::Kind::passwordRequired || error.kind() == ArchiveError::Kind::wrongPassword;
}

ArchiveError rarCodecNeeded() {
    return ArchiveError::unsupported(QStringLiteral("este arquivo RAR só abre com o codec RAR do 7-Zip (pacote 7zip-rar)."));
}

}  // namespace

std::expected<Choice, ArchiveError> choose(const QString& archive) {
    const auto tool = ArchiveProcessor::sevenZip();
    if (!tool) return Choice{};
    const auto content = ArchiveLibrary::probe(archive);
    if (!content) return std::unexpected(content.error());
    if (*content == ArchiveLibrary::Content::tarball) return Choice{};
    return Choice{tool};
}

ArchiveError libraryFailure(const ArchiveError& error, const QString& archive) {
    if ((error.kind() == ArchiveError::Kind::unsupported || isPasswordError(error)) && isRar(archive))
        return rarCodecNeeded();
    return error;
}

ArchiveError neitherOpens(const ArchiveError& sevenZipError, const ArchiveError& libraryError, const QString& archive) {
    if (isRar(archive)) return rarCodecNeeded();
    // libarchive's reading went further than 7zz's when it asked for a password or ran out.
    const ArchiveError::Kind kind = libraryError.kind();
    if (isPasswordError(libraryError) || kind == ArchiveError::Kind::exhausted || kind == ArchiveError::Kind::cancelled)
        return libraryError;
    return sevenZipError;
}

}  // namespace velto::ArchiveEngines
