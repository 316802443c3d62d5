#include "system/fileprocessing/ArchiveLibrary.h"

#include "system/fileprocessing/ArchiveEngines.h"
#include "system/fileprocessing/ArchiveHelperProtocol.h"
#include "system/fileprocessing/CodecModule.h"
#include "system/process/HelperLimits.h"
#include "system/process/ToolProcess.h"
#include "system/storage/StorageUsage.h"

#include <QFile>

#include <cerrno>
#include <functional>

namespace velto::ArchiveLibrary {

namespace protocol = ArchiveHelperProtocol;

namespace {

// Whether the file begins as one of the compression filters libarchive reads does.
bool hasCompressionSignature(const OpenedFile& file) {
    const QByteArray head = file.head(6);
    const QByteArrayView bytes(head);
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

// Runs the helper on `archive` (its descriptor 3) under the readers' limits for its size and
// `outputBytes`. A cancel (when `progress` is given) ends in `cancelled`, the limits in
// `limitReached`, any other end outside the protocol in `exhausted`.
std::expected<HelperRun, ArchiveError> runHelper(const OpenedFile& archive, const QStringList& arguments,
                                                 std::int64_t outputBytes, const std::optional<QByteArray>& input,
                                                 JobProgress* progress, RecordReader* records) {
    const auto helper = CodecModule::helper(QStringLiteral("archive"));
    if (!helper) return std::unexpected(ArchiveError::fileSystem(FileError{helper.error().description(), ENOENT, {}}));
    ToolProcess::Options options;
    options.input = input;
    if (records) options.onOutput = [records](QByteArrayView piece) { records->take(piece); };
    auto run = ArchiveEngines::runReader(*helper, arguments, archive, HelperLimits::forArchive(archive.size(), outputBytes),
                                         progress, options);
    if (!run) return std::unexpected(run.error());
    switch (run->status) {
    case protocol::exitDone:
    case protocol::exitFailed:
    case protocol::exitTooLarge: break;
    case protocol::exitUsage:
        return std::unexpected(ArchiveError::failed(ToolProcess::text(run->standardError).trimmed()));
    case protocol::exitExhausted: return std::unexpected(ArchiveError::limitReached(ArchiveError::Limit::memory));
    default: return std::unexpected(ArchiveError::exhausted());  // crashed
    }
    return HelperRun{run->status, std::move(run->standardOutput), std::move(run->standardError)};
}

}  // namespace

std::expected<Content, ArchiveError> probe(const OpenedFile& archive, JobProgress* progress) {
    if (!hasCompressionSignature(archive)) return Content::other;
    // Only the first header is read.
    auto run = runHelper(archive, {QStringLiteral("probe"), ToolProcess::passedFile(0)}, 0, std::nullopt, progress, nullptr);
    if (!run) return std::unexpected(run.error());
    const QByteArray answer = run->output.trimmed();
    if (answer == protocol::tarball) return Content::tarball;
    if (answer == protocol::compressedFile) return Content::compressedFile;
    return Content::other;
}

std::expected<QList<ArchiveEntry>, ArchiveError> list(const OpenedFile& archive, const std::optional<QString>& password,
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
    // Listing a compressed tarball unpacks all of it.
    auto run = runHelper(archive, {QStringLiteral("list"), ToolProcess::passedFile(0), singleFileName},
                         ArchiveProcessor::defaultSizeLimit, passphraseInput(password), progress, &records);
    if (!run) return std::unexpected(run.error());
    if (run->status != protocol::exitDone) return std::unexpected(ArchiveProcessor::classify(stopReason, password.has_value()));
    return entries;
}

std::expected<Extraction, ArchiveError> extract(const OpenedFile& archive, const QString& folder,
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
                         {QStringLiteral("extract"), ToolProcess::passedFile(0), folder, QString::number(sizeLimit),
                          singleFileName},
                         sizeLimit, passphraseInput(password), &progress, &records);
    if (!run) return std::unexpected(run.error());
    if (run->status == protocol::exitTooLarge) return std::unexpected(ArchiveError::tooLarge(sizeLimit));
    if (run->status == protocol::exitFailed && result.stopReason.isEmpty())
        result.stopReason = QStringLiteral("A extração falhou.");
    return result;
}

}  // namespace velto::ArchiveLibrary
