#pragma once

#include "core/persistence/OpenedFile.h"
#include "system/fileprocessing/ArchiveError.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <expected>
#include <functional>
#include <vector>

// An archive split into volumes, as 7zz finds them: by name, beside the volume it is given
// (private to the archive engine). 7zz only ever sees links in a private folder, so the volumes it
// would look for are opened and judged here and handed to it like the archive itself.
namespace velto::ArchiveVolumes {

// The most volumes a set may have: each is held open here and handed to 7zz as a descriptor.
constexpr qsizetype kMost = 300;

// The names of the other volumes of the set that `name` is a volume of, in the order 7zz reads
// them, each taken while `present` says it lies beside it, and at most `most`:
// - numbered parts (`fotos.7z.001`, `.01`, `.000`; split's `.aa`): the ones after it, counted up
//   (`.009` → `.010`, `.999` → `.1000`; `.az` → `.ba`);
// - a zip's (`fotos.zip`, `fotos.z01`, …): the `.zip` and its `.z01`, `.z02`, … (`.z100` after
//   `.z99`), in the case of the name's extension;
// - a RAR's: the `.part2.rar`, `.part3.rar`, … after `.part1.rar`; after a `.rar` named
//   otherwise, its `.r00`, `.r01`, … (`.s00` after `.r99`).
// None for any other name.
QStringList otherNames(const QString& name, const std::function<bool(const QString& name)>& present, qsizetype most);

// The other volumes of the set the archive is a volume of, opened and judged as the archive is.
struct Siblings {
    std::vector<OpenedFile> files;
    QStringList names;  // each file's name, beside the archive
    std::int64_t bytes() const;
};

// The siblings of the archive at `path`, by otherNames. Errors: a volume that is no regular file,
// refused in the words the archive itself would be (a named pipe, a device, a folder), or that
// cannot be opened; and a set of more than kMost volumes.
std::expected<Siblings, ArchiveError> open(const QString& path);

}  // namespace velto::ArchiveVolumes
