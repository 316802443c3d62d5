#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace velto::ZipDirectory {

// What a zip's central directory declares: the members and the sum of their uncompressed sizes
// (none when the sum overflows). The same figures 7zz's listing adds up, read without starting it:
// on archives of many small files that listing costs a fair part of the extraction.
struct Totals {
    std::optional<std::int64_t> size;
    std::int64_t members = 0;
};

// The totals of a plain zip, read from its end records and central directory. None for anything
// else or anything doubtful (data before the archive, several volumes, an encrypted or damaged
// directory, a count that does not add up): the caller then asks 7zz, which knows those cases.
std::optional<Totals> read(const QString& path);

}  // namespace velto::ZipDirectory
