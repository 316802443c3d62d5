#pragma once

// Why a file could not be written or read, in our words, from the system's errno: the reason a
// failure's text gives ("o disco ficou cheio"). The system's and the libraries' own words go to
// the log only.
//
//   const QString reason = FileFailure::writeReason(ENOSPC).value_or(fallback);   // "o disco ficou cheio"

#include <QString>

#include <optional>

namespace velto::FileFailure {

// A refusal of the disk or the folder met while writing; none for an errno that says nothing of
// them (FFmpeg uses EINVAL and the like for failures of its own).
std::optional<QString> writeReason(int errnoCode);

// The same, met while reading a file.
std::optional<QString> readReason(int errnoCode);

}  // namespace velto::FileFailure
