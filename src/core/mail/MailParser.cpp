#include "core/mail/MailParser.h"

#include "core/mail/MailText.h"

#include <QHash>
#include <QStringList>

#include <array>
#include <cstring>

namespace velto {

using namespace mailText;

namespace {

// ---- expressions, compiled once ------------------------------------------------------------

const Regex& encodedWord() {
    static const Regex re(uR"re(=\?([^?\s]+)\?([BbQq])\?([^?\s]*)\?=)re", Regex::none, {{u"=?"}});
    return re;
}
const Regex& dropBlocks() {
    static const Regex re(uR"re(<(head|style|script|title)\b[^>]*>.*?</\1\s*>|<!--.*?-->)re",
                          Regex::caseInsensitive | Regex::dotAll, {{u"<head", u"<style", u"<script", u"<title", u"<!--"}});
    return re;
}
const Regex& breaks() {
    static const Regex re(uR"re(<br\s*/?>|</(p|div|tr|li|h[1-6]|table|blockquote)\s*>)re", Regex::caseInsensitive, {{u"<br", u"</p", u"</d", u"</t", u"</l", u"</h", u"</b"}});
    return re;
}
const Regex& tags() {
    static const Regex re(uR"re(<[^>]+>)re", Regex::none);
    return re;
}
const Regex& anchors() {
    static const Regex re(uR"re(<a\b[^>]*?href\s*=\s*["']([^"']+)["'][^>]*>(.*?)</a\s*>)re",
                          Regex::caseInsensitive | Regex::dotAll, {{u"<a"}});
    return re;
}
const Regex& urls() {
    static const Regex re(uR"re(https?://[^\s<>"')\]]+)re", Regex::none, {{u"http"}});
    return re;
}

// ---- base64 -----------------------------------------------------------------------------------

constexpr std::array<qint8, 256> makeBase64Table() {
    std::array<qint8, 256> t{};
    for (auto& v : t) v = -1;
    const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (int i = 0; i < 64; ++i) t[static_cast<unsigned char>(alphabet[i])] = static_cast<qint8>(i);
    return t;
}
constexpr auto kBase64 = makeBase64Table();

// Completes or trims a last incomplete group, then decodes strictly.
QByteArray decodeCleanBase64(QByteArray clean) {
    switch (clean.size() % 4) {
    case 1: clean.chop(1); break;
    case 2: clean.append("=="); break;
    case 3: clean.append('='); break;
    default: break;
    }
    auto decoded = MailParser::decodeBase64(clean);
    return decoded ? *decoded : QByteArray();
}

// ---- small helpers ----------------------------------------------------------------------------

bool isAsciiBlank(unsigned char b) { return b == 0x20 || (b >= 0x09 && b <= 0x0D); }

// The body read as text: blanks (Unicode ones too) removed, then decoded strictly, with a last
// incomplete group completed or dropped.
QByteArray decodeBase64BodySlowly(QByteArrayView body) {
    QByteArray clean;
    clean.reserve(body.size());
    bool ascii = true;
    for (char c : body)
        if (static_cast<unsigned char>(c) >= 0x80) {
            ascii = false;
            break;
        }
    if (ascii) {
        for (char c : body)
            if (!isAsciiBlank(static_cast<unsigned char>(c))) clean.append(c);
    } else {
        const QString text = fromUtf8Lossy(body);
        for (QChar ch : text) {
            if (isBlank(ch)) continue;
            if (ch.unicode() >= 0x80) return {};
            clean.append(static_cast<char>(ch.unicode()));
        }
    }
    return decodeCleanBase64(std::move(clean));
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

struct TextParts {
    std::optional<QString> plain;
    std::optional<QString> html;
};

TextParts textParts(const MailHeaders& headers, QByteArrayView body, int depth) {
    const auto contentType = MailParser::header(u"Content-Type", headers);
    const auto ct = MailParser::parameters(contentType ? *contentType : QStringLiteral("text/plain"));
    const auto dispositionValue = MailParser::header(u"Content-Disposition", headers);
    const QString disposition = dispositionValue ? dispositionValue->toLower() : QString();

    if (ct.type.startsWith(u"multipart/") && ct.params.contains(QStringLiteral("boundary")) &&
        depth <= MailParser::maxDepth) {
        const auto parts = MailParser::splitMultipart(body, ct.params.value(QStringLiteral("boundary")).toUtf8());
        TextParts found;
        for (QByteArrayView part : parts) {
            const auto split = MailParser::splitHeaders(part);
            const TextParts inner = textParts(split.headers, split.body, depth + 1);
            if (!found.plain && inner.plain) found.plain = inner.plain;
            if (!found.html && inner.html) found.html = inner.html;
            if (found.plain && found.html) break;
        }
        return found;
    }
    if (disposition.startsWith(u"attachment")) return {};
    const bool isPlain = ct.type == u"text/plain";
    const bool isHTML = ct.type == u"text/html";
    if (!isPlain && !isHTML) return {};

    const auto encodingValue = MailParser::header(u"Content-Transfer-Encoding", headers);
    const QString encoding = encodingValue ? trimWhite(encodingValue->toLower()) : QString();
    QByteArray decodedStorage;
    QByteArrayView bytes = body;
    if (encoding == u"base64") {
        decodedStorage = MailParser::decodeBase64Body(body);
        bytes = decodedStorage;
    } else if (encoding == u"quoted-printable") {
        decodedStorage = MailParser::decodeQuotedPrintable(body);
        bytes = decodedStorage;
    }
    const auto charset = ct.params.constFind(QStringLiteral("charset"));
    const QString text = MailParser::decodeBytes(
        bytes, charset == ct.params.constEnd() ? std::nullopt : std::optional<QString>(*charset));
    if (isHTML) return {std::nullopt, text};
    return {text, std::nullopt};
}

struct Entity {
    std::u16string_view key;
    const char16_t* value;
};
constexpr Entity kEntities[] = {
    {u"&nbsp;", u" "},         {u"&amp;", u"&"},          {u"&lt;", u"<"},          {u"&gt;", u">"},
    {u"&quot;", u"\""},        {u"&#39;", u"'"},          {u"&apos;", u"'"},        {u"&zwnj;", u""},
    {u"&zwj;", u""},           {u"&shy;", u""},           {u"&ndash;", u"\u2013"},  {u"&mdash;", u"\u2014"},
    {u"&hellip;", u"\u2026"},  {u"&rsquo;", u"\u2019"},   {u"&lsquo;", u"\u2018"},  {u"&ldquo;", u"\u201C"},
    {u"&rdquo;", u"\u201D"},   {u"&copy;", u"\u00A9"},    {u"&reg;", u"\u00AE"},    {u"&trade;", u"\u2122"},
    {u"&bull;", u"\u2022"},    {u"&middot;", u"\u00B7"},
};

bool isScalar(quint64 v) { return v <= 0x10FFFF && !(v >= 0xD800 && v <= 0xDFFF); }

std::optional<quint64> parseDigits(QStringView digits, int base) {
    if (digits.isEmpty() || digits.size() > 12) return std::nullopt;
    quint64 value = 0;
    for (QChar c : digits) {
        const char16_t u = c.unicode();
        int d;
        if (u >= '0' && u <= '9') d = u - '0';
        else if (base == 16 && u >= 'a' && u <= 'f') d = u - 'a' + 10;
        else if (base == 16 && u >= 'A' && u <= 'F') d = u - 'A' + 10;
        else return std::nullopt;
        value = value * base + d;
    }
    return value;
}

// Appends what a reference stands for when the table or a numeric form resolves it.
bool appendReference(QStringView ref, QString& out) {
    // References are at most 12 characters: compare a lower-cased copy on the stack.
    char16_t lower[12];
    const qsizetype n = ref.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = ref[i].unicode();
        lower[i] = c >= u'A' && c <= u'Z' ? c + 32 : c;
    }
    const std::u16string_view key(lower, static_cast<size_t>(n));
    for (const auto& e : kEntities)
        if (key == e.key) {
            out.append(QStringView(e.value));
            return true;
        }
    std::optional<quint64> value;
    if (ref.startsWith(u"&#x") || ref.startsWith(u"&#X"))
        value = parseDigits(ref.mid(3, n - 4), 16);
    else if (ref.startsWith(u"&#"))
        value = parseDigits(ref.mid(2, n - 3), 10);
    if (value && isScalar(*value)) {
        const char32_t c = static_cast<char32_t>(*value);
        if (QChar::requiresSurrogates(c)) {
            out.append(QChar(QChar::highSurrogate(c)));
            out.append(QChar(QChar::lowSurrogate(c)));
        } else {
            out.append(QChar(char16_t(c)));
        }
        return true;
    }
    return false;
}

bool isInvisible(char16_t u) {
    return u == 0x200B || u == 0x200C || u == 0x200D || u == 0x034F || u == 0x00AD || u == 0xFEFF || u == 0x2007;
}

}  // namespace

// ---- decoding -----------------------------------------------------------------------------------

QString MailParser::decodeBytes(QByteArrayView data, const std::optional<QString>& charset) {
    if (charset && !charset->isEmpty()) {
        const QString label = trimWhite(*charset);
        if (!label.isEmpty())
            if (auto text = decodeStrict(data, label)) return *text;
    }
    if (isValidUtf8(data.data(), data.size())) return QString::fromUtf8(data);
    // Windows-1252 reads every byte (its undefined five as C1 controls), so the lossy UTF-8 step
    // is never needed.
    return fromWindows1252(data);
}

MailParser::Split MailParser::splitHeaders(QByteArrayView data) {
    Split result;
    const qsizetype n = data.size();
    // A part that begins with an empty line has no header fields (RFC 2046).
    if (n >= 1 && data[0] == '\n') {
        result.body = data.sliced(1);
        return result;
    }
    if (n >= 2 && data[0] == '\r' && data[1] == '\n') {
        result.body = data.sliced(2);
        return result;
    }
    qsizetype headerEnd = n;
    qsizetype bodyStart = n;
    for (qsizetype i = data.indexOf('\n'); i >= 0 && i + 1 < n; i = data.indexOf('\n', i + 1)) {
        if (data[i + 1] == '\n') {
            headerEnd = i;
            bodyStart = i + 2;
            break;
        }
        if (data[i + 1] == '\r' && i + 2 < n && data[i + 2] == '\n') {
            headerEnd = i;
            bodyStart = i + 3;
            break;
        }
    }
    const QString block = decodeBytes(data.first(headerEnd));
    const QStringView view(block);
    qsizetype lineStart = 0;
    while (lineStart <= view.size()) {
        qsizetype lineEnd = view.indexOf(u'\n', lineStart);
        if (lineEnd < 0) lineEnd = view.size();
        QStringView line = view.mid(lineStart, lineEnd - lineStart);
        if (line.endsWith(u'\r')) line.chop(1);
        if (!line.isEmpty() && (line[0] == u' ' || line[0] == u'\t') && !result.headers.isEmpty()) {
            auto& last = result.headers.last();
            last.value += QLatin1Char(' ');
            last.value += trimWhite(line);
        } else if (const qsizetype colon = line.indexOf(u':'); colon >= 0) {
            result.headers.append({trimWhite(line.left(colon)), trimWhite(line.mid(colon + 1))});
        }
        lineStart = lineEnd + 1;
    }
    result.body = bodyStart < n ? data.sliced(bodyStart) : QByteArrayView();
    return result;
}

std::optional<QString> MailParser::header(QStringView name, const MailHeaders& headers) {
    for (const auto& field : headers)
        if (field.name.compare(name, Qt::CaseInsensitive) == 0) return field.value;
    return std::nullopt;
}

QByteArray MailParser::decodeQuotedPrintable(QByteArrayView data) {
    QByteArray out(data.size(), Qt::Uninitialized);
    char* o = out.data();
    const char* in = data.data();
    const qsizetype n = data.size();
    qsizetype i = 0;
    while (i < n) {
        // Copy the run up to the next "=" in one go.
        const void* eqp = memchr(in + i, '=', static_cast<size_t>(n - i));
        const qsizetype eq = eqp ? static_cast<const char*>(eqp) - in : n;
        memcpy(o, in + i, static_cast<size_t>(eq - i));
        o += eq - i;
        i = eq;
        if (i >= n) break;
        int hi, lo;
        if (i + 2 < n && (hi = hexValue(in[i + 1])) >= 0 && (lo = hexValue(in[i + 2])) >= 0) {
            *o++ = static_cast<char>(hi * 16 + lo);
            i += 3;
        } else if (i + 1 < n && in[i + 1] == '\n') {
            i += 2;
        } else if (i + 2 < n && in[i + 1] == '\r' && in[i + 2] == '\n') {
            i += 3;
        } else if (i + 1 == n) {
            ++i;
        } else {
            *o++ = '=';
            ++i;
        }
    }
    out.truncate(o - out.data());
    return out;
}

std::optional<QByteArray> MailParser::decodeBase64(QByteArrayView text) {
    const qsizetype n = text.size();
    if (n % 4 != 0) return std::nullopt;
    QByteArray out;
    out.resize(n / 4 * 3);
    char* o = out.data();
    qsizetype written = 0;
    for (qsizetype i = 0; i < n; i += 4) {
        const bool last = i + 4 == n;
        int v[4];
        int pad = 0;
        for (int k = 0; k < 4; ++k) {
            const auto c = static_cast<unsigned char>(text[i + k]);
            if (c == '=') {
                // Fill only in the last two places of the last group, and nothing after it.
                if (!last || k < 2) return std::nullopt;
                ++pad;
                v[k] = 0;
                continue;
            }
            if (pad) return std::nullopt;
            v[k] = kBase64[c];
            if (v[k] < 0) return std::nullopt;
        }
        const quint32 triple = (v[0] << 18) | (v[1] << 12) | (v[2] << 6) | v[3];
        o[written++] = static_cast<char>(triple >> 16);
        if (pad < 2) o[written++] = static_cast<char>((triple >> 8) & 0xFF);
        if (pad < 1) o[written++] = static_cast<char>(triple & 0xFF);
    }
    out.truncate(written);
    return out;
}

QByteArray MailParser::decodeBase64Body(QByteArrayView body) {
    // One pass over ASCII bodies: blanks skipped, groups of four decoded as they complete. A fill
    // sign, or a body that does not end on a whole group, goes the exact slower way.
    QByteArray out(body.size() / 4 * 3 + 3, Qt::Uninitialized);
    char* o = out.data();
    quint32 group = 0;
    int have = 0;
    const qsizetype n = body.size();
    const auto* bytes = reinterpret_cast<const unsigned char*>(body.data());
    for (qsizetype i = 0; i < n; ++i) {
        // Whole groups of four alphabet characters at a time: most of a wrapped body.
        while (have == 0 && i + 4 <= n) {
            const int a = kBase64[bytes[i]], b2 = kBase64[bytes[i + 1]], c = kBase64[bytes[i + 2]],
                      d = kBase64[bytes[i + 3]];
            if ((a | b2 | c | d) < 0) break;
            const quint32 g = (quint32(a) << 18) | (quint32(b2) << 12) | (quint32(c) << 6) | quint32(d);
            o[0] = static_cast<char>(g >> 16);
            o[1] = static_cast<char>((g >> 8) & 0xFF);
            o[2] = static_cast<char>(g & 0xFF);
            o += 3;
            i += 4;
        }
        if (i >= n) break;
        const auto b = bytes[i];
        if (b == '=') {
            // The usual ending: "xx==" or "xxx=", then only blanks.
            const int fill = have == 2 ? 2 : have == 3 ? 1 : 0;
            if (fill == 0 || (fill == 2 && (i + 1 >= n || body[i + 1] != '='))) return decodeBase64BodySlowly(body);
            for (qsizetype k = i + fill; k < n; ++k)
                if (!isAsciiBlank(static_cast<unsigned char>(body[k]))) return decodeBase64BodySlowly(body);
            group <<= 6 * fill;
            *o++ = static_cast<char>(group >> 16);
            if (fill == 1) *o++ = static_cast<char>((group >> 8) & 0xFF);
            out.truncate(o - out.data());
            return out;
        }
        const int v = kBase64[b];
        if (v >= 0) {
            group = (group << 6) | static_cast<quint32>(v);
            if (++have == 4) {
                *o++ = static_cast<char>(group >> 16);
                *o++ = static_cast<char>((group >> 8) & 0xFF);
                *o++ = static_cast<char>(group & 0xFF);
                group = 0;
                have = 0;
            }
        } else if (!isAsciiBlank(b)) {
            return decodeBase64BodySlowly(body);
        }
    }
    if (have != 0) return decodeBase64BodySlowly(body);
    out.truncate(o - out.data());
    return out;
}

QString MailParser::decodeHeader(const QString& value) {
    if (!value.contains(u"=?")) return value;
    QString out;
    qsizetype cursor = 0;
    bool any = false;
    encodedWord().forEach(value, [&](const Regex::Match& m) {
        any = true;
        const QStringView gap = QStringView(value).mid(cursor, m.start - cursor);
        bool onlyBlank = true;
        for (QChar c : gap)
            if (!isBlank(c)) {
                onlyBlank = false;
                break;
            }
        if (!(cursor > 0 && onlyBlank)) out.append(gap);
        const QString label = m.group(1);
        const QString encoding = m.group(2).toUpper();
        const QString encoded = m.group(3);
        std::optional<QByteArray> bytes;
        if (encoding == u"B") {
            QString padded = encoded;
            while (padded.size() % 4 != 0) padded.append(QLatin1Char('='));
            bool ascii = true;
            for (QChar c : padded)
                if (c.unicode() >= 0x80) ascii = false;
            if (ascii) bytes = decodeBase64(padded.toLatin1());
        } else {
            QString text = encoded;
            text.replace(QLatin1Char('_'), QLatin1Char(' '));
            bytes = decodeQuotedPrintable(text.toUtf8());
        }
        if (bytes)
            out.append(decodeBytes(*bytes, label));
        else
            out.append(encoded);
        cursor = m.end;
        return true;
    });
    if (!any) return value;
    out.append(QStringView(value).mid(cursor));
    return out;
}

MailAddress MailParser::parseAddress(const QString& value) {
    const QString text = trimWhite(decodeHeader(value));
    const qsizetype lt = text.lastIndexOf(QLatin1Char('<'));
    const qsizetype gt = lt >= 0 ? text.indexOf(QLatin1Char('>'), lt) : -1;
    if (lt >= 0 && gt >= 0) {
        MailAddress a;
        a.address = trimWhite(QStringView(text).mid(lt + 1, gt - lt - 1));
        QString name = trimWhite(QStringView(text).left(lt));
        if (name.size() >= 2 && name.startsWith(QLatin1Char('"')) && name.endsWith(QLatin1Char('"')))
            name = name.mid(1, name.size() - 2);
        name.replace(QStringLiteral("\\\""), QStringLiteral("\""));
        a.name = name;
        return a;
    }
    const qsizetype open = text.indexOf(QLatin1Char('('));
    const qsizetype close = text.lastIndexOf(QLatin1Char(')'));
    if (open >= 0 && close > open)
        return MailAddress(text.mid(open + 1, close - open - 1), trimWhite(QStringView(text).left(open)));
    return MailAddress(QString(), text);
}

std::optional<QDateTime> MailParser::parseDate(const QString& value) {
    QString text = value;
    if (const qsizetype paren = text.indexOf(QLatin1Char('(')); paren >= 0) text.truncate(paren);
    text = trimWhite(text);
    if (text.isEmpty()) return std::nullopt;
    return mailText::parseDate(text, {"EEE, d MMM yyyy HH:mm:ss Z", "d MMM yyyy HH:mm:ss Z",
                                      "EEE, d MMM yyyy HH:mm Z", "EEE, d MMM yy HH:mm:ss Z",
                                      "EEE, d MMM yyyy HH:mm:ss zzz"});
}

QString MailParser::decodeEntities(const QString& text) {
    const qsizetype first = text.indexOf(QLatin1Char('&'));
    if (first < 0) return text;
    QString out;
    out.reserve(text.size());
    out.append(QStringView(text).left(first));
    const qsizetype n = text.size();
    qsizetype i = first;
    while (i < n) {
        const QChar c = text[i];
        if (c != u'&') {
            // Copy the run up to the next "&".
            qsizetype next = text.indexOf(QLatin1Char('&'), i);
            if (next < 0) next = n;
            out.append(QStringView(text).mid(i, next - i));
            i = next;
            continue;
        }
        // The ";" must stand within the 12 characters that begin with the "&".
        qsizetype semi = -1;
        for (qsizetype k = i + 1; k < n && k < i + 12; ++k)
            if (text[k] == u';') {
                semi = k;
                break;
            }
        if (semi < 0) {
            out.append(c);
            ++i;
            continue;
        }
        const QStringView ref = QStringView(text).mid(i, semi - i + 1);
        if (!appendReference(ref, out)) out.append(ref);
        i = semi + 1;
    }
    return out;
}

QString MailParser::htmlToText(const QString& html) {
    QString text = html;
    // Without a "<" no expression can match (anchor texts are mostly plain words).
    if (html.contains(QLatin1Char('<'))) {
        text = dropBlocks().replace(text, QStringLiteral(" "));
        text = breaks().replace(text, QStringLiteral("\n"));
        text = tags().replace(text, QStringLiteral(" "));
    }
    text = decodeEntities(text);

    // Lines split at LF; blanks (space, TAB, no-break space, CR) collapsed to one space and
    // trimmed; invisible characters removed; empty lines dropped. Written in place: the result is
    // never longer than the text.
    QString out(text.size(), Qt::Uninitialized);
    QChar* const begin = out.data();
    QChar* o = begin;
    QChar* lineStart = o;     // where the current line's text begins in the output
    bool pendingSpace = false;
    for (QChar c : std::as_const(text)) {
        const char16_t u = c.unicode();
        if (u == '\n') {
            if (o != lineStart) {
                *o++ = QLatin1Char('\n');
                lineStart = o;
            }
            pendingSpace = false;
        } else if (u == ' ' || u == '\t' || u == 0x00A0 || u == '\r') {
            pendingSpace = o != lineStart;
        } else if (!isInvisible(u)) {
            if (pendingSpace) *o++ = QLatin1Char(' ');
            pendingSpace = false;
            *o++ = c;
        }
    }
    // A line break written after the last non-empty line ends nothing.
    if (o != begin && o == lineStart) --o;
    out.truncate(o - begin);
    return out;
}

// ---- MIME --------------------------------------------------------------------------------------

QStringList MailParser::splitParams(const QString& value) {
    QStringList pieces;
    QString current;
    bool quoted = false;
    for (QChar c : value) {
        if (c == u'"') quoted = !quoted;
        if (c == u';' && !quoted) {
            pieces.append(current);
            current.clear();
            continue;
        }
        current.append(c);
    }
    pieces.append(current);
    return pieces;
}

MailParser::ContentType MailParser::parameters(const QString& value) {
    const QStringList pieces = splitParams(value);
    ContentType result;
    result.type = trimWhite(pieces.first()).toLower();
    for (qsizetype i = 1; i < pieces.size(); ++i) {
        const QString& piece = pieces[i];
        const qsizetype eq = piece.indexOf(QLatin1Char('='));
        if (eq < 0) continue;
        const QString name = trimWhite(QStringView(piece).left(eq)).toLower();
        QString v = trimWhite(QStringView(piece).mid(eq + 1));
        if (v.size() >= 2 && v.startsWith(QLatin1Char('"')) && v.endsWith(QLatin1Char('"'))) v = v.mid(1, v.size() - 2);
        result.params.insert(name, v);
    }
    return result;
}

QList<QByteArrayView> MailParser::splitMultipart(QByteArrayView body, const QByteArray& boundary) {
    const QByteArray delimiter = QByteArrayLiteral("--") + boundary;
    QList<QByteArrayView> parts;
    qsizetype at = body.indexOf(delimiter);
    while (at >= 0) {
        qsizetype after = at + delimiter.size();
        if (after + 1 < body.size() && body[after] == '-' && body[after + 1] == '-') break;
        while (after < body.size()) {
            const char b = body[after];
            if (b == '\r' || b == ' ' || b == '\t') {
                ++after;
            } else {
                if (b == '\n') ++after;
                break;
            }
        }
        const qsizetype next = body.indexOf(delimiter, at + delimiter.size());
        const qsizetype end = next >= 0 ? next : body.size();
        if (end > after) parts.append(body.sliced(after, end - after));
        at = next;
    }
    return parts;
}

// ---- the message -------------------------------------------------------------------------------

ParsedMail MailParser::parse(QByteArrayView raw) {
    const Split split = splitHeaders(raw);
    ParsedMail mail;
    mail.from = parseAddress(header(u"From", split.headers).value_or(QString()));
    mail.subject = decodeHeader(header(u"Subject", split.headers).value_or(QString()));
    if (auto date = header(u"Date", split.headers)) mail.date = parseDate(*date);
    if (auto id = header(u"Message-ID", split.headers)) {
        QStringView v(*id);
        auto trimmable = [](QChar c) { return c == u'<' || c == u'>' || c == u' ' || c == u'\t'; };
        while (!v.isEmpty() && trimmable(v.front())) v = v.mid(1);
        while (!v.isEmpty() && trimmable(v.back())) v.chop(1);
        mail.messageID = v.toString();
    }
    const TextParts parts = textParts(split.headers, split.body, 0);
    QList<MailLink> htmlLinks;
    if (parts.html) htmlLinks = linksInHTML(*parts.html);
    bool plainVisible = false;
    if (parts.plain)
        for (QChar c : *parts.plain)
            if (!isBlank(c)) {
                plainVisible = true;
                break;
            }
    if (plainVisible) {
        mail.text = *parts.plain;
        mail.links = parts.html ? htmlLinks : linksInText(*parts.plain);
    } else if (parts.html) {
        mail.text = htmlToText(*parts.html);
        mail.links = htmlLinks;
    }
    return mail;
}

QList<MailLink> MailParser::linksInHTML(const QString& html) {
    QList<MailLink> links;
    anchors().forEach(html, [&](const Regex::Match& m) {
        // Mail, telephone, relative and malformed addresses are left out.
        QString address = trimWhite(decodeEntities(m.group(1)));
        if (!MailLink::isWebAddress(address)) return true;
        links.append({htmlToText(m.group(2)), std::move(address)});
        return true;
    });
    return links;
}

QList<MailLink> MailParser::linksInText(const QString& text) {
    QList<MailLink> links;
    urls().forEach(text, [&](const Regex::Match& m) {
        QStringView found = QStringView(text).mid(m.start, m.end - m.start);
        auto trimmable = [](QChar c) { return c == u'.' || c == u',' || c == u';' || c == u':'; };
        while (!found.isEmpty() && trimmable(found.front())) found = found.mid(1);
        while (!found.isEmpty() && trimmable(found.back())) found.chop(1);
        if (!MailLink::isWebAddress(found)) return true;
        const qsizetype from = std::max<qsizetype>(0, m.start - 60);
        links.append({text.mid(from, m.start - from), found.toString()});
        return true;
    });
    return links;
}

QString MailParser::snippet(const QString& text, qsizetype limit) {
    QStringList kept;
    const QStringView view(text);
    qsizetype start = 0;
    for (qsizetype i = 0; i <= view.size(); ++i) {
        if (i < view.size() && !isLineBreak(view[i])) continue;
        const QString line = trimWhite(view.mid(start, i - start));
        if (!line.isEmpty() && !line.startsWith(QLatin1Char('>'))) kept.append(line);
        start = i + 1;
    }
    const QString joined = kept.join(QLatin1Char(' ')).split(QLatin1Char(' '), Qt::SkipEmptyParts).join(QLatin1Char(' '));
    const qsizetype cut = graphemePrefix(joined, limit);
    if (cut >= joined.size()) return joined;
    return trimWhite(QStringView(joined).left(cut)) + QStringLiteral("…");
}

}  // namespace velto
