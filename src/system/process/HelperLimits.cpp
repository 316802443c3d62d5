#include "system/process/HelperLimits.h"

#include <algorithm>

namespace velto::HelperLimits {

namespace {

constexpr std::int64_t kMiB = 1 << 20;
// An xz -9 or 7z dictionary is 64 MiB, a zstd window at most 128 MiB; a PDF page at the largest
// size drawn (64 Mi pixels) takes 256 MiB, once in PDFium and once as a picture.
constexpr std::int64_t kMemory = 1024 * kMiB;
// Time for the smallest file, and for each MiB more: room for data that decompresses a
// thousandfold at libarchive's slowest filters, or for pages of a document drawn one by one.
constexpr std::int64_t kCpuBase = 30, kCpuPerMiB = 4;
// MiB of output per processor second at the slowest (see forArchive).
constexpr std::int64_t kSlowestRate = 4;
constexpr double kWallFactor = 2.0;

}  // namespace

ToolProcess::Limits forInput(std::int64_t inputBytes) {
    ToolProcess::Limits limits;
    limits.memoryBytes = kMemory;
    limits.cpuSeconds = kCpuBase + kCpuPerMiB * (std::max<std::int64_t>(inputBytes, 0) / kMiB);
    return limits;
}

ToolProcess::Limits forArchive(std::int64_t inputBytes, std::int64_t outputBytes) {
    ToolProcess::Limits limits = forInput(inputBytes);
    const std::int64_t outputMiB = (std::max<std::int64_t>(outputBytes, 0) + kMiB - 1) / kMiB;
    limits.cpuSeconds += (outputMiB + kSlowestRate - 1) / kSlowestRate;
    return limits;
}

double wallSeconds(const ToolProcess::Limits& limits) { return kWallFactor * double(limits.cpuSeconds); }

}  // namespace velto::HelperLimits
