#pragma once

#include "system/fileprocessing/ArchiveError.h"

#include <QString>

#include <expected>
#include <optional>

// Which reader the archive engine's listing and extraction use for one archive (private to
// ArchiveListing and ArchiveExtraction).
namespace velto::ArchiveEngines {

struct Choice {
    // 7zz's path; none means libarchive (ArchiveLibrary's helper).
    std::optional<QString> sevenZip;
};

// 7zz when one is found, except for compressed tarballs (7zz would stop at the bare .tar), which
// libarchive unpacks in one pass. Errors: the probe's (it runs in the helper).
std::expected<Choice, ArchiveError> choose(const QString& archive);

// What a libarchive failure tells the user. A RAR archive reaches libarchive when 7zz cannot open
// it (Debian's 7zip has no RAR codec); what libarchive then refuses (solid or encrypted RAR 5, any
// encrypted RAR) no password would open, so it is said to need 7-Zip's RAR codec.
ArchiveError libraryFailure(const ArchiveError& error, const QString& archive);

// The error of both readers refusing an archive that 7zz could not open: for a RAR the need for
// 7-Zip's RAR codec; libarchive's when it asked for a password, ran out of its limits or was
// cancelled; else 7zz's own words.
ArchiveError neitherOpens(const ArchiveError& sevenZipError, const ArchiveError& libraryError, const QString& archive);

}  // namespace velto::ArchiveEngines
