#pragma once

// An RRULE as the feed reader understands it: DAILY, WEEKLY, MONTHLY and YEARLY with INTERVAL,
// COUNT, UNTIL, BYDAY (with ordinals), BYMONTHDAY, BYMONTH and BYSETPOS, expanded in the event's
// own zone on the Gregorian calendar. Weeks begin on Monday whatever WKST says; other parts are
// ignored and other frequencies give the start alone. One expansion examines at most 5000
// periods.

#include <QStringView>

#include <optional>
#include <vector>

namespace velto {

class ICSContext;
class ZoneRules;

class RecurrenceRule {
public:
    static constexpr int maxPeriods = 5000;

    // `zone` is the event's zone: a floating UNTIL is read in it.
    static RecurrenceRule read(QStringView text, ICSContext& context, ZoneRules& zone);

    // The instants (seconds since 1970) at or after `start` and before the earlier of `until`
    // and the rule's UNTIL, in ascending order, from about `from` on (from the first one with
    // COUNT).
    std::vector<qint64> expand(qint64 start, ZoneRules& zone, qint64 from, qint64 until) const;

private:
    enum class Frequency { none, daily, weekly, monthly, yearly, other };
    struct ByDay {
        std::optional<int> ordinal;
        int weekday;  // 1 Sunday ... 7 Saturday
        bool operator==(const ByDay&) const = default;
    };

    Frequency m_frequency = Frequency::none;
    qint64 m_interval = 1;
    std::optional<qint64> m_count;
    std::optional<qint64> m_until;  // UNTIL's instant; instances up to and including it
    std::vector<ByDay> m_byDay;
    std::vector<int> m_byMonthDay;
    std::vector<int> m_byMonth;  // ascending, 1...12
    std::vector<int> m_bySetPos;
};

}  // namespace velto
