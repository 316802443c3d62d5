#include "system/fileprocessing/ArchiveNames.h"

#include <cstdint>

namespace velto::ArchiveNames {

namespace {

// The length of the valid UTF-8 sequence at `at`, or 0 when the byte there starts none.
size_t sequenceAt(std::string_view bytes, size_t at) {
    const auto byte = [&](size_t i) { return std::uint8_t(bytes[i]); };
    const std::uint8_t lead = byte(at);
    if (lead < 0x80) return 1;
    size_t length = 0;
    std::uint8_t low = 0x80, high = 0xBF;  // the range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) length = 2;
    else if (lead == 0xE0) length = 3, low = 0xA0;
    else if (lead == 0xED) length = 3, high = 0x9F;  // no surrogates
    else if (lead >= 0xE1 && lead <= 0xEF) length = 3;
    else if (lead == 0xF0) length = 4, low = 0x90;
    else if (lead == 0xF4) length = 4, high = 0x8F;  // nothing past U+10FFFF
    else if (lead >= 0xF1 && lead <= 0xF3) length = 4;
    else return 0;
    if (at + length > bytes.size()) return 0;
    if (byte(at + 1) < low || byte(at + 1) > high) return 0;
    for (size_t i = 2; i < length; ++i)
        if ((byte(at + i) & 0xC0) != 0x80) return 0;
    return length;
}

}  // namespace

bool isValidUtf8(std::string_view bytes) {
    for (size_t at = 0; at < bytes.size();) {
        const size_t length = sequenceAt(bytes, at);
        if (length == 0) return false;
        at += length;
    }
    return true;
}

std::string displayable(std::string_view bytes) {
    if (isValidUtf8(bytes)) return std::string(bytes);
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string result;
    result.reserve(bytes.size() * 2);
    for (size_t at = 0; at < bytes.size();) {
        const size_t length = sequenceAt(bytes, at);
        if (length > 0) {
            result.append(bytes.substr(at, length));
            at += length;
            continue;
        }
        const std::uint8_t b = std::uint8_t(bytes[at++]);
        result += '%';
        result += hex[b >> 4];
        result += hex[b & 0xF];
    }
    return result;
}

}  // namespace velto::ArchiveNames
