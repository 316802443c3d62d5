#include "core/mail/MailFields.h"

#include "core/mail/MailCharset.h"
#include "core/mail/MailText.h"

#include <QDate>
#include <QTime>

#include <algorithm>
#include <vector>

namespace velto::mailFields {

namespace {

bool isBlankByte(char c) { return c == ' ' || c == '\t'; }
// What the encoded-word grammar counts as a space, and what may stand between two adjacent words.
bool isSpaceByte(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

QByteArrayView trimBlanks(QByteArrayView v) {
    qsizetype s = 0, e = v.size();
    while (s < e && isBlankByte(v[s])) ++s;
    while (e > s && isBlankByte(v[e - 1])) --e;
    return v.sliced(s, e - s);
}

bool equalsAscii(QByteArrayView a, QByteArrayView b) {
    if (a.size() != b.size()) return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x += 32;
        if (y >= 'A' && y <= 'Z') y += 32;
        if (x != y) return false;
    }
    return true;
}

QString decodeIn(QByteArrayView bytes, QByteArrayView charset) {
    if (charset.isEmpty()) return mailCharset::decodeUtf8(bytes);
    return mailCharset::decode(bytes, QString::fromLatin1(charset));
}

// ---- encoded words -----------------------------------------------------------------------------

struct Word {
    qsizetype end = 0;
    QByteArrayView charset;  // without an RFC 2231 language
    char encoding = 0;       // 'B' or 'Q'
    QByteArrayView payload;
};

// "=?charset?B|Q?text?=" at `at`, none when the bytes there are not a whole word.
std::optional<Word> wordAt(QByteArrayView v, qsizetype at) {
    const qsizetype n = v.size();
    qsizetype i = at + 2;
    const qsizetype cs = i;
    while (i < n && v[i] != '?' && !isSpaceByte(v[i])) ++i;
    if (i == cs || i + 3 >= n || v[i] != '?') return std::nullopt;
    Word w;
    w.charset = v.sliced(cs, i - cs);
    if (const qsizetype star = w.charset.indexOf('*'); star >= 0) w.charset = w.charset.first(star);
    char e = v[i + 1];
    if (e == 'b') e = 'B';
    if (e == 'q') e = 'Q';
    if ((e != 'B' && e != 'Q') || v[i + 2] != '?') return std::nullopt;
    w.encoding = e;
    i += 3;
    const qsizetype ps = i;
    while (i < n && v[i] != '?' && !isSpaceByte(v[i])) ++i;
    if (i + 1 >= n || v[i] != '?' || v[i + 1] != '=') return std::nullopt;
    w.payload = v.sliced(ps, i - ps);
    w.end = i + 2;
    return w;
}

// Appends the bytes a B word holds, each word a whole number of groups (a short last group
// completed, fill signs optional); false when it is not base64.
bool appendBase64Word(QByteArrayView payload, QByteArray& out) {
    qsizetype letters = payload.size();
    while (letters > 0 && payload[letters - 1] == '=') --letters;
    quint32 group = 0;
    int have = 0;
    for (qsizetype i = 0; i < letters; ++i) {
        const int v = mailText::kBase64Values[static_cast<unsigned char>(payload[i])];
        if (v < 0) return false;
        group = (group << 6) | quint32(v);
        if (++have == 4) {
            out.append(char(group >> 16)).append(char(group >> 8)).append(char(group));
            group = 0;
            have = 0;
        }
    }
    if (have == 2) out.append(char(group >> 4));
    if (have == 3) out.append(char(group >> 10)).append(char(group >> 2));
    return true;
}

void appendQWord(QByteArrayView payload, QByteArray& out) {
    const qsizetype n = payload.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char c = payload[i];
        if (c == '_') {
            out.append(' ');
        } else if (c == '=' && i + 2 < n && mailText::hexValue(payload[i + 1]) >= 0 &&
                   mailText::hexValue(payload[i + 2]) >= 0) {
            out.append(char(mailText::hexValue(payload[i + 1]) << 4 | mailText::hexValue(payload[i + 2])));
            i += 2;
        } else if (c == '=' && i + 1 == n) {
            // A lone "=" at the end ends nothing.
        } else {
            out.append(c);
        }
    }
}

// ---- addresses ---------------------------------------------------------------------------------

// One element of an address list, read up to a "," or ";" at the top level (or a ":" that opens
// a group).
struct Element {
    QByteArray phrase;   // display-name words: quoted strings unquoted, blanks shortened
    QByteArray spec;     // the words without blanks or comments, quotes kept: an addr-spec
    QByteArray comment;  // the first comment
    qsizetype specEnd = -1;  // where the first addr-spec of `spec` ends, when a word follows it
    QByteArrayView angle;
    bool hasAngle = false;
    bool hasAt = false;
    bool unclosed = false;  // a "<" without ">": the list cannot be read
    char end = 0;           // ',', ';', ':' or 0 at the end of the text
};

class AddressReader {
public:
    explicit AddressReader(QByteArrayView v) : m_v(v) {}
    bool atEnd() const { return m_at >= m_v.size(); }

    Element next() {
        Element e;
        bool space = false;
        auto addWord = [&](QByteArrayView word) {
            if (space && !e.phrase.isEmpty()) e.phrase.append(' ');
            e.phrase.append(word);
            space = false;
        };
        const qsizetype n = m_v.size();
        while (m_at < n) {
            const char c = m_v[m_at];
            if (isSpaceByte(c)) {
                space = true;
                ++m_at;
            } else if (c == '(') {
                const QByteArray text = comment();
                if (e.comment.isEmpty()) e.comment = text;
                space = true;
            } else if (c == '"') {
                const qsizetype start = m_at;
                addWord(quoted());
                e.spec.append(m_v.sliced(start, m_at - start));
            } else if (c == '<') {
                const qsizetype close = m_v.indexOf('>', m_at);
                if (close < 0) {
                    e.unclosed = true;
                    m_at = n;
                    return e;
                }
                e.angle = m_v.sliced(m_at + 1, close - m_at - 1);
                e.hasAngle = true;
                m_at = close + 1;
                skipToEnd(e);
                return e;
            } else if (c == ',' || c == ';' || (c == ':' && !e.hasAt)) {
                e.end = c;
                ++m_at;
                return e;
            } else {
                const qsizetype start = m_at;
                if (c == '=' && m_at + 1 < n && m_v[m_at + 1] == '?') {
                    // An encoded word whole, whatever it holds.
                    if (auto w = wordAt(m_v, m_at)) m_at = w->end;
                }
                while (m_at < n && !isSpaceByte(m_v[m_at]) && !isSpecial(m_v[m_at])) ++m_at;
                if (m_at == start) ++m_at;  // a stray ">"
                const QByteArrayView word = m_v.sliced(start, m_at - start);
                // An address ends at the blank after its domain ("a@x b@y" is two senders
                // without their comma); an obsolete "a @ x . y" goes on over its dots.
                if (e.hasAt && space && e.specEnd < 0 && !e.spec.endsWith('@') && !e.spec.endsWith('.') &&
                    !word.startsWith('@') && !word.startsWith('.'))
                    e.specEnd = e.spec.size();
                if (word.contains('@')) e.hasAt = true;
                addWord(word);
                e.spec.append(word);
            }
        }
        return e;
    }

private:
    static bool isSpecial(char c) {
        return c == '(' || c == '"' || c == '<' || c == ',' || c == ';' || c == ':';
    }

    // After an angle address: up to the end of the element, comments and stray words ignored.
    void skipToEnd(Element& e) {
        const qsizetype n = m_v.size();
        while (m_at < n) {
            const char c = m_v[m_at];
            if (c == '(') {
                comment();
            } else if (c == '"') {
                quoted();
            } else if (c == ',' || c == ';') {
                e.end = c;
                ++m_at;
                return;
            } else {
                ++m_at;
            }
        }
    }

    // The text of a comment (nested ones included), with its quoted pairs resolved.
    QByteArray comment() {
        QByteArray text;
        int depth = 0;
        const qsizetype n = m_v.size();
        for (; m_at < n; ++m_at) {
            const char c = m_v[m_at];
            if (c == '\\' && m_at + 1 < n) {
                text.append(m_v[++m_at]);
                continue;
            }
            if (c == '(' && depth++ == 0) continue;
            if (c == ')' && --depth == 0) {
                ++m_at;
                break;
            }
            text.append(c);
        }
        return text;
    }

    QByteArray quoted() {
        QByteArray text;
        const qsizetype n = m_v.size();
        for (++m_at; m_at < n; ++m_at) {
            const char c = m_v[m_at];
            if (c == '\\' && m_at + 1 < n) {
                text.append(m_v[++m_at]);
                continue;
            }
            if (c == '"') {
                ++m_at;
                break;
            }
            text.append(c);
        }
        return text;
    }

    QByteArrayView m_v;
    qsizetype m_at = 0;
};

QString phraseText(QByteArrayView phrase) { return mailText::trimWhite(decodeWords(phrase)); }

// The addr-spec inside angle brackets without its comments and folding blanks
// ("pete(his account)@silly.test(his host)" is pete@silly.test); quoted strings stay as written.
QByteArray angleAddress(QByteArrayView angle) {
    QByteArray out;
    const qsizetype n = angle.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char c = angle[i];
        if (c == '(') {
            int depth = 0;
            for (; i < n; ++i) {
                if (angle[i] == '\\') ++i;
                else if (angle[i] == '(') ++depth;
                else if (angle[i] == ')' && --depth == 0) break;
            }
        } else if (c == '"') {
            out.append(c);
            for (++i; i < n; ++i) {
                out.append(angle[i]);
                if (angle[i] == '\\' && i + 1 < n) out.append(angle[++i]);
                else if (angle[i] == '"') break;
            }
        } else if (!isSpaceByte(c)) {
            out.append(c);
        }
    }
    return out;
}

// ---- dates -------------------------------------------------------------------------------------

class DateReader {
public:
    explicit DateReader(QStringView v) : m_v(v) {}

    void skipBlanks() {
        while (m_at < m_v.size() && (m_v[m_at] == u' ' || m_v[m_at] == u'\t' || m_v[m_at] == u'\r' ||
                                     m_v[m_at] == u'\n'))
            ++m_at;
    }
    bool atEnd() {
        skipBlanks();
        return m_at >= m_v.size();
    }
    bool take(char16_t c) {
        skipBlanks();
        if (m_at < m_v.size() && m_v[m_at] == c) {
            ++m_at;
            return true;
        }
        return false;
    }
    // Digits as a number, with how many there were (at most `max`).
    std::optional<int> number(int minDigits, int maxDigits, int* count = nullptr) {
        skipBlanks();
        int value = 0, digits = 0;
        while (m_at < m_v.size() && m_v[m_at].unicode() >= '0' && m_v[m_at].unicode() <= '9') {
            if (++digits > maxDigits) return std::nullopt;
            value = value * 10 + (m_v[m_at].unicode() - '0');
            ++m_at;
        }
        if (digits < minDigits) return std::nullopt;
        if (count) *count = digits;
        return value;
    }
    QStringView word() {
        skipBlanks();
        const qsizetype start = m_at;
        auto letter = [](QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); };
        while (m_at < m_v.size() && letter(m_v[m_at])) ++m_at;
        return m_v.mid(start, m_at - start);
    }
    bool peekDigit() {
        skipBlanks();
        return m_at < m_v.size() && m_v[m_at].isDigit();
    }
    bool peekSign() {
        skipBlanks();
        return m_at < m_v.size() && (m_v[m_at] == u'+' || m_v[m_at] == u'-');
    }
    QChar get() { return m_v[m_at++]; }
    qsizetype position() const { return m_at; }
    void setPosition(qsizetype at) { m_at = at; }

private:
    QStringView m_v;
    qsizetype m_at = 0;
};

int monthOf(QStringView word) {
    static const char16_t* const names[] = {u"jan", u"feb", u"mar", u"apr", u"may", u"jun",
                                           u"jul", u"aug", u"sep", u"oct", u"nov", u"dec"};
    static const char16_t* const full[] = {u"january", u"february", u"march",     u"april",   u"may",      u"june",
                                          u"july",    u"august",   u"september", u"october", u"november", u"december"};
    for (int i = 0; i < 12; ++i)
        if (word.compare(QStringView(names[i]), Qt::CaseInsensitive) == 0 ||
            word.compare(QStringView(full[i]), Qt::CaseInsensitive) == 0)
            return i + 1;
    return 0;
}

bool isWeekday(QStringView word) {
    static const char16_t* const names[] = {u"mon", u"tue", u"wed", u"thu", u"fri", u"sat", u"sun"};
    for (const char16_t* name : names)
        if (word.compare(QStringView(name), Qt::CaseInsensitive) == 0) return true;
    return false;
}

// Offset in minutes of a zone name, none when the name is not one.
std::optional<int> zoneOffset(QStringView name) {
    struct Zone {
        const char16_t* name;
        int minutes;
    };
    static const Zone zones[] = {{u"UT", 0},       {u"UTC", 0},      {u"GMT", 0},      {u"Z", 0},
                                 {u"EST", -5 * 60}, {u"EDT", -4 * 60}, {u"CST", -6 * 60}, {u"CDT", -5 * 60},
                                 {u"MST", -7 * 60}, {u"MDT", -6 * 60}, {u"PST", -8 * 60}, {u"PDT", -7 * 60}};
    for (const Zone& z : zones)
        if (name.compare(QStringView(z.name), Qt::CaseInsensitive) == 0) return z.minutes;
    // Military letters carry no reliable offset (RFC 5322 §4.3): read as UTC.
    if (name.size() == 1 && name[0].isLetter() && name[0].toUpper() != u'J') return 0;
    return std::nullopt;
}

// ---- RFC 2231 ----------------------------------------------------------------------------------

void appendPercentDecoded(QStringView text, QByteArray& out) {
    const QByteArray bytes = text.toUtf8();
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n; ++i) {
        const int hi = i + 2 < n ? mailText::hexValue(bytes[i + 1]) : -1;
        const int lo = i + 2 < n ? mailText::hexValue(bytes[i + 2]) : -1;
        if (bytes[i] == '%' && hi >= 0 && lo >= 0) {
            out.append(char(hi << 4 | lo));
            i += 2;
        } else {
            out.append(bytes[i]);
        }
    }
}

}  // namespace

// ---- the header block ----------------------------------------------------------------------------

std::optional<QByteArrayView> RawHeaders::find(QByteArrayView name) const {
    for (const RawField& f : fields)
        if (equalsAscii(f.name, name)) return f.value;
    return std::nullopt;
}

RawHeaders read(QByteArrayView data) {
    RawHeaders result;
    const qsizetype n = data.size();
    qsizetype pos = 0;
    // Where the last field's value began, to extend it over its continuation lines.
    qsizetype valueStart = -1;
    while (pos < n) {
        qsizetype lf = data.indexOf('\n', pos);
        const qsizetype lineEnd = lf < 0 ? n : lf;
        qsizetype contentEnd = lineEnd;
        if (contentEnd > pos && data[contentEnd - 1] == '\r') --contentEnd;
        const QByteArrayView line = data.sliced(pos, contentEnd - pos);
        if (lf >= 0) {
            bool blank = true;
            for (char c : line)
                if (!isBlankByte(c) && c != '\r') {
                    blank = false;
                    break;
                }
            // A line of blanks followed by a continuation is part of a folded field (RFC 5322's
            // obsolete folding); otherwise it ends the block, as an empty line does.
            const bool folded = blank && !line.isEmpty() && !result.fields.isEmpty() && lf + 1 < n &&
                                isBlankByte(data[lf + 1]);
            if (blank && !folded) {
                result.block = data.first(lf + 1);
                result.body = data.sliced(lf + 1);
                return result;
            }
        }
        if (!line.isEmpty() && isBlankByte(line[0]) && !result.fields.isEmpty()) {
            result.fields.last().value = data.sliced(valueStart, contentEnd - valueStart);
        } else if (const qsizetype colon = line.indexOf(':'); colon >= 0) {
            valueStart = pos + colon + 1;
            result.fields.append({trimBlanks(line.first(colon)), data.sliced(valueStart, contentEnd - valueStart)});
        }
        if (lf < 0) break;
        pos = lf + 1;
    }
    result.block = data;
    result.body = data.sliced(n);
    return result;
}

QByteArrayView unfold(QByteArrayView value, QByteArray& storage) {
    if (!value.contains('\n')) return trimBlanks(value);
    storage.clear();
    storage.reserve(value.size());
    qsizetype pos = 0;
    bool first = true;
    while (pos <= value.size()) {
        qsizetype end = value.indexOf('\n', pos);
        if (end < 0) end = value.size();
        QByteArrayView line = value.sliced(pos, end - pos);
        if (line.endsWith('\r')) line.chop(1);
        if (first) {
            storage.append(trimBlanks(line));
            first = false;
        } else if (!line.isEmpty() && isBlankByte(line[0])) {
            // Lines between that are no continuation were skipped as fields without a colon; a
            // line of blanks adds nothing.
            if (const QByteArrayView words = trimBlanks(line); !words.isEmpty()) storage.append(' ').append(words);
        }
        pos = end + 1;
    }
    return trimBlanks(storage);
}

QString text(QByteArrayView value) {
    QByteArray storage;
    return mailText::trimWhite(mailCharset::decodeUtf8(unfold(value, storage)));
}

// ---- encoded words -------------------------------------------------------------------------------

QString decodeWords(QByteArrayView value) {
    qsizetype at = value.indexOf("=?");
    if (at < 0) return mailCharset::decodeUtf8(value);
    QString out;
    // The adjacent words of one charset read so far, as bytes: a character may be split between
    // two words (whatever their encodings).
    QByteArray run;
    QByteArrayView runCharset;
    bool inRun = false;
    auto flush = [&] {
        if (inRun) out.append(decodeIn(run, runCharset));
        run.clear();
        inRun = false;
    };
    qsizetype cursor = 0;
    bool afterWord = false;
    for (; at >= 0; at = value.indexOf("=?", at)) {
        const auto word = wordAt(value, at);
        if (!word) {
            ++at;
            continue;
        }
        const QByteArrayView gap = value.sliced(cursor, at - cursor);
        bool blankGap = true;
        for (char c : gap)
            if (!isSpaceByte(c)) {
                blankGap = false;
                break;
            }
        if (!(afterWord && blankGap)) {
            flush();
            out.append(mailCharset::decodeUtf8(gap));
        } else if (inRun && !equalsAscii(runCharset, word->charset)) {
            flush();
        }
        if (word->encoding == 'B') {
            const qsizetype before = run.size();
            if (!appendBase64Word(word->payload, run)) {
                run.truncate(before);
                flush();
                out.append(mailCharset::decodeUtf8(word->payload));
            } else {
                inRun = true;
                runCharset = word->charset;
            }
        } else {
            appendQWord(word->payload, run);
            inRun = true;
            runCharset = word->charset;
        }
        cursor = at = word->end;
        afterWord = true;
    }
    flush();
    out.append(mailCharset::decodeUtf8(value.sliced(cursor)));
    return out;
}

// ---- addresses -----------------------------------------------------------------------------------

MailAddress firstMailbox(QByteArrayView value) {
    AddressReader reader(value);
    QByteArray group;        // the name of an open group
    QByteArray pendingName;  // words of an unquoted name cut by commas
    bool inGroup = false;
    while (!reader.atEnd()) {
        Element e = reader.next();
        if (e.unclosed) break;
        if (e.hasAngle) {
            QByteArray name = e.phrase;
            if (!pendingName.isEmpty()) name = pendingName + (name.isEmpty() ? "" : ", ") + name;
            return MailAddress(phraseText(name), mailCharset::decodeUtf8(angleAddress(e.angle)));
        }
        if (e.hasAt) {
            const QByteArrayView spec = e.specEnd < 0 ? QByteArrayView(e.spec) : QByteArrayView(e.spec).first(e.specEnd);
            return MailAddress(phraseText(e.comment), mailText::trimWhite(mailCharset::decodeUtf8(spec)));
        }
        if (e.end == ':' && !inGroup) {
            inGroup = true;
            group = e.phrase;
            pendingName.clear();
            continue;
        }
        if (e.end == ';' && inGroup) {
            // The group held no mailbox.
            return MailAddress(phraseText(group), QString());
        }
        if (!e.phrase.isEmpty()) {
            if (!pendingName.isEmpty()) pendingName.append(", ");
            pendingName.append(e.phrase);
        }
    }
    if (inGroup) return MailAddress(phraseText(group), QString());
    // Without an "@" there is no address to write to: the text is only a name.
    const QString text = mailText::trimWhite(decodeWords(value));
    if (!text.contains(QLatin1Char('@'))) return MailAddress(text, QString());
    return MailAddress(QString(), text);
}

// ---- dates ---------------------------------------------------------------------------------------

std::optional<QDateTime> parseDate(QStringView value) {
    if (const qsizetype paren = value.indexOf(u'('); paren >= 0) value = value.first(paren);
    DateReader r(value);
    if (r.atEnd()) return std::nullopt;
    // [weekday ","]
    if (!r.peekDigit()) {
        const QStringView weekday = r.word();
        if (!isWeekday(weekday)) return std::nullopt;
        r.take(u',');
    }
    const auto day = r.number(1, 2);
    if (!day) return std::nullopt;
    const int month = monthOf(r.word());
    if (!month) return std::nullopt;
    int yearDigits = 0;
    auto year = r.number(2, 4, &yearDigits);
    if (!year) return std::nullopt;
    if (yearDigits == 2) *year += *year < 50 ? 2000 : 1900;
    else if (yearDigits == 3) *year += 1900;
    const auto hour = r.number(1, 2);
    if (!hour || !r.take(u':')) return std::nullopt;
    const auto minute = r.number(2, 2);
    if (!minute) return std::nullopt;
    int second = 0;
    if (r.take(u':')) {
        const auto s = r.number(2, 2);
        if (!s) return std::nullopt;
        second = std::min(*s, 59);  // a leap second
    }
    int offset = 0;  // minutes east of UTC; no zone reads as UTC
    if (r.peekSign()) {
        const int sign = r.get() == u'-' ? -1 : 1;
        int digits = 0;
        const qsizetype at = r.position();
        const auto hhmm = r.number(4, 4, &digits);
        if (!hhmm || r.position() - at != 4 || *hhmm % 100 >= 60) return std::nullopt;
        offset = sign * (*hhmm / 100 * 60 + *hhmm % 100);
        // A zone name after the number says the same thing again.
        const qsizetype mark = r.position();
        if (!r.atEnd() && !zoneOffset(r.word())) r.setPosition(mark);
    } else if (!r.atEnd()) {
        const auto named = zoneOffset(r.word());
        if (!named) return std::nullopt;
        offset = *named;
    }
    if (!r.atEnd()) return std::nullopt;
    const QDate date(*year, month, *day);
    if (!date.isValid() || *hour > 23 || *minute > 59) return std::nullopt;
    return QDateTime(date, QTime(*hour, *minute, second), Qt::UTC).addSecs(-offset * 60);
}

// ---- Content-Type ------------------------------------------------------------------------------

QString mimeType(QStringView value) {
    const QString trimmed = mailText::trimWhite(value);
    qsizetype end = 0;
    bool slash = false;
    for (; end < trimmed.size(); ++end) {
        const char16_t c = trimmed[end].unicode();
        if (c == '/' && !slash) {
            slash = true;
            continue;
        }
        // RFC 2045 token characters.
        const bool token = c > 0x20 && c < 0x7F && !QByteArrayView("()<>@,;:\\\"/[]?=").contains(char(c));
        if (!token) break;
    }
    return trimmed.first(end).toLower();
}

void joinContinuations(QHash<QString, QString>& params) {
    struct Section {
        int number;  // -1: the unnumbered "name*"
        bool encoded;
        QString value;
    };
    QHash<QString, std::vector<Section>> found;
    for (auto it = params.cbegin(); it != params.cend(); ++it) {
        const qsizetype star = it.key().indexOf(u'*');
        if (star <= 0) continue;
        // "*" alone, or "*N" and "*N*".
        QStringView rest = QStringView(it.key()).mid(star + 1);
        const bool encoded = rest.isEmpty() || rest.endsWith(u'*');
        if (rest.endsWith(u'*')) rest.chop(1);
        int number = -1;
        if (!rest.isEmpty()) {
            bool ok = false;
            number = rest.toInt(&ok);
            // Sections beyond a sane count are no continuation of anything real.
            if (!ok || number < 0 || number > 999 || !rest[0].isDigit()) continue;
        }
        found[it.key().left(star)].push_back({number, encoded, it.value()});
    }
    for (auto it = found.begin(); it != found.end(); ++it) {
        auto& sections = it.value();
        std::sort(sections.begin(), sections.end(),
                  [](const Section& a, const Section& b) { return a.number < b.number; });
        // "name*" alone, else sections 0, 1, 2... as far as they run without a gap.
        const bool single = sections.front().number == -1;
        QByteArray bytes;
        QString charset;
        int expected = 0;
        for (const Section& s : sections) {
            if (single ? s.number != -1 : s.number != expected) break;
            ++expected;
            QStringView v(s.value);
            if (s.encoded && (single || s.number == 0)) {
                // charset'language'value
                const qsizetype q1 = v.indexOf(u'\'');
                const qsizetype q2 = q1 >= 0 ? v.indexOf(u'\'', q1 + 1) : -1;
                if (q2 >= 0) {
                    charset = v.first(q1).toString();
                    v = v.mid(q2 + 1);
                }
            }
            if (s.encoded) appendPercentDecoded(v, bytes);
            else bytes.append(v.toUtf8());
            if (single) break;
        }
        if (expected == 0) continue;
        params.insert(it.key(),
                      charset.isEmpty() ? mailCharset::decodeUtf8(bytes) : mailCharset::decode(bytes, charset));
    }
}

}  // namespace velto::mailFields
