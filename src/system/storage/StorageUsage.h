#pragma once

#include "core/persistence/AtomicFile.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <expected>

namespace velto::StorageInspector {

// A byte count as file sizes are shown: decimal units of 1000, the Brazilian decimal comma,
// whole kilobytes, one decimal for megabytes and two from gigabytes ("Zero KB", "1 byte",
// "12 KB", "1,5 MB", "2,35 GB"). Any thread.
QString format(std::int64_t bytes);

// The disk space the regular files below `folder` take (whole allocated blocks), hidden ones
// included; links are never followed and the folder itself is not counted. Unreadable items count
// nothing; a missing folder measures 0. Any thread; not cancellable.
std::int64_t size(const QString& folder);

// Removes every entry of `folder` (hidden ones too), stopping at the first failure; the folder
// stays, and so do the entries named in `keep`. A missing folder is no error. Links inside are
// removed, never followed.
std::expected<void, FileError> clearContents(const QString& folder, const QStringList& keep = {});

}  // namespace velto::StorageInspector
