#pragma once

// What the helper executables read from their command line, with nothing but the C library, so
// that a helper that needs no more starts without loading anything else.

#include <cerrno>
#include <cstdint>
#include <cstdlib>

namespace velto::helper {

// A whole decimal number of 0 or more, all of `text`; false for anything else (sign, blanks,
// overflow), leaving `value` as it was.
inline bool parseCount(const char* text, std::int64_t& value) {
    char* end = nullptr;
    errno = 0;
    const long long parsed = std::strtoll(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || parsed < 0) return false;
    value = parsed;
    return true;
}

}  // namespace velto::helper
