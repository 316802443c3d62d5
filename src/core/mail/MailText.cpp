#include "core/mail/MailText.h"

#include <unicode/brkiter.h>
#include <unicode/normalizer2.h>
#include <unicode/regex.h>
#include <unicode/smpdtfmt.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/ustring.h>

#include <atomic>
#include <map>
#include <string>

namespace velto::mailText {

namespace {

// Read-only ICU view of a QString's UTF-16 buffer: no copy.
icu::UnicodeString alias(const QString& text) {
    return icu::UnicodeString(false, reinterpret_cast<const UChar*>(text.utf16()), static_cast<int32_t>(text.size()));
}

QString toQString(const icu::UnicodeString& text) {
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

}  // namespace

bool isWhiteSpace(QChar c) {
    const char16_t u = c.unicode();
    if (u < 0x80) return u == 0x20 || u == 0x09;
    return c.category() == QChar::Separator_Space;
}

bool isLineBreak(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 0x0A && u <= 0x0D) || u == 0x85 || u == 0x2028 || u == 0x2029;
}

namespace {
template <class Pred>
QString trimWith(QStringView text, Pred pred) {
    qsizetype start = 0, end = text.size();
    while (start < end && pred(text[start])) ++start;
    while (end > start && pred(text[end - 1])) --end;
    return text.mid(start, end - start).toString();
}
}  // namespace

QString trimWhite(QStringView text) { return trimWith(text, isWhiteSpace); }
QString trimBlank(QStringView text) { return trimWith(text, isBlank); }
// Nothing to trim: the same (shared) string, no copy.
QString trimWhite(const QString& text) {
    if (text.isEmpty() || (!isWhiteSpace(text.front()) && !isWhiteSpace(text.back()))) return text;
    return trimWhite(QStringView(text));
}
QString trimBlank(const QString& text) {
    if (text.isEmpty() || (!isBlank(text.front()) && !isBlank(text.back()))) return text;
    return trimBlank(QStringView(text));
}

bool isValidUtf8(const char* data, qsizetype size) {
    const auto* s = reinterpret_cast<const unsigned char*>(data);
    qsizetype i = 0;
    while (i < size) {
        // Eight ASCII bytes at a time: the common case of mail text.
        while (i + 8 <= size) {
            quint64 chunk;
            memcpy(&chunk, s + i, 8);
            if (chunk & 0x8080808080808080ULL) break;
            i += 8;
        }
        if (i >= size) break;
        const unsigned char c = s[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int extra;
        char32_t min;
        char32_t cp;
        if (c >= 0xC2 && c <= 0xDF) {
            extra = 1, min = 0x80, cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2, min = 0x800, cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3, min = 0x10000, cp = c & 0x07;
        } else {
            return false;
        }
        if (i + extra >= size) return false;
        for (int k = 1; k <= extra; ++k) {
            const unsigned char cc = s[i + k];
            if ((cc & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += extra + 1;
    }
    return true;
}

QString fold(const QString& text) {
    bool ascii = true;
    for (QChar c : text)
        if (c.unicode() >= 0x80) {
            ascii = false;
            break;
        }
    if (ascii) return text.toLower();
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status)) return text.toLower();
    icu::UnicodeString decomposed = nfd->normalize(alias(text), status);
    if (U_FAILURE(status)) return text.toLower();
    icu::UnicodeString stripped;
    stripped.getBuffer(decomposed.length());
    stripped.releaseBuffer(0);
    for (int32_t i = 0; i < decomposed.length();) {
        const UChar32 c = decomposed.char32At(i);
        if (u_charType(c) != U_NON_SPACING_MARK) stripped.append(c);
        i += U16_LENGTH(c);
    }
    icu::UnicodeString composed = nfc->normalize(stripped, status);
    if (U_FAILURE(status)) return text.toLower();
    composed.foldCase(U_FOLD_CASE_DEFAULT);
    return toQString(composed);
}

qsizetype graphemePrefix(const QString& text, qsizetype count) {
    if (text.size() <= count) return text.size();
    if (count <= 0) return 0;
    // Plain ASCII without CR forms one character per unit.
    bool simple = true;
    for (qsizetype i = 0; i <= count && i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        if (u >= 0x300 || u == 0x0D) {
            simple = false;
            break;
        }
    }
    if (simple) return count;
    thread_local std::unique_ptr<icu::BreakIterator> iterator;
    UErrorCode status = U_ZERO_ERROR;
    if (!iterator) {
        iterator.reset(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        if (U_FAILURE(status) || !iterator) {
            iterator.reset();
            return std::min(count, text.size());
        }
    }
    const icu::UnicodeString view = alias(text);
    iterator->setText(view);
    const int32_t end = iterator->next(static_cast<int32_t>(count));
    iterator->setText(icu::UnicodeString());
    return end == icu::BreakIterator::DONE ? text.size() : end;
}

std::optional<QDateTime> parseDate(const QString& text, std::initializer_list<std::string_view> patterns) {
    thread_local std::map<std::string, std::unique_ptr<icu::SimpleDateFormat>, std::less<>> formats;
    const icu::UnicodeString input = alias(text);
    for (std::string_view pattern : patterns) {
        auto found = formats.find(pattern);
        if (found == formats.end()) {
            UErrorCode status = U_ZERO_ERROR;
            auto format = std::make_unique<icu::SimpleDateFormat>(
                icu::UnicodeString::fromUTF8(icu::StringPiece(pattern.data(), static_cast<int32_t>(pattern.size()))),
                icu::Locale("en_US_POSIX"), status);
            if (U_FAILURE(status)) continue;
            format->setLenient(false);
            found = formats.emplace(std::string(pattern), std::move(format)).first;
        }
        icu::ParsePosition position(0);
        const UDate when = found->second->parse(input, position);
        if (position.getErrorIndex() >= 0 || position.getIndex() != input.length()) continue;
        const QDateTime result = QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(when), Qt::UTC);
        // "yyyy" takes "25" as the year 25; such a date is meant for a two-digit-year pattern.
        if (pattern.find("yyyy") != std::string_view::npos && result.date().year() < 1000) continue;
        return result;
    }
    return std::nullopt;
}

// ---- regular expressions -----------------------------------------------------------------------

namespace {

std::atomic<int> g_perAttempt{Regex::defaultPerAttempt};
std::atomic<int> g_perText{Regex::defaultPerText};

// Counts the engine's time units over every attempt on one text, and stops it past the budget.
struct Budget {
    int used = 0;
    int limit = 0;
    bool exhausted = false;
};

UBool U_CALLCONV countWork(const void* context, int32_t) {
    auto* budget = static_cast<Budget*>(const_cast<void*>(context));
    if (++budget->used > budget->limit) {
        budget->exhausted = true;
        return false;
    }
    return true;
}

const icu::UnicodeString& emptyText() {
    static const icu::UnicodeString empty;
    return empty;
}

}  // namespace

void Regex::setLimits(int perAttempt, int perText) {
    g_perAttempt = perAttempt;
    g_perText = perText;
}

struct Regex::Impl {
    std::unique_ptr<icu::RegexPattern> pattern;
    std::vector<std::u16string> starts;  // lower case
    char16_t first = 0;                  // the one first character every start shares, else 0
};

namespace {

char16_t foldAscii(char16_t c) {
    if (c >= u'A' && c <= u'Z') return c + 32;
    if (c == 0x017F) return u's';
    return c;
}

bool startsHere(QStringView text, qsizetype at, const std::u16string& start) {
    if (text.size() - at < static_cast<qsizetype>(start.size())) return false;
    for (size_t k = 0; k < start.size(); ++k)
        if (foldAscii(text[at + static_cast<qsizetype>(k)].unicode()) != start[k]) return false;
    return true;
}

}  // namespace

Regex::Regex(std::u16string_view pattern, int options, Prefix prefix) : d(std::make_unique<Impl>()) {
    uint32_t flags = 0;
    if (options & caseInsensitive) flags |= UREGEX_CASE_INSENSITIVE;
    if (options & dotAll) flags |= UREGEX_DOTALL;
    UErrorCode status = U_ZERO_ERROR;
    UParseError parseError;
    const icu::UnicodeString text(pattern.data(), static_cast<int32_t>(pattern.size()));
    d->pattern.reset(icu::RegexPattern::compile(text, flags, parseError, status));
    if (U_FAILURE(status)) d->pattern.reset();
    Q_ASSERT(d->pattern);
    for (std::u16string_view start : prefix.starts) {
        std::u16string lower;
        for (char16_t c : start) lower += foldAscii(c);
        d->starts.push_back(lower);
    }
    if (!d->starts.empty()) {
        d->first = d->starts.front().front();
        for (const auto& start : d->starts)
            if (start.front() != d->first) d->first = 0;
    }
}

Regex::~Regex() = default;

namespace {
const icu::RegexMatcher& matcherOf(const Regex::Match& m) { return *static_cast<const icu::RegexMatcher*>(m.matcher); }
}  // namespace

QString Regex::Match::group(int n) const {
    const qsizetype s = groupStart(n);
    if (s < 0) return {};
    return text->mid(s, groupEnd(n) - s);
}

qsizetype Regex::Match::groupStart(int n) const {
    UErrorCode status = U_ZERO_ERROR;
    const int32_t s = matcherOf(*this).start(n, status);
    return U_FAILURE(status) ? -1 : s;
}

qsizetype Regex::Match::groupEnd(int n) const {
    UErrorCode status = U_ZERO_ERROR;
    const int32_t e = matcherOf(*this).end(n, status);
    return U_FAILURE(status) ? -1 : e;
}

bool Regex::forEach(const QString& text, const std::function<bool(const Match&)>& each) const {
    if (!d->pattern || text.isEmpty()) return true;
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString input = alias(text);
    // One matcher per expression and thread, reused; a nested use of the same expression gets
    // a fresh one.
    thread_local std::map<const Impl*, std::pair<std::unique_ptr<icu::RegexMatcher>, bool>> cache;
    auto& slot = cache[d.get()];
    std::unique_ptr<icu::RegexMatcher> own;
    icu::RegexMatcher* matcher;
    if (!slot.second) {
        if (!slot.first) slot.first.reset(d->pattern->matcher(status));
        if (U_FAILURE(status) || !slot.first) return true;
        matcher = slot.first.get();
        slot.second = true;
    } else {
        own.reset(d->pattern->matcher(status));
        if (U_FAILURE(status) || !own) return true;
        matcher = own.get();
    }
    struct Release {
        icu::RegexMatcher* matcher;
        bool* inUse;
        ~Release() {
            matcher->reset(emptyText());
            if (inUse) *inUse = false;
        }
    } release{matcher, own ? nullptr : &slot.second};

    matcher->reset(input);
    Budget budget{0, g_perText.load(std::memory_order_relaxed), false};
    matcher->setTimeLimit(g_perAttempt.load(std::memory_order_relaxed), status);
    matcher->setMatchCallback(countWork, &budget, status);

    Match m;
    m.matcher = matcher;
    m.text = &text;
    const QStringView view(text);
    const qsizetype n = text.size();
    qsizetype from = 0;
    for (;;) {
        status = U_ZERO_ERROR;
        bool found = false;
        if (!d->starts.empty()) {
            // Try only where a match can begin; the engine sees the whole text (lookbehind and
            // word boundaries included), so the matches are the same as a plain search's.
            for (qsizetype at = from; at < n; ++at) {
                if (d->first) {
                    at = view.indexOf(QChar(d->first), at);
                    if (at < 0) break;
                }
                bool candidate = false;
                for (const auto& start : d->starts)
                    if (startsHere(view, at, start)) {
                        candidate = true;
                        break;
                    }
                if (!candidate) continue;
                found = matcher->lookingAt(at, status);
                if (U_FAILURE(status)) return false;
                if (found) break;
            }
        } else {
            found = matcher->find(status);
            if (U_FAILURE(status)) return false;
        }
        if (!found) return true;
        m.start = matcher->start(status);
        m.end = matcher->end(status);
        if (!each(m)) return true;
        from = m.end > m.start ? m.end : m.end + 1;
        if (from > n) return true;
    }
}

QString Regex::replace(const QString& text, const std::function<QString(const Match&)>& replacement) const {
    QString out;
    qsizetype cursor = 0;
    bool any = false;
    forEach(text, [&](const Match& m) {
        if (!any) {
            out.reserve(text.size());
            any = true;
        }
        out.append(QStringView(text).mid(cursor, m.start - cursor));
        out.append(replacement(m));
        cursor = m.end;
        return true;
    });
    if (!any) return text;
    out.append(QStringView(text).mid(cursor));
    return out;
}

QString Regex::replace(const QString& text, const QString& replacement) const {
    return replace(text, [&](const Match&) { return replacement; });
}

}  // namespace velto::mailText
