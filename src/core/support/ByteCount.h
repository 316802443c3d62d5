#pragma once

#include <QString>

#include <cstdint>

namespace velto {

// A byte count as file sizes are shown: decimal units of 1000, the Brazilian decimal comma,
// whole kilobytes, one decimal for megabytes and two from gigabytes ("Zero KB", "1 byte",
// "12 KB", "1,5 MB", "2,35 GB"). Any thread.
QString byteCountText(std::int64_t bytes);

}  // namespace velto
