#pragma once

// Text primitives shared by the message parser and the login-code detector, on ICU: character
// classes of the mail texts, UTF-8 validation, hex and base64 digits, case and diacritic folding,
// user-perceived character counts, dates in the POSIX English locale, and regular expressions
// with a work limit. Charsets are mailCharset's.

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace velto::mailText {

// White space: TAB and Unicode Zs. Line breaks: U+000A…U+000D, U+0085, U+2028, U+2029.
bool isWhiteSpace(QChar c);
bool isLineBreak(QChar c);
inline bool isBlank(QChar c) { return isWhiteSpace(c) || isLineBreak(c); }
// Trims white space only, or white space and line breaks.
QString trimWhite(const QString& text);
QString trimBlank(const QString& text);
QString trimWhite(QStringView text);
QString trimBlank(QStringView text);

// The value of a hexadecimal digit, -1 for any other byte.
constexpr int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The six bits a byte of the base64 alphabet stands for, -1 for any other byte.
inline constexpr auto kBase64Values = [] {
    std::array<qint8, 256> t{};
    for (auto& v : t) v = -1;
    const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (int i = 0; i < 64; ++i) t[static_cast<unsigned char>(alphabet[i])] = static_cast<qint8>(i);
    return t;
}();

// Strict UTF-8 (no overlongs, no surrogates, nothing above U+10FFFF).
bool isValidUtf8(const char* data, qsizetype size);
// Case-folded, with the diacritics of Latin letters (and every other non-spacing mark) removed.
QString fold(const QString& text);

// The UTF-16 length of the first `count` user-perceived characters (extended grapheme
// clusters); the whole length when the text has fewer.
qsizetype graphemePrefix(const QString& text, qsizetype count);

// Parses the whole text with one of the patterns (LDML) in "en_US_POSIX", strictly. The patterns
// are tried in order; the first that consumes the whole text wins. A four-letter year pattern
// does not take a year written with fewer than four digits.
std::optional<QDateTime> parseDate(const QString& text, std::initializer_list<std::string_view> patterns);

// What every match of an expression begins with, when the pattern says so: one of `starts`,
// compared without regard to ASCII case (and with U+017F, the long s, as "s", as the engine's
// case-insensitive matching does). Positions without one are skipped without running the engine
// there, which gives the same matches faster. Empty: every position is tried.
struct RegexPrefix {
    std::initializer_list<std::u16string_view> starts;
};

// A regular expression compiled once and shared read-only between threads. Matching runs under
// a work limit: an expression that backtracks too long on hostile input stops there, and what
// it found before stays found.
class Regex {
public:
    enum Option { none = 0, caseInsensitive = 1, dotAll = 2 };
    using Prefix = RegexPrefix;
    Regex(std::u16string_view pattern, int options, Prefix prefix = {});
    ~Regex();
    Regex(const Regex&) = delete;
    Regex& operator=(const Regex&) = delete;

    struct Match {
        qsizetype start = 0;
        qsizetype end = 0;
        // The text of a group; empty when it did not take part.
        QString group(int n) const;
        qsizetype groupStart(int n) const;
        qsizetype groupEnd(int n) const;

        const void* matcher = nullptr;  // the ICU matcher, valid during the callback only
        const QString* text = nullptr;
    };
    // Calls `each` for every match in order, until it returns false, the text is exhausted or the
    // work limit is spent. Returns false when the limit stopped it.
    bool forEach(const QString& text, const std::function<bool(const Match&)>& each) const;
    // Replaces every match by what `replacement` gives for it.
    QString replace(const QString& text, const std::function<QString(const Match&)>& replacement) const;
    QString replace(const QString& text, const QString& replacement) const;

    // Work limits in ICU's time units (about ten thousand engine steps each): for one match
    // attempt, and for all attempts over one text.
    static void setLimits(int perAttempt, int perText);
    static constexpr int defaultPerAttempt = 100;
    static constexpr int defaultPerText = 1000;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

}  // namespace velto::mailText
