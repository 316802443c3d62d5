#include "core/mail/MailFields.h"

#include "core/mail/MailCharset.h"
#include "core/mail/MailFieldsBytes.h"
#include "core/mail/MailText.h"

namespace velto::mailFields {

using namespace bytes;

namespace {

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

}  // namespace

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

}  // namespace velto::mailFields
