#pragma once

#include <string>
#include <string_view>

// Names as archives carry them are bytes in whatever encoding the archiver used. What the engine
// writes is always valid UTF-8 (the encoding Qt and the desktop read file names in): the archive
// helper converts names the way the archive declares them (pax's hdrcharset, zip's UTF-8 flag and
// unicode-path field) and this is the fallback for everything else, on both engines' output.
// Standard C++ only: the archive helper links it without Qt.
namespace velto::ArchiveNames {

// `bytes` unchanged when it is valid UTF-8; else every byte outside a valid sequence written as
// "%XX" (upper-case hex), so that no byte is lost and distinct names mostly stay distinct.
std::string displayable(std::string_view bytes);

// Whether `bytes` is valid UTF-8 (no overlong forms, no surrogates, nothing past U+10FFFF).
bool isValidUtf8(std::string_view bytes);

}  // namespace velto::ArchiveNames
