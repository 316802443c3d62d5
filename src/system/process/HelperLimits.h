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
//   const double wall = HelperLimits::wallSeconds(*options.limits);  // for the caller's watch
namespace velto::HelperLimits {

ToolProcess::Limits forInput(std::int64_t inputBytes);

// The wall-clock time the caller allows: twice the processor time, the disk counting too.
double wallSeconds(const ToolProcess::Limits& limits);

}  // namespace velto::HelperLimits
