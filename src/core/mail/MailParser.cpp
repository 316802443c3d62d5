#include "core/mail/MailParser.h"

#include "core/mail/MailCharset.h"
#include "core/mail/MailFields.h"
#include "core/mail/MailText.h"

#include <QHash>
#include <QStringList>
#include <QVarLengthArray>

#include <algorithm>
#include <cstring>

namespace velto {

using namespace mailText;

namespace {

// ---- expressions, compiled once ------------------------------------------------------------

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

bool isAsciiBlank(unsigned char b) { return b == 0x20 || (b >= 0x09 && b <= 0x0D); }

// The end of a quoted-printable body fetched only in part: an escape or a soft line break cut
// short is no text.
QByteArrayView withoutCutEscape(QByteArrayView body) {
    const qsizetype n = body.size();
    if (n >= 2 && body[n - 2] == '=' && (body[n - 1] == '\r' || hexValue(body[n - 1]) >= 0))
        return body.first(n - 2);
    return body;
}

struct TextParts {
    std::optional<QString> plain;
    std::optional<QString> html;
    bool deliveryReport = false;
    bool plainFromPreamble = false;  // read from a multipart without parts: a real part replaces it
    bool done() const { return plain && !plainFromPreamble && html; }
};

// Whether the `delimiter` at `at` makes a delimiter line: at a line's start, followed by "--" or
// by blanks up to the line's end.
bool isDelimiterLine(QByteArrayView data, qsizetype at, QByteArrayView delimiter) {
    if (at > 0 && data[at - 1] != '\n') return false;
    qsizetype after = at + delimiter.size();
    if (after + 1 < data.size() && data[after] == '-' && data[after + 1] == '-') return true;
    while (after < data.size() && (data[after] == ' ' || data[after] == '\t' || data[after] == '\r')) ++after;
    return after == data.size() || data[after] == '\n';
}

// The offset of the first delimiter line in `block`, or -1.
qsizetype delimiterLine(QByteArrayView block, QByteArrayView delimiter) {
    for (qsizetype at = block.indexOf(delimiter); at >= 0; at = block.indexOf(delimiter, at + 1))
        if (isDelimiterLine(block, at, delimiter)) return at;
    return -1;
}

// A leaf's text, decoded by its transfer encoding and charset, kept when no text of its kind was
// found before (a plain text read from a preamble gives way to a real part's).
void leafText(const mailFields::RawHeaders& headers, QByteArrayView body, const MailParser::ContentType& ct,
              bool isHTML, TextParts& found, bool fromPreamble = false) {
    const bool taken = isHTML ? found.html.has_value()
                              : (found.plain.has_value() && (!found.plainFromPreamble || fromPreamble));
    if (taken) return;
    const auto encodingValue = headers.find("Content-Transfer-Encoding");
    const QString encoding = encodingValue ? mailFields::text(*encodingValue).toLower() : QString();
    QByteArray decodedStorage;
    QByteArrayView bytes = body;
    if (encoding == u"base64") {
        decodedStorage = MailParser::decodeBase64Body(bytes);
        bytes = decodedStorage;
    } else if (encoding == u"quoted-printable") {
        decodedStorage = MailParser::decodeQuotedPrintable(withoutCutEscape(bytes));
        bytes = decodedStorage;
    }
    const auto charset = ct.params.constFind(QStringLiteral("charset"));
    QString text = MailParser::decodeBytes(
        bytes, charset == ct.params.constEnd() ? std::nullopt : std::optional<QString>(*charset));
    if (isHTML) {
        found.html = std::move(text);
    } else {
        found.plain = std::move(text);
        found.plainFromPreamble = fromPreamble;
    }
}

// Reads a message's MIME tree in one pass over its bytes. The multiparts open around a point of
// the body form a stack, and a line is a delimiter of the innermost open boundary it matches (as
// GMime reads it): a nested multipart whose boundary begins with an outer one ("a----" inside "a--")
// keeps its own delimiter lines, and a line of an outer boundary ends every multipart inside it.
class MimeWalk {
public:
    // `found` takes the first plain and the first HTML text; without it the walk only measures.
    MimeWalk(QByteArrayView data, TextParts* found) : m_data(data), m_found(found) {}

    // Reads the entity whose fields are `headers` (read up to the next delimiter of an open
    // boundary) and returns where it ends: at that delimiter, or past its own parts when it is a
    // multipart. `defaultType` is the type of an entity without Content-Type (message/rfc822
    // inside a digest).
    qsizetype entity(const mailFields::RawHeaders& headers, int depth, QStringView defaultType) {
        const auto contentType = headers.find("Content-Type");
        const auto ct = MailParser::parameters(contentType ? mailFields::text(*contentType) : defaultType.toString());

        if (ct.type.startsWith(u"multipart/") && ct.params.contains(QStringLiteral("boundary")) &&
            depth <= MailParser::maxDepth) {
            if (m_found && ct.type == u"multipart/report" &&
                ct.params.value(QStringLiteral("report-type")).compare(u"delivery-status", Qt::CaseInsensitive) == 0)
                m_found->deliveryReport = true;
            const QStringView childDefault = ct.type == u"multipart/digest" ? u"message/rfc822" : u"text/plain";
            const QByteArray boundary = ct.params.value(QStringLiteral("boundary")).toUtf8();
            qsizetype from = offset(headers.body);
            // A first delimiter line right after the fields, with no empty line between (a common
            // spam shape): the header block took in the first part's fields; the parts begin there.
            if (const qsizetype at = delimiterLine(headers.block, QByteArray("--" + boundary)); at > 0)
                from = offset(headers.block) + at;
            return multipart(from, boundary, depth, childDefault, &headers, &ct, nullptr);
        }
        const qsizetype end = offset(headers.body) + headers.body.size();
        if (!m_found) return end;
        if (ct.type == u"message/delivery-status") m_found->deliveryReport = true;
        const bool isPlain = ct.type == u"text/plain";
        const bool isHTML = ct.type == u"text/html";
        if (!isPlain && !isHTML) return end;
        if (const auto disposition = headers.find("Content-Disposition"))
            if (mailFields::text(*disposition).startsWith(u"attachment", Qt::CaseInsensitive)) return end;
        leafText(headers, headers.body, ct, isHTML, *m_found);
        return end;
    }

    // The multipart body at `from` with `boundary`: its parts are read in turn (and listed in
    // `parts` when given). Returns where it ends: at an enclosing boundary's delimiter, after its
    // epilogue when it was closed. `headers` and `ct` are the multipart's own (none when only
    // measuring).
    qsizetype multipart(qsizetype from, const QByteArray& boundary, int depth, QStringView childDefault,
                        const mailFields::RawHeaders* headers, const MailParser::ContentType* ct,
                        QList<QByteArrayView>* parts) {
        const QByteArray delimiter = QByteArrayLiteral("--") + boundary;
        // Delimiter lines as RFC 2046 writes them, when the body has any before the enclosing
        // boundary's next line: a nested multipart whose boundary begins or ends with this one
        // ("ab" and "abc", "9-27" and "--9-27") is then never cut into. Otherwise occurrences
        // count anywhere.
        const Hit enclosing = next(from);
        const bool byLines = hasDelimiterLine(from, enclosing.at < 0 ? m_data.size() : enclosing.at, delimiter);
        m_open.push_back(Open{delimiter, byLines});
        const int own = int(m_open.size()) - 1;

        Hit hit = next(from);
        const qsizetype first = hit.level == own ? hit.at : -1;
        qsizetype epilogue = -1;  // where the epilogue begins, after a closing delimiter
        bool anyPart = false;
        while (hit.level == own) {
            qsizetype after = hit.at + delimiter.size();
            if (after + 1 < m_data.size() && m_data[after] == '-' && m_data[after + 1] == '-') {
                epilogue = after + 2;
                break;
            }
            while (after < m_data.size()) {
                const char b = m_data[after];
                if (b == '\r' || b == ' ' || b == '\t') {
                    ++after;
                } else {
                    if (b == '\n') ++after;
                    break;
                }
            }
            const Hit stop = next(after);
            const qsizetype limit = stop.at < 0 ? m_data.size() : stop.at;
            if (limit == after) {  // an empty part
                hit = stop;
                continue;
            }
            const qsizetype end = entity(mailFields::read(m_data.sliced(after, limit - after)), depth + 1, childDefault);
            anyPart = true;
            if (parts) parts->append(m_data.sliced(after, end - after));
            if (m_found && m_found->done()) {
                m_open.pop_back();
                return m_data.size();
            }
            hit = next(end);
        }
        if (!anyPart && m_found && headers && ct) {
            // No part opens: the body up to its first delimiter (closing, or of an enclosing
            // boundary) is what the message holds (a part without its opening line, or the text
            // itself), as other readers show it.
            const qsizetype heldEnd = first >= 0 ? first : (hit.at < 0 ? m_data.size() : hit.at);
            const QByteArrayView held = m_data.sliced(from, heldEnd - from);
            const mailFields::RawHeaders inner = mailFields::read(held);
            if (!inner.fields.isEmpty() && inner.fields.front().name.data() == held.data() &&
                inner.fields.front().name.size() >= 8 && qstrnicmp(inner.fields.front().name.data(), "content-", 8) == 0)
                entity(inner, depth + 1, childDefault);
            else if (std::any_of(held.begin(), held.end(), [](char c) { return !isAsciiBlank(uchar(c)); }))
                leafText(*headers, held, *ct, false, *m_found, true);
        }
        m_open.pop_back();
        if (epilogue < 0) return hit.at < 0 ? m_data.size() : hit.at;
        const Hit outer = next(epilogue);
        return outer.at < 0 ? m_data.size() : outer.at;
    }

private:
    // An open boundary, with what its searches learnt: no delimiter of it starts in
    // [searchedFrom, clearTo), and `found` is the first one at or after clearTo (-1: not yet
    // searched for). Searches move forward through the body, so each byte is looked at once.
    struct Open {
        QByteArray delimiter;
        bool byLines = true;
        qsizetype searchedFrom = -1;
        qsizetype clearTo = -1;
        qsizetype found = -1;
    };
    // A delimiter at `at` of the open boundary `level`; -1 for none.
    struct Hit {
        qsizetype at = -1;
        int level = -1;
    };

    qsizetype offset(QByteArrayView inside) const { return inside.data() - m_data.data(); }

    // The first delimiter of `delimiter` that starts in [from, bound].
    qsizetype search(QByteArrayView delimiter, bool byLines, qsizetype from, qsizetype bound) const {
        const QByteArrayView window = m_data.first(std::min(m_data.size(), bound + delimiter.size()));
        for (qsizetype at = window.indexOf(delimiter, from); at >= 0; at = window.indexOf(delimiter, at + 1))
            if (!byLines || isDelimiterLine(m_data, at, delimiter)) return at;
        return -1;
    }

    bool hasDelimiterLine(qsizetype from, qsizetype bound, QByteArrayView delimiter) const {
        return search(delimiter, true, from, bound) >= 0;
    }

    // The first delimiter of `open` in [from, bound].
    qsizetype find(Open& open, qsizetype from, qsizetype bound) const {
        if (from < open.searchedFrom || (open.found >= 0 && from > open.found) || (open.found < 0 && from > open.clearTo)) {
            open.searchedFrom = open.clearTo = from;
            open.found = -1;
        }
        if (open.found < 0 && open.clearTo <= bound) {
            open.found = search(open.delimiter, open.byLines, open.clearTo, bound);
            if (open.found >= 0) open.clearTo = open.found;
            else open.clearTo = bound + 1;
        }
        return open.found >= 0 && open.found <= bound ? open.found : -1;
    }

    // The next delimiter of an open boundary at or after `from`; at one place, the innermost
    // boundary's. The outer boundaries' delimiter bounds the search for the inner ones'.
    Hit next(qsizetype from) {
        Hit hit;
        for (int level = 0; level < int(m_open.size()); ++level) {
            const qsizetype at = find(m_open[level], from, hit.at < 0 ? m_data.size() : hit.at);
            if (at >= 0) hit = {at, level};
        }
        return hit;
    }

    QByteArrayView m_data;
    TextParts* m_found;
    QVarLengthArray<Open, 8> m_open;
};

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
    if (charset) {
        const QString label = trimWhite(*charset);
        if (!label.isEmpty()) return mailCharset::decode(data, label, mailCharset::End::mayBeCut);
    }
    return mailCharset::decodeUtf8(data, mailCharset::End::mayBeCut);
}

MailParser::Split MailParser::splitHeaders(QByteArrayView data) {
    const mailFields::RawHeaders raw = mailFields::read(data);
    Split result;
    result.headers.reserve(raw.fields.size());
    for (const auto& field : raw.fields)
        result.headers.append({trimWhite(mailCharset::decodeUtf8(field.name)), mailFields::text(field.value)});
    result.body = raw.body;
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

QByteArray MailParser::decodeBase64Body(QByteArrayView body) {
    // One pass: characters outside the alphabet are skipped (RFC 2045 6.8) and the first "="
    // ends the data. A line with such characters that follows a short last line of whole groups
    // ends it too: an encoder writes lines of one length (64 characters or more) and ends on a
    // shorter one, so what comes after is text appended to the data (a mailing list's footer),
    // not damage inside it.
    QByteArray out(body.size() / 4 * 3 + 3, Qt::Uninitialized);
    char* const begin = out.data();
    char* o = begin;
    quint32 group = 0;
    int have = 0;
    char* lineOut = begin;  // the output where the current line began
    int lineHave = 0;       // the characters of an unfinished group then
    qsizetype firstLength = 0, lastLength = 0;  // bytes the first and the last line of data gave
    int lines = 0;
    const qsizetype n = body.size();
    const auto* bytes = reinterpret_cast<const unsigned char*>(body.data());
    for (qsizetype i = 0; i < n; ++i) {
        // Whole groups of four alphabet characters at a time: most of a wrapped body.
        while (have == 0 && i + 4 <= n) {
            const int a = kBase64Values[bytes[i]], b2 = kBase64Values[bytes[i + 1]], c = kBase64Values[bytes[i + 2]],
                      d = kBase64Values[bytes[i + 3]];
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
        const int v = kBase64Values[b];
        if (v >= 0) {
            group = (group << 6) | static_cast<quint32>(v);
            if (++have == 4) {
                *o++ = static_cast<char>(group >> 16);
                *o++ = static_cast<char>((group >> 8) & 0xFF);
                *o++ = static_cast<char>(group & 0xFF);
                group = 0;
                have = 0;
            }
        } else if (b == '\n') {
            if (const qsizetype length = o - lineOut; length > 0) {
                if (lines++ == 0) firstLength = length;
                lastLength = length;
            }
            lineOut = o;
            lineHave = have;
        } else if (b == '=') {
            break;
        } else if (!isAsciiBlank(b) && lineHave == 0 && lineOut != begin &&
                   (lastLength < firstLength || (lines == 1 && firstLength < 48))) {
            // Text after the data: what this line gave so far is no part of it.
            o = lineOut;
            have = 0;
            break;
        }
    }
    // A last group of two or three characters holds one or two bytes; a single one holds none.
    if (have == 2) *o++ = static_cast<char>(group >> 4);
    if (have == 3) {
        *o++ = static_cast<char>(group >> 10);
        *o++ = static_cast<char>((group >> 2) & 0xFF);
    }
    out.truncate(o - begin);
    return out;
}

QString MailParser::decodeHeader(const QString& value) {
    if (!value.contains(u"=?")) return value;
    return mailFields::decodeWords(value.toUtf8());
}

MailAddress MailParser::parseAddress(const QString& value) { return mailFields::firstMailbox(value.toUtf8()); }

std::optional<QDateTime> MailParser::parseDate(const QString& value) { return mailFields::parseDate(value); }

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
    result.type = mailFields::mimeType(pieces.first());
    for (qsizetype i = 1; i < pieces.size(); ++i) {
        const QString& piece = pieces[i];
        const qsizetype eq = piece.indexOf(QLatin1Char('='));
        if (eq < 0) continue;
        const QString name = trimWhite(QStringView(piece).left(eq)).toLower();
        QString v = trimWhite(QStringView(piece).mid(eq + 1));
        if (v.size() >= 2 && v.startsWith(QLatin1Char('"')) && v.endsWith(QLatin1Char('"'))) v = v.mid(1, v.size() - 2);
        result.params.insert(name, v);
    }
    mailFields::joinContinuations(result.params);
    return result;
}

QList<QByteArrayView> MailParser::splitMultipart(QByteArrayView body, const QByteArray& boundary) {
    QList<QByteArrayView> parts;
    MimeWalk(body, nullptr).multipart(0, boundary, 0, u"text/plain", nullptr, nullptr, &parts);
    return parts;
}

// ---- the message -------------------------------------------------------------------------------

ParsedMail MailParser::parse(QByteArrayView raw) {
    // Sender and subject are read from their bytes, so that each encoded word and each 8-bit run
    // is decoded once, in its own charset.
    const mailFields::RawHeaders headers = mailFields::read(raw);
    ParsedMail mail;
    QByteArray storage;
    mail.from = mailFields::firstMailbox(mailFields::unfold(headers.find("From").value_or(QByteArrayView()), storage));
    if (auto subject = headers.find("Subject"))
        mail.subject = mailFields::decodeWords(mailFields::unfold(*subject, storage));
    if (auto date = headers.find("Date")) mail.date = mailFields::parseDate(mailFields::text(*date));
    if (auto idValue = headers.find("Message-ID")) {
        const QString id = mailFields::text(*idValue);
        QStringView v(id);
        auto trimmable = [](QChar c) { return c == u'<' || c == u'>' || c == u' ' || c == u'\t'; };
        while (!v.isEmpty() && trimmable(v.front())) v = v.mid(1);
        while (!v.isEmpty() && trimmable(v.back())) v.chop(1);
        mail.messageID = v.toString();
    }
    TextParts parts;
    MimeWalk(raw, &parts).entity(headers, 0, u"text/plain");
    mail.deliveryReport = parts.deliveryReport;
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
