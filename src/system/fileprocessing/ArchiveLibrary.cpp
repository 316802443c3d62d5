#include "system/fileprocessing/ArchiveLibrary.h"

#include "core/persistence/DataFileReader.h"
#include "system/fileprocessing/ArchiveHelperProtocol.h"
#include "system/fileprocessing/CodecModule.h"
#include "system/process/HelperLimits.h"
#include "system/process/ToolProcess.h"
#include "system/storage/StorageUsage.h"

#include <QFile>

#include <cerrno>
#include <chrono>
#include <functional>
#include <sys/stat.h>

namespace velto::ArchiveLibrary {

namespace protocol = ArchiveHelperProtocol;

namespace {

std::optional<std::int64_t> fileSize(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return std::nullopt;
    return std::int64_t(st.st_size);
}

// Whether the file begins as one of the compression filters libarchive reads does. Read without
// blocking: a FIFO given as the archive is no compressed file.
bool hasCompressionSignature(const QString& path) {
    const auto head = DataFileReader::readHead(path, 6);
    if (!head || head->isEmpty()) return false;
    const QByteArrayView bytes(*head);
    static const QByteArray signatures[] = {
        QByteArray("\x1f\x8b", 2),          // gzip
        QByteArray("\x1f\x9d", 2),          // compress
        QByteArray("BZh", 3),               // bzip2
        QByteArray("\xfd" "7zXZ\0", 6),     // xz
        QByteArray("\x5d\0\0", 3),          // lzma
        QByteArray("\x28\xb5\x2f\xfd", 4),  // zstd
        QByteArray("\x04\x22\x4d\x18", 4),  // lz4
        QByteArray("LZIP", 4),              // lzip
        QByteArray("\x89LZO", 4),           // lzop
        QByteArray("LRZI", 4),              // lrzip
    };
    for (const QByteArray& signature : signatures)
        if (bytes.startsWith(signature)) return true;
    return false;
}

QByteArray passphraseInput(const std::optional<QString>& password) {
    return password.value_or(ArchiveProcessor::dummyPassword()).toUtf8() + '\n';
}

// Splits the helper's records as they arrive: each ends with a NUL byte, its fields follow the
// kind letter after tabs, and the last field keeps any tab of its own.
class RecordReader {
public:
    using Handler = std::function<void(char kind, const QList<QByteArrayView>& fields)>;
    explicit RecordReader(Handler handler) : m_handler(std::move(handler)) {}

    void take(QByteArrayView piece) {
        m_pending.append(piece);
        qsizetype from = 0;
        for (qsizetype end; (end = m_pending.indexOf('\0', from)) >= 0; from = end + 1)
            pass(QByteArrayView(m_pending).sliced(from, end - from));
        m_pending.remove(0, from);
    }

private:
    static int fieldCount(char kind) {
        switch (kind) {
        case protocol::entryRecord: return 3;
        case protocol::failedRecord: return 2;
        default: return 1;
        }
    }

    void pass(QByteArrayView record) {
        if (record.size() < 2 || record[1] != '\t') return;
        const char kind = record[0];
        QByteArrayView rest = record.sliced(2);
        QList<QByteArrayView> fields;
        for (int i = 1; i < fieldCount(kind); ++i) {
            const qsizetype tab = rest.indexOf('\t');
            if (tab < 0) return;
            fields << rest.first(tab);
            rest = rest.sliced(tab + 1);
        }
        fields << rest;
        m_handler(kind, fields);
    }

    Handler m_handler;
    QByteArray m_pending;
};

struct HelperRun {
    int status = 0;
    QByteArray output;  // when no record handler took it
    QByteArray errorOutput;
};

// Runs the helper on `archive` under the limits for its size. A cancel (when `progress` is given)
// ends in `cancelled`, the wall clock and any end outside the protocol in `exhausted`.
std::expected<HelperRun, ArchiveError> runHelper(const QString& archive, const QStringList& arguments,
                                                 const std::optional<QByteArray>& input, JobProgress* progress,
                                                 RecordReader* records) {
    const auto helper = CodecModule::helper(QStringLiteral("archive"));
    if (!helper) return std::unexpected(ArchiveError::fileSystem(FileError{helper.error().description(), ENOENT, {}}));
    const ToolProcess::Limits limits = HelperLimits::forInput(fileSize(archive).value_or(0));

    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                             std::chrono::duration<double>(HelperLimits::wallSeconds(limits)));
    bool cancelled = false, overtime = false;
    ToolProcess::Options options;
    options.limits = limits;
    options.input = input;
    // A cancel or a wall-clock stop kills at once: nothing the helper does is worth a grace.
    options.terminateGrace = 0;
    if (records) options.onOutput = [records](QByteArrayView piece) { records->take(piece); };
    options.watch = [&](qint64) {
        if (progress && progress->isCancelled()) cancelled = true;
        else if (Clock::now() > deadline) overtime = true;
        return !cancelled && !overtime;
    };
    auto run = ToolProcess::run(*helper, arguments, options);
    if (!run) return std::unexpected(ArchiveError::fileSystem(run.error()));
    if (cancelled) return std::unexpected(ArchiveError::cancelled());
    if (overtime) return std::unexpected(ArchiveError::exhausted());
    switch (run->status) {
    case protocol::exitDone:
    case protocol::exitFailed:
    case protocol::exitTooLarge: break;
    case protocol::exitUsage:
        return std::unexpected(ArchiveError::failed(ToolProcess::text(run->standardError).trimmed()));
    default: return std::unexpected(ArchiveError::exhausted());  // out of memory, killed by a limit, crashed
    }
    return HelperRun{run->status, std::move(run->standardOutput), std::move(run->standardError)};
}

}  // namespace

std::expected<Content, ArchiveError> probe(const QString& archive) {
    if (!hasCompressionSignature(archive)) return Content::other;
    auto run = runHelper(archive, {QStringLiteral("probe"), archive}, std::nullopt, nullptr, nullptr);
    if (!run) return std::unexpected(run.error());
    const QByteArray answer = run->output.trimmed();
    if (answer == protocol::tarball) return Content::tarball;
    if (answer == protocol::compressedFile) return Content::compressedFile;
    return Content::other;
}

std::expected<QList<ArchiveEntry>, ArchiveError> list(const QString& archive, const std::optional<QString>& password,
                                                      const QString& singleFileName, JobProgress* progress) {
    QList<ArchiveEntry> entries;
    QString stopReason;
    RecordReader records([&](char kind, const QList<QByteArrayView>& fields) {
        if (kind == protocol::fatalRecord) {
            stopReason = QString::fromUtf8(fields[0]);
        } else if (kind == protocol::entryRecord) {
            ArchiveEntry entry;
            entry.path = QString::fromUtf8(fields[2]);
            entry.isDirectory = fields[0] == "d" || entry.path.endsWith(QLatin1Char('/'));
            bool ok = false;
            const qlonglong size = fields[1].toLongLong(&ok);
            entry.size = ok ? size : 0;
            entries.push_back(std::move(entry));
        }
    });
    auto run = runHelper(archive, {QStringLiteral("list"), archive, singleFileName}, passphraseInput(password), progress,
                         &records);
    if (!run) return std::unexpected(run.error());
    if (run->status != protocol::exitDone) return std::unexpected(ArchiveProcessor::classify(stopReason, password.has_value()));
    return entries;
}

std::expected<Extraction, ArchiveError> extract(const QString& archive, const QString& folder,
                                                const std::optional<QString>& password, std::int64_t sizeLimit,
                                                std::int64_t listedTotal, const QString& singleFileName,
                                                JobProgress& progress) {
    Extraction result;
    RecordReader records([&](char kind, const QList<QByteArrayView>& fields) {
        switch (kind) {
        case protocol::writtenRecord: result.written.push_back(fields[0].toByteArray()); break;
        case protocol::failedRecord:
            result.problems.push_back({QString::fromUtf8(fields[1]), QString::fromUtf8(fields[0])});
            break;
        case protocol::fatalRecord: result.stopReason = QString::fromUtf8(fields[0]); break;
        case protocol::progressRecord: {
            const std::int64_t written = fields[0].toLongLong();
            if (listedTotal >= 1) progress.update(double(written) / double(listedTotal), StorageInspector::format(written));
            break;
        }
        default: break;
        }
    });
    auto run = runHelper(archive,
                         {QStringLiteral("extract"), archive, folder, QString::number(sizeLimit), singleFileName},
                         passphraseInput(password), &progress, &records);
    if (!run) return std::unexpected(run.error());
    if (run->status == protocol::exitTooLarge) return std::unexpected(ArchiveError::tooLarge(sizeLimit));
    if (run->status == protocol::exitFailed && result.stopReason.isEmpty())
        result.stopReason = QStringLiteral("A extração falhou.");
    return result;
}

}  // namespace velto::ArchiveLibrary
