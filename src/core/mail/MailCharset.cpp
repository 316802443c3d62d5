#include "core/mail/MailCharset.h"

#include "core/mail/MailText.h"
#include "core/support/Windows1252.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>

#include <QHash>
#include <QMutex>
#include <QMutexLocker>

#include <cstring>
#include <string>
#include <vector>

namespace velto::mailCharset {

namespace {

// One stray byte of text that claims UTF-8: its Windows-1252 reading, U+FFFD where that has none.
char16_t strayByte(unsigned char b) { return windows1252::characterOrReplacement(b); }

// The continuation bytes a lead byte allows right after it (RFC 3629: no overlong forms, no
// surrogates, nothing above U+10FFFF).
struct Lead {
    int extra;  // continuation bytes; 0 for a byte that cannot begin a sequence
    unsigned char low, high;
};
Lead leadOf(unsigned char c) {
    if (c >= 0xC2 && c <= 0xDF) return {1, 0x80, 0xBF};
    if (c == 0xE0) return {2, 0xA0, 0xBF};
    if (c == 0xED) return {2, 0x80, 0x9F};
    if (c >= 0xE1 && c <= 0xEF) return {2, 0x80, 0xBF};
    if (c == 0xF0) return {3, 0x90, 0xBF};
    if (c >= 0xF1 && c <= 0xF3) return {3, 0x80, 0xBF};
    if (c == 0xF4) return {3, 0x80, 0x8F};
    return {0, 0, 0};
}

// ---- charset labels ----------------------------------------------------------------------------

enum class Kind { utf8, windows1252, utf16, utf16le, utf16be, icu };

struct Charset {
    Kind kind = Kind::utf8;
    std::string converter;  // the ICU converter, for Kind::icu
};

// Lower case with the punctuation ICU's own matching ignores left out: "KS_C_5601-1987" and
// "ksc56011987" are one name.
std::string matchKey(QStringView label) {
    std::string key;
    for (QChar c : label) {
        const char16_t u = c.unicode();
        if (u >= 'A' && u <= 'Z') key += char(u + 32);
        else if ((u >= 'a' && u <= 'z') || (u >= '0' && u <= '9')) key += char(u);
    }
    return key;
}

// Names whose superset every mail client reads instead, and IBM variants ICU would otherwise
// pick for a Windows name.
struct Alias {
    const char* key;
    const char* converter;
};
constexpr Alias kAliases[] = {
    {"gb2312", "GBK"},          {"gb231280", "GBK"},        {"csgb2312", "GBK"},        {"euccn", "GBK"},
    {"xeuccn", "GBK"},          {"chinese", "GBK"},         {"isoir58", "GBK"},         {"xgbk", "GBK"},
    {"euckr", "windows-949"},   {"cseuckr", "windows-949"}, {"ksc56011987", "windows-949"},
    {"ksc5601", "windows-949"}, {"ksc56011989", "windows-949"}, {"csksc56011987", "windows-949"},
    {"korean", "windows-949"},  {"isoir149", "windows-949"}, {"cp949", "windows-949"},
    {"xwindows949", "windows-949"}, {"uhc", "windows-949"}, {"cp874", "windows-874"},
    {"tis620", "windows-874"},  {"iso885911", "windows-874"}, {"iso88599", "windows-1254"},
    {"latin5", "windows-1254"}, {"l5", "windows-1254"},     {"xmaccyrillic", "x-mac-cyrillic"},
    {"maccyrillic", "x-mac-cyrillic"},
};

Charset resolve(QStringView label) {
    Charset result;
    // A charset name is short and plain; anything else (ICU reads options after a comma) is no
    // name at all.
    if (label.isEmpty() || label.size() > 40) return result;
    for (QChar c : label) {
        const char16_t u = c.unicode();
        const bool plain = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') ||
                           u == '-' || u == '_' || u == '.' || u == ':' || u == '+';
        if (!plain) return result;
    }
    const std::string key = matchKey(label);
    std::string name = label.toLatin1().toStdString();
    for (const Alias& a : kAliases)
        if (key == a.key) {
            name = a.converter;
            break;
        }
    UErrorCode status = U_ZERO_ERROR;
    const char* canonical = ucnv_getAlias(name.c_str(), 0, &status);
    if (U_FAILURE(status) || !canonical || !*canonical) return result;
    const std::string converter = canonical;
    if (converter == "UTF-8" || converter == "US-ASCII") return result;
    // ISO-8859-1 is read as its superset, as every mail client does: its C1 range holds the
    // quotes and dashes Windows writes.
    if (converter == "ISO-8859-1" || converter == "ibm-5348_P100-1997") return {Kind::windows1252, {}};
    if (converter == "UTF-16") return {Kind::utf16, {}};
    if (converter == "UTF-16LE") return {Kind::utf16le, {}};
    if (converter == "UTF-16BE") return {Kind::utf16be, {}};
    return {Kind::icu, converter};
}

Charset lookup(QStringView label) {
    // The usual labels without the table.
    if (label.compare(u"utf-8", Qt::CaseInsensitive) == 0 || label.compare(u"us-ascii", Qt::CaseInsensitive) == 0)
        return {};
    if (label.compare(u"iso-8859-1", Qt::CaseInsensitive) == 0 ||
        label.compare(u"windows-1252", Qt::CaseInsensitive) == 0)
        return {Kind::windows1252, {}};
    static QMutex mutex;
    static QHash<QString, Charset> cache;
    const QString key = label.toString().toLower();
    {
        QMutexLocker lock(&mutex);
        const auto found = cache.constFind(key);
        if (found != cache.constEnd()) return *found;
    }
    Charset result = resolve(label);
    QMutexLocker lock(&mutex);
    if (cache.size() < 512) cache.insert(key, result);
    return result;
}

// ---- ICU ---------------------------------------------------------------------------------------

// Converters are costly to open: each thread keeps the few it used last.
class ConverterCache {
public:
    ~ConverterCache() {
        for (auto& e : m_entries) ucnv_close(e.second);
    }
    UConverter* get(const std::string& name) {
        for (auto& e : m_entries)
            if (e.first == name) {
                ucnv_reset(e.second);
                return e.second;
            }
        UErrorCode status = U_ZERO_ERROR;
        UConverter* conv = ucnv_open(name.c_str(), &status);
        if (U_FAILURE(status) || !conv) return nullptr;
        if (m_entries.size() >= 6) {
            ucnv_close(m_entries.front().second);
            m_entries.erase(m_entries.begin());
        }
        m_entries.emplace_back(name, conv);
        return conv;
    }

private:
    std::vector<std::pair<std::string, UConverter*>> m_entries;
};

struct Substitutions {
    int count = 0;
};

// Every unassigned or illegal sequence becomes one U+FFFD (some converters would write U+001A).
void U_CALLCONV substitute(const void* context, UConverterToUnicodeArgs* args, const char*, int32_t,
                           UConverterCallbackReason reason, UErrorCode* err) {
    if (reason > UCNV_IRREGULAR) return;
    ++static_cast<Substitutions*>(const_cast<void*>(context))->count;
    static const UChar replacement = 0xFFFD;
    *err = U_ZERO_ERROR;
    ucnv_cbToUWriteUChars(args, &replacement, 1, 0, err);
}

// Without flushing, a character cut short by the end is left in the converter and dropped.
QString decodeWithIcu(QByteArrayView bytes, const std::string& converter, End end, int* substitutions) {
    thread_local ConverterCache converters;
    UConverter* conv = converters.get(converter);
    if (!conv) return decodeUtf8(bytes, end);
    Substitutions subs;
    UErrorCode status = U_ZERO_ERROR;
    ucnv_setToUCallBack(conv, substitute, &subs, nullptr, nullptr, &status);
    QString out(bytes.size() + 16, Qt::Uninitialized);
    const char* source = bytes.data();
    const char* const sourceEnd = source + bytes.size();
    qsizetype written = 0;
    for (;;) {
        UChar* target = reinterpret_cast<UChar*>(out.data()) + written;
        UChar* const targetEnd = reinterpret_cast<UChar*>(out.data()) + out.size();
        status = U_ZERO_ERROR;
        ucnv_toUnicode(conv, &target, targetEnd, &source, sourceEnd, nullptr, end == End::whole, &status);
        written = target - reinterpret_cast<UChar*>(out.data());
        if (status != U_BUFFER_OVERFLOW_ERROR) break;
        out.resize(out.size() * 2);
    }
    UErrorCode resetStatus = U_ZERO_ERROR;
    ucnv_setToUCallBack(conv, UCNV_TO_U_CALLBACK_SUBSTITUTE, nullptr, nullptr, nullptr, &resetStatus);
    out.truncate(written);
    *substitutions = subs.count;
    return out;
}

QString decodeUtf16(QByteArrayView bytes, Kind kind) {
    bool little = kind != Kind::utf16be;
    if (bytes.size() >= 2) {
        const auto b0 = static_cast<unsigned char>(bytes[0]), b1 = static_cast<unsigned char>(bytes[1]);
        const bool le = b0 == 0xFF && b1 == 0xFE, be = b0 == 0xFE && b1 == 0xFF;
        if (kind == Kind::utf16 && (le || be)) little = le;
        if ((little && le) || (!little && be)) bytes = bytes.sliced(2);
    }
    const qsizetype n = bytes.size() / 2;  // an odd last byte is half a unit cut short
    QString out(n, Qt::Uninitialized);
    char16_t* o = reinterpret_cast<char16_t*>(out.data());
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
    for (qsizetype i = 0; i < n; ++i)
        o[i] = little ? char16_t(s[2 * i] | (s[2 * i + 1] << 8)) : char16_t((s[2 * i] << 8) | s[2 * i + 1]);
    // A lone surrogate is not text; one cut off at the end is dropped.
    qsizetype len = n;
    if (len > 0 && QChar::isHighSurrogate(o[len - 1])) --len;
    for (qsizetype i = 0; i < len; ++i) {
        if (QChar::isHighSurrogate(o[i]) && i + 1 < len && QChar::isLowSurrogate(o[i + 1])) {
            ++i;
            continue;
        }
        if (QChar::isSurrogate(o[i])) o[i] = 0xFFFD;
    }
    out.truncate(len);
    return out;
}

}  // namespace

QString fromWindows1252(QByteArrayView bytes) {
    QString out(bytes.size(), Qt::Uninitialized);
    QChar* o = out.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        o[i] = QChar(windows1252::character(b));
    }
    return out;
}

QString decodeUtf8(QByteArrayView bytes, End end) {
    if (mailText::isValidUtf8(bytes.data(), bytes.size())) return QString::fromUtf8(bytes);
    const qsizetype n = bytes.size();
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
    // Never more UTF-16 units than bytes.
    QString out(n, Qt::Uninitialized);
    char16_t* const begin = reinterpret_cast<char16_t*>(out.data());
    char16_t* o = begin;
    bool sawMultiByte = false;
    qsizetype i = 0;
    while (i < n) {
        const unsigned char c = s[i];
        if (c < 0x80) {
            *o++ = c;
            ++i;
            continue;
        }
        const Lead lead = leadOf(c);
        if (lead.extra > 0) {
            int have = 0;
            while (have < lead.extra && i + 1 + have < n) {
                const unsigned char cc = s[i + 1 + have];
                const bool fits = have == 0 ? cc >= lead.low && cc <= lead.high : (cc & 0xC0) == 0x80;
                if (!fits) break;
                ++have;
            }
            if (have == lead.extra) {
                char32_t cp = c & (0x7F >> (lead.extra + 1));
                for (int k = 1; k <= lead.extra; ++k) cp = (cp << 6) | (s[i + k] & 0x3F);
                if (cp >= 0x10000) {
                    *o++ = QChar::highSurrogate(cp);
                    *o++ = QChar::lowSurrogate(cp);
                } else {
                    *o++ = char16_t(cp);
                }
                i += lead.extra + 1;
                sawMultiByte = true;
                continue;
            }
            if (end == End::mayBeCut && i + 1 + have == n && (have > 0 || sawMultiByte)) break;
        }
        *o++ = strayByte(c);
        ++i;
    }
    out.truncate(o - begin);
    return out;
}

QString decode(QByteArrayView bytes, QStringView label, End end) {
    const Charset charset = lookup(label);
    switch (charset.kind) {
    case Kind::utf8: return decodeUtf8(bytes, end);
    case Kind::windows1252: return fromWindows1252(bytes);
    case Kind::utf16:
    case Kind::utf16le:
    case Kind::utf16be: return decodeUtf16(bytes, charset.kind);
    case Kind::icu: break;
    }
    int substitutions = 0;
    QString text = decodeWithIcu(bytes, charset.converter, end, &substitutions);
    // Text the label rejects but that reads as UTF-8 was mislabelled.
    if (substitutions > 0 && mailText::isValidUtf8(bytes.data(), bytes.size())) return QString::fromUtf8(bytes);
    return text;
}

}  // namespace velto::mailCharset
