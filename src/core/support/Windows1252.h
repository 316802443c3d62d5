#pragma once

// Windows-1252's bytes 0x80…0x9F, the only ones where it differs from Latin-1. Five of them (0x81,
// 0x8D, 0x8F, 0x90, 0x9D) are undefined: the table holds there the C1 control of the same value,
// as browsers and mail clients read them; readers that take an undefined byte for damage ask for
// U+FFFD instead. Pure; safe on any thread.

namespace velto::windows1252 {

inline constexpr char16_t kHigh[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                       0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                       0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                       0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Whether Windows-1252 leaves `byte` undefined.
constexpr bool isUndefined(unsigned char byte) { return byte >= 0x80 && byte < 0xA0 && kHigh[byte - 0x80] < 0xA0; }

// The character `byte` stands for; an undefined byte as its C1 control.
constexpr char16_t character(unsigned char byte) {
    return byte >= 0x80 && byte < 0xA0 ? kHigh[byte - 0x80] : char16_t(byte);
}

// The same, an undefined byte as U+FFFD.
constexpr char16_t characterOrReplacement(unsigned char byte) {
    return isUndefined(byte) ? char16_t(0xFFFD) : character(byte);
}

}  // namespace velto::windows1252
