#include "core/mail/IMAPFramer.h"

#include <limits>

namespace velto {

std::optional<qint64> IMAPFramer::literalLength(QByteArrayView line) {
    qsizetype end = line.size();
    while (end > 0 && (line[end - 1] == '\r' || line[end - 1] == '\n')) --end;
    if (end == 0 || line[end - 1] != '}') return std::nullopt;
    const qsizetype open = line.first(end - 1).lastIndexOf('{');
    if (open < 0) return std::nullopt;
    bool negative = false;
    bool any = false;
    qint64 value = 0;
    qsizetype i = open + 1;
    // "+" marks the non-synchronising form; it is dropped wherever it stands.
    while (i < end - 1 && line[i] == '+') ++i;
    if (i < end - 1 && line[i] == '-') negative = true, ++i;
    for (; i < end - 1; ++i) {
        const char c = line[i];
        if (c == '+') continue;
        if (c < '0' || c > '9') return std::nullopt;
        any = true;
        if (value > (std::numeric_limits<qint64>::max() - 9) / 10)
            value = std::numeric_limits<qint64>::max();
        else
            value = value * 10 + (c - '0');
    }
    if (!any) return std::nullopt;
    return negative ? -value : value;
}

void IMAPFramer::feed(QByteArrayView bytes) {
    compact();
    m_buffer.append(bytes);
}

void IMAPFramer::compact() {
    // Drop consumed bytes from the front once they are the larger share.
    if (m_pos > 0 && m_pos >= m_buffer.size() / 2) {
        m_buffer.remove(0, m_pos);
        m_scan -= m_pos;
        m_lineStart -= m_pos;
        m_pos = 0;
    }
}

IMAPFramer::Status IMAPFramer::next(QByteArray& response) {
    if (m_failed) return Status::overflow;
    for (;;) {
        if (m_literalNeeded >= 0) {
            if (m_buffer.size() - m_scan < m_literalNeeded) return Status::needMore;
            m_scan += m_literalNeeded;
            m_lineStart = m_scan;
            m_literalNeeded = -1;
        }
        const qsizetype lf = m_buffer.indexOf('\n', m_scan);
        if (lf < 0) {
            m_scan = m_buffer.size();
            if (m_scan - m_lineStart > maxLine) {
                m_failed = true;
                return Status::overflow;
            }
            return Status::needMore;
        }
        if (lf + 1 - m_lineStart > maxLine) {
            m_failed = true;
            return Status::overflow;
        }
        const auto literal = literalLength(QByteArrayView(m_buffer).sliced(m_lineStart, lf + 1 - m_lineStart));
        m_scan = lf + 1;
        m_lineStart = m_scan;
        if (literal) {
            if (*literal < 0 || *literal > maxLiteral) {
                m_failed = true;
                return Status::overflow;
            }
            m_literalNeeded = *literal;
            if (m_scan - m_pos + m_literalNeeded + m_commandBytes > maxPerCommand) {
                m_failed = true;
                return Status::overflow;
            }
            continue;
        }
        const qsizetype size = m_scan - m_pos;
        m_commandBytes += size;
        if (m_commandBytes > maxPerCommand) {
            m_failed = true;
            return Status::overflow;
        }
        response = m_buffer.mid(m_pos, size);
        m_pos = m_scan;
        return Status::response;
    }
}

}  // namespace velto
