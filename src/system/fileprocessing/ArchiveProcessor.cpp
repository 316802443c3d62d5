#include "system/fileprocessing/ArchiveProcessor.h"

#include "core/files/FileNaming.h"
#include "system/process/HelperLimits.h"
#include "system/process/ToolProcess.h"

#include <QFile>
#include <QStringTokenizer>

#include <cerrno>
#include <csignal>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace velto::ArchiveProcessor {

namespace {

std::mutex& candidatesLock() {
    static std::mutex lock;
    return lock;
}

QStringList& candidateList() {
    static QStringList list{QStringLiteral("/usr/bin/7zz")};
    return list;
}

bool isExecutableFile(const QString& path) {
    if (path.isEmpty()) return false;
    const QByteArray native = QFile::encodeName(path);
    struct stat st {};
    return ::stat(native.constData(), &st) == 0 && S_ISREG(st.st_mode) && ::access(native.constData(), X_OK) == 0;
}

// Spaces and tabs only, as the tools pad their lines.
QStringView trimmedSpacesAndTabs(QStringView line) {
    qsizetype from = 0, to = line.size();
    while (from < to && (line[from] == u' ' || line[from] == u'\t')) ++from;
    while (to > from && (line[to - 1] == u' ' || line[to - 1] == u'\t')) --to;
    return line.mid(from, to - from);
}

}  // namespace

QString dummyPassword() { return QStringLiteral("\u0001dummy-pw-probe1"); }

std::optional<QString> sevenZip() {
    const QString fromEnvironment = qEnvironmentVariable("VELTO_7ZZ");
    if (isExecutableFile(fromEnvironment)) return fromEnvironment;
    for (const QString& candidate : sevenZipCandidates())
        if (isExecutableFile(candidate)) return candidate;
    return std::nullopt;
}

QStringList sevenZipCandidates() {
    std::lock_guard guard(candidatesLock());
    return candidateList();
}

void setSevenZipCandidates(const QStringList& candidates) {
    std::lock_guard guard(candidatesLock());
    candidateList() = candidates;
}

QString zipTool() { return QStringLiteral("/usr/bin/zip"); }

ToolProcess::Limits sevenZipLimits(std::int64_t archiveBytes, std::int64_t outputBytes) {
    return HelperLimits::forArchive(archiveBytes, outputBytes);
}

std::expected<ProcessResult, FileError> run(const QString& executable, const QStringList& arguments,
                                            const std::optional<QString>& input,
                                            const std::optional<ToolProcess::Limits>& limits) {
    ToolProcess::Options options;
    options.limits = limits;
    if (input) options.input = input->toUtf8() + '\n';
    auto result = ToolProcess::run(executable, arguments, options);
    if (!result) return std::unexpected(result.error());
    // A listing cut at the cap would pass for the whole archive.
    if (result->outputCut) return std::unexpected(FileError::fromErrno(EFBIG, executable));
    return ProcessResult{result->status, ToolProcess::text(result->standardOutput),
                         ToolProcess::text(result->standardError)};
}

ArchiveError classify7z(const QString& output, int status, bool passwordGiven, const QString& workFolder) {
    // Paths in the work folder are told relative to the archive: the folder is gone by the time
    // anyone reads the text.
    QString text = output;
    if (!workFolder.isEmpty()) text.replace(workFolder + QLatin1Char('/'), QString());
    const QString lower = text.toLower();
    // Past its limits (sevenZipLimits): out of memory, or ended by the processor-time signal or
    // the kill a second later. The helpers' runs end in the same error.
    if (status == 128 + SIGXCPU || status == 128 + SIGKILL) return ArchiveError::limitReached(ArchiveError::Limit::time);
    if (lower.contains(QLatin1String("can't allocate required memory")))
        return ArchiveError::limitReached(ArchiveError::Limit::memory);
    if (lower.contains(QLatin1String("wrong password")))
        return passwordGiven ? ArchiveError::wrongPassword() : ArchiveError::passwordRequired();
    if (!passwordGiven && (status == 255 || lower.contains(QLatin1String("break signaled")) ||
                           lower.contains(QLatin1String("enter password"))))
        return ArchiveError::passwordRequired();
    if (lower.contains(QLatin1String("can't open as archive")) ||
        lower.contains(QLatin1String("cannot open the file as archive")) || lower.contains(QLatin1String("is not archive")))
        return ArchiveError::unsupported(
            QStringLiteral("o arquivo não é um formato compactado reconhecido ou está danificado."));
    if (lower.contains(QLatin1String("unsupported method")))
        return ArchiveError::unsupported(QStringLiteral("método de compressão não suportado."));
    const QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QStringView trimmed = trimmedSpacesAndTabs(lines[i]);
        // "ERRORS:" heads a list of the archive's errors; the first one is the reason.
        if (trimmed == QLatin1String("ERRORS:")) {
            if (i + 1 < lines.size()) return ArchiveError::failed(trimmedSpacesAndTabs(lines[i + 1]).toString());
            continue;
        }
        if (trimmed.startsWith(QLatin1String("ERROR"))) return ArchiveError::failed(trimmed.toString());
    }
    return ArchiveError::failed(QStringLiteral("A extração falhou (código %1).").arg(status));
}

ArchiveError classify(const QString& text, bool passwordGiven) {
    const QString lower = text.toLower();
    const bool passphrase = lower.contains(QLatin1String("passphrase"));
    if (passphrase && (lower.contains(QLatin1String("incorrect")) || lower.contains(QLatin1String("wrong"))))
        return passwordGiven ? ArchiveError::wrongPassword() : ArchiveError::passwordRequired();
    if (passphrase || lower.contains(QLatin1String("encrypted")) || lower.contains(QLatin1String("encryption")))
        return ArchiveError::passwordRequired();
    const QString trimmed = text.trimmed();
    if (lower.contains(QLatin1String("unrecognized archive format")) || lower.contains(QLatin1String("not supported")) ||
        lower.contains(QLatin1String("unsupported")))
        return ArchiveError::unsupported(trimmed);
    return ArchiveError::failed(trimmed);
}

QList<ArchiveEntry> parseTechnicalListing(const QString& text) {
    // Listings of large archives run to hundreds of thousands of lines: the four keys that matter
    // are read as views into the text, with no table per block.
    struct Block {
        std::optional<QStringView> path, folder, attributes, size;
    };
    QList<ArchiveEntry> entries;
    Block block;
    const auto close = [&] {
        if (block.path) {
            ArchiveEntry entry;
            entry.path = block.path->toString();
            if (block.folder && *block.folder == u"+") entry.isDirectory = true;
            else if (block.attributes) entry.isDirectory = block.attributes->startsWith(u'D');
            bool ok = false;
            const qlonglong size = block.size ? block.size->toLongLong(&ok) : 0;
            entry.size = ok ? size : 0;
            entries.push_back(std::move(entry));
        }
        block = {};
    };
    for (const QStringView line : QStringTokenizer(text, u'\n')) {
        if (trimmedSpacesAndTabs(line).isEmpty()) {
            close();
            continue;
        }
        const qsizetype separator = line.indexOf(u" = ");
        if (separator < 0) continue;
        const QStringView key = line.left(separator);
        const QStringView value = line.mid(separator + 3);
        if (key == u"Path") block.path = value;
        else if (key == u"Folder") block.folder = value;
        else if (key == u"Attributes") block.attributes = value;
        else if (key == u"Size") block.size = value;
    }
    close();
    return entries;
}

QString baseName(const QString& archive) {
    const QString name = FileNaming::fileNameOf(archive);
    const QString lower = name.toLower();
    for (const char* suffix : {".tar.gz", ".tar.bz2", ".tar.xz", ".tgz", ".tbz", ".txz"}) {
        const QLatin1String s(suffix);
        // A name that is nothing but the suffix keeps it, so the result folder still has a name.
        if (lower.endsWith(s) && name.size() > s.size()) return name.left(name.size() - s.size());
    }
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? name.left(dot) : name;
}

}  // namespace velto::ArchiveProcessor
