#pragma once

#include "system/process/ToolProcess.h"

#include <cstdint>

// What a helper process (velto-archive, velto-pdf-pictures, and 7zz, which reads the same
// archives) may use while it reads one file: an address space with room for any decoder's tables
// and a page drawn at the largest size many times over, processor time growing with the file, no
// core file. What goes past them is no file a person made; the kernel ends the helper there,
// whatever the helper itself does.
//
//   ToolProcess::Options options;
//   options.limits = HelperLimits::forInput(size);
//   options.wallSeconds = HelperLimits::wallSeconds(*options.limits);
namespace velto::HelperLimits {

ToolProcess::Limits forInput(std::int64_t inputBytes);

// An archive reader's: forInput's time for reading the archive, and on top of it the time to
// write `outputBytes` at the slowest rate real archives unpack at. An extraction passes its size
// cap, and so does a listing, which may have to unpack all of a compressed tarball: an archive
// whose content stays under the cap finishes whatever it holds, and neither a declared size (a
// .gz declares its size modulo 4 GiB) nor the compression ratio cuts it short. The slowest is
// PPMd (7z, and RAR's text compression): about 7 MiB of output per processor second on the
// machines this was measured on (bzip2 28, LZMA2 55, Deflate 170); kSlowestRate leaves room for a
// slower processor. The 20 GiB cap so gets about 85 minutes of processor time.
ToolProcess::Limits forArchive(std::int64_t inputBytes, std::int64_t outputBytes);

// The wall-clock time the caller allows: twice the processor time, the disk counting too.
double wallSeconds(const ToolProcess::Limits& limits);

}  // namespace velto::HelperLimits
