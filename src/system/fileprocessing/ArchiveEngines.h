#pragma once

#include "core/files/JobProgress.h"
#include "core/persistence/OpenedFile.h"
#include "system/fileprocessing/ArchiveError.h"
#include "system/fileprocessing/ArchiveVolumes.h"
#include "system/process/ToolProcess.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <expected>
#include <optional>

// Which reader the archive engine's listing and extraction use for one archive, and how either
// reader runs (private to ArchiveListing, ArchiveExtraction and ArchiveLibrary).
namespace velto::ArchiveEngines {

struct Choice {
    // 7zz's path; none means libarchive (ArchiveLibrary's helper).
    std::optional<QString> sevenZip;
};

// 7zz when one is found, except for compressed tarballs (7zz would stop at the bare .tar), which
// libarchive unpacks in one pass. Errors: the probe's (it runs in the helper).
std::expected<Choice, ArchiveError> choose(const OpenedFile& archive, JobProgress* progress);

// One run of an archive reader (7zz or velto-archive) over the judged archive, handed to it as its
// descriptor 3 (ToolProcess::passedFile(0)), never by the user's path, and the other volumes of
// its set, when 7zz reads them, as its descriptors 4, 5, …: under `limits`, with their wall-clock
// time (HelperLimits::wallSeconds), and killed at once when `progress` is cancelled or the watch
// `options` may carry says stop (Result::stopped). Errors: the launch error, cancelled, and
// limitReached(time) when the wall clock or the processor-time limit ended it.
std::expected<ToolProcess::Result, ArchiveError> runReader(const QString& program, const QStringList& arguments,
                                                           const OpenedFile& archive, const ToolProcess::Limits& limits,
                                                           JobProgress* progress, ToolProcess::Options options = {},
                                                           const ArchiveVolumes::Siblings& volumes = {});

// The archive as 7zz is given it: a link named as the archive (`name`) in the private folder
// `folder`, pointing at 7zz's own descriptor 3, which runReader makes the judged file, and one
// named as each other volume of its set beside it, pointing at the descriptor runReader hands
// that volume as. 7zz takes the archive's type, a compressed file's member name and its volumes'
// names from the name and reads, through the links, the files that were judged.
std::expected<QString, ArchiveError> linkForSevenZip(const QString& folder, const QString& name,
                                                     const ArchiveVolumes::Siblings& volumes);

// What a libarchive failure tells the user. A RAR archive reaches libarchive when 7zz cannot open
// it (Debian's 7zip has no RAR codec); what libarchive then refuses (solid or encrypted RAR 5, any
// encrypted RAR) no password would open, so it is said to need 7-Zip's RAR codec.
ArchiveError libraryFailure(const ArchiveError& error, const QString& archive);

// The error of both readers refusing an archive that 7zz could not open: for a RAR the need for
// 7-Zip's RAR codec; libarchive's when it asked for a password, ran out of its limits or was
// cancelled; else 7zz's own words.
ArchiveError neitherOpens(const ArchiveError& sevenZipError, const ArchiveError& libraryError, const QString& archive);

}  // namespace velto::ArchiveEngines
