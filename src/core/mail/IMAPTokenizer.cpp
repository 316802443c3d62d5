#include "core/mail/IMAPTokenizer.h"

#include <limits>

namespace velto {

namespace {

bool isWhite(char c) { return c == ' ' || c == '\r' || c == '\n'; }

struct Count {
    qint64 value = 0;
    bool invalid = false;  // negative or too large
};

// A decimal count: text that is no number counts as 0.
Count parseCount(const QByteArray& text) {
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && text[i] == '-') negative = true, ++i;
    if (i == text.size()) return {};
    qint64 value = 0;
    bool overflow = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') return {};
        if (value > (std::numeric_limits<qint64>::max() - 9) / 10) overflow = true;
        else value = value * 10 + (c - '0');
    }
    if (overflow || (negative && value != 0)) return {0, true};
    return {value, false};
}

}  // namespace

void IMAPTokenizer::skipWhite() {
    while (m_index < m_bytes.size() && isWhite(m_bytes[m_index])) ++m_index;
}

std::vector<IMAPValue> IMAPTokenizer::values() {
    std::vector<IMAPValue> out;
    IMAPValue v;
    while (next(v, 0)) out.push_back(std::move(v));
    return out;
}

bool IMAPTokenizer::next(IMAPValue& out, int depth) {
    const qsizetype n = m_bytes.size();
    for (;;) {
        skipWhite();
        if (m_index >= n) return false;
        if (m_bytes[m_index] == ')' && depth == 0) {
            ++m_index;
            continue;
        }
        break;
    }
    const char c = m_bytes[m_index];
    if (c == '"') {
        QByteArray collected;
        ++m_index;
        while (m_index < n) {
            const char b = m_bytes[m_index];
            if (b == '\\') {
                if (m_index + 1 < n) {
                    collected.append(m_bytes[m_index + 1]);
                    m_index += 2;
                } else {
                    collected.append(b);
                    ++m_index;
                }
            } else if (b == '"') {
                ++m_index;
                break;
            } else {
                collected.append(b);
                ++m_index;
            }
        }
        out = IMAPValue::string(std::move(collected));
        return true;
    }
    if (c == '(') {
        if (depth >= maxDepth) {
            // Deeper nesting than any real response: read it as the end of the input.
            m_index = n;
            return false;
        }
        ++m_index;
        std::vector<IMAPValue> items;
        for (;;) {
            skipWhite();
            if (m_index >= n) break;
            if (m_bytes[m_index] == ')') {
                ++m_index;
                break;
            }
            IMAPValue item;
            if (!next(item, depth + 1)) break;
            items.push_back(std::move(item));
        }
        out = IMAPValue::list(std::move(items));
        return true;
    }
    if (c == '{') {
        const qsizetype close = m_bytes.indexOf('}', m_index + 1);
        if (close < 0) {
            m_index = n;
            out = IMAPValue::string({});
            return true;
        }
        QByteArray count = m_bytes.mid(m_index + 1, close - m_index - 1);
        count.replace("+", "");
        const auto parsed = parseCount(count);
        m_index = close + 1;
        if (m_index < n && m_bytes[m_index] == '\r') ++m_index;
        if (m_index < n && m_bytes[m_index] == '\n') ++m_index;
        if (parsed.invalid) {
            // A negative size, or one too large to represent, cannot be honoured: end the input.
            m_index = n;
            out = IMAPValue::string({});
            return true;
        }
        const qint64 size = parsed.value;
        const qsizetype take = std::min<qint64>(size, n - m_index);
        out = IMAPValue::string(m_bytes.mid(m_index, take));
        m_index += take;
        return true;
    }
    // An atom, with square brackets nesting so that a section with spaces stays one word.
    const qsizetype start = m_index;
    int brackets = 0;
    while (m_index < n) {
        const char b = m_bytes[m_index];
        if (b == '[') {
            ++brackets;
        } else if (b == ']') {
            if (brackets > 0) --brackets;
        } else if (brackets == 0 && (b == ' ' || b == '\r' || b == '\n' || b == '(' || b == ')')) {
            break;
        }
        ++m_index;
    }
    const QString text = QString::fromUtf8(m_bytes.constData() + start, m_index - start);
    if (text.compare(QLatin1String("NIL"), Qt::CaseInsensitive) == 0)
        out = IMAPValue::none();
    else
        out = IMAPValue::atom(text);
    return true;
}

}  // namespace velto
