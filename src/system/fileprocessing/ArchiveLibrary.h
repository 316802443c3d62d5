#pragma once

#include "core/files/JobProgress.h"
#include "core/persistence/OpenedFile.h"
#include "system/fileprocessing/ArchiveProcessor.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>
#include <expected>
#include <optional>

// libarchive for the archive engine: where 7zz is absent, cannot open a format (RAR without
// 7-Zip's RAR codec) or falls short (compressed tarballs). libarchive never runs in this process:
// the helper `velto-archive` (src/codecs/archive, built beside the executable) reads the judged
// archive, handed to it as an open descriptor (ArchiveEngines::runReader), under the readers'
// address-space and CPU-time limits (HelperLimits::forArchive) and a wall-clock watch, growing with
// the archive's size and what it may write, and a cancel kills it. A helper that ran out of its
// time or memory gives ArchiveError::limitReached, one that ended otherwise outside its protocol
// (a crash) ArchiveError::exhausted.
namespace velto::ArchiveLibrary {

enum class Content {
    tarball,         // a tar or cpio inside a compression filter: 7zz would stop at the bare .tar
    compressedFile,  // a compression filter around anything else: decompressed whole to one file
    other,           // no compression filter
};

// What the file holds, as far as choosing an engine goes. Only a file that begins with a
// compression filter's signature costs a helper run; the rest is `other` at once.
std::expected<Content, ArchiveError> probe(const OpenedFile& archive, JobProgress* progress = nullptr);

// The members as their headers declare them, names in UTF-8. A compressed single file lists as one
// member named `singleFileName`. The password (else the dummy one) reaches the helper on its
// standard input only; failures are classified with ArchiveProcessor::classify. A cancel of
// `progress`, when given, kills the helper.
std::expected<QList<ArchiveEntry>, ArchiveError> list(const OpenedFile& archive, const std::optional<QString>& password,
                                                      const QString& singleFileName, JobProgress* progress = nullptr);

// One member that was not extracted, and libarchive's reason.
struct Problem {
    QString name;  // as the archive names it, in UTF-8; empty for a member without a name
    QString reason;
};

struct Extraction {
    // Why reading stopped before the end of the archive (libarchive's words); empty when it read
    // to the end. What was written before stays.
    QString stopReason;
    // The members refused or damaged, in the archive's order.
    QList<Problem> problems;
    // The members written whole, as relative paths below the folder (UTF-8 bytes, as written).
    QList<QByteArray> written;
};

// Extracts every member into `folder`, which must be an empty real folder. Members with an
// absolute name or a ".." component and members that would be written through a link are refused,
// a damaged member (a CRC or size that does not match, data cut short) fails: either is reported in
// `problems` and the rest goes on, as bsdtar does. Device nodes, FIFOs and sockets are skipped. A
// compressed single file is written whole as `singleFileName`. Reports progress against
// `listedTotal`. Errors: tooLarge past `sizeLimit`, cancelled (the helper is killed within 0.25 s),
// limitReached, exhausted, or the launch error.
std::expected<Extraction, ArchiveError> extract(const OpenedFile& archive, const QString& folder,
                                                const std::optional<QString>& password, std::int64_t sizeLimit,
                                                std::int64_t listedTotal, const QString& singleFileName,
                                                JobProgress& progress);

}  // namespace velto::ArchiveLibrary
