#pragma once

#include <cstdint>

namespace velto::keycodes {

// Virtual key codes (the numbering of stored key combinations) that code reads by name.
inline constexpr std::uint32_t escape = 53;

}  // namespace velto::keycodes
