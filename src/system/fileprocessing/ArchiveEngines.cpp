#include "system/fileprocessing/ArchiveEngines.h"

#include "core/persistence/DataFileReader.h"
#include "system/fileprocessing/ArchiveLibrary.h"
#include "system/fileprocessing/ArchiveProcessor.h"
#include "system/process/HelperLimits.h"

#include <QFile>

#include <cerrno>
#include <csignal>
#include <unistd.h>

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

std::expected<Choice, ArchiveError> choose(const OpenedFile& archive, JobProgress* progress) {
    const auto tool = ArchiveProcessor::sevenZip();
    if (!tool) return Choice{};
    const auto content = ArchiveLibrary::probe(archive, progress);
    if (!content) return std::unexpected(content.error());
    if (*content == ArchiveLibrary::Content::tarball) return Choice{};
    return Choice{tool};
}

std::expected<ToolProcess::Result, ArchiveError> runReader(const QString& program, const QStringList& arguments,
                                                           const OpenedFile& archive, const ToolProcess::Limits& limits,
                                                           JobProgress* progress, ToolProcess::Options options,
                                                           const ArchiveVolumes::Siblings& volumes) {
    bool cancelled = false;
    options.limits = limits;
    options.wallSeconds = HelperLimits::wallSeconds(limits);
    options.files = {&archive};
    for (const OpenedFile& volume : volumes.files) options.files << &volume;
    // Nothing a stopped reader does is worth waiting for: what it wrote is thrown away.
    options.terminateGrace = 0;
    options.watch = [&cancelled, progress, own = std::move(options.watch)](qint64 pid) {
        if (progress && progress->isCancelled()) {
            cancelled = true;
            return false;
        }
        return !own || own(pid);
    };
    auto run = ToolProcess::run(program, arguments, options);
    if (!run) return std::unexpected(ArchiveError::fileSystem(run.error()));
    if (cancelled) return std::unexpected(ArchiveError::cancelled());
    // The wall clock, or the processor time: SIGXCPU at the soft limit, SIGKILL at the hard one.
    if (run->overtime || (!run->stopped && (run->status == 128 + SIGXCPU || run->status == 128 + SIGKILL)))
        return std::unexpected(ArchiveError::limitReached(ArchiveError::Limit::time));
    return std::move(*run);
}

std::expected<QString, ArchiveError> linkForSevenZip(const QString& folder, const QString& name,
                                                     const ArchiveVolumes::Siblings& volumes) {
    const QStringList names = QStringList{name} + volumes.names;
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString link = folder + QLatin1Char('/') + names[i];
        if (::symlink(QFile::encodeName(ToolProcess::passedFile(int(i))).constData(), QFile::encodeName(link).constData()) != 0)
            return std::unexpected(ArchiveError::fileSystem(FileError::fromErrno(errno, link)));
    }
    return folder + QLatin1Char('/') + name;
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
    if (isPasswordError(libraryError) || libraryError.endedTheReader() || kind == ArchiveError::Kind::cancelled)
        return libraryError;
    return sevenZipError;
}

}  // namespace velto::ArchiveEngines
