#pragma once

#include "core/files/JobProgress.h"
#include "system/fileprocessing/ArchiveProcessor.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <expected>

// libarchive in this process: the archive engine's reader where 7zz is absent or falls short.
namespace velto::ArchiveLibrary {

// Whether libarchive reads the file as a tar or cpio inside a compression filter (.tar.gz, .tgz,
// .tar.xz, .tar.zst, ...), which 7zz would only decompress to the bare .tar.
bool isCompressedTarball(const QString& archive);

// The members as their headers declare them, or libarchive's error text. The passphrase is handed
// to libarchive only (archive_read_add_passphrase).
std::expected<QList<ArchiveEntry>, QString> list(const QString& archive, const QString& passphrase);

struct Extraction {
    enum class Outcome { done, failed, tooLarge, cancelled };
    Outcome outcome = Outcome::done;
    // The refused or failed entries, one line each ("<entry>: <reason>"), as bsdtar reports them.
    QString errorText;
};

// Extracts every member into `folder`, which must be a real folder with no link in its path.
// Entries named with an absolute path or a ".." component, and entries that would be written
// through a link, are refused (the rest goes on, and the outcome is `failed`). Counts the bytes as
// they are written and stops past `sizeLimit`; looks at the cancel request between blocks.
Extraction extract(const QString& archive, const QString& folder, const QString& passphrase, std::int64_t sizeLimit,
                   std::int64_t listedTotal, JobProgress& progress);

}  // namespace velto::ArchiveLibrary
