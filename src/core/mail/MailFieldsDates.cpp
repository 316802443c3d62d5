#include "core/mail/MailFields.h"

#include "core/mail/MailText.h"

#include <QDate>
#include <QTime>

#include <algorithm>

namespace velto::mailFields {

namespace {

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

}  // namespace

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

}  // namespace velto::mailFields
