#pragma once

// An RRULE expanded as RFC 5545 §3.3.10 defines it: every frequency from SECONDLY to YEARLY,
// INTERVAL, COUNT, UNTIL, WKST and every BY part, each one expanding or limiting the period as
// the RFC's table says for the frequency, BYSETPOS over the period's whole set. The expansion
// works on wall-clock times in the event's zone (so 09:00 stays 09:00 across daylight saving)
// and turns each into an instant as §3.3.5 reads a local time: a time skipped by a gap moves
// forward by the gap, a repeated time is the earlier instant. Instants that coincide are one
// instance.
//
// What the rule leaves open comes from DTSTART: without BYDAY, BYMONTHDAY and BYYEARDAY the day
// is the start's (in a BYWEEKNO week, the start's weekday). Where the RFC leaves a choice: a
// DTSTART the rule does not select is not an instance; a part the RFC does not allow for the
// frequency (BYWEEKNO outside YEARLY, BYYEARDAY for DAILY to MONTHLY, BYMONTHDAY for WEEKLY)
// limits, so it never widens the rule; a BYDAY ordinal counts within the month under MONTHLY and
// under YEARLY with BYMONTH, within the year under YEARLY otherwise, and is not used by the other
// frequencies; a yearly rule with BYMONTHDAY and no BYMONTH, BYWEEKNO or BYYEARDAY stays in
// DTSTART's month, as libical reads it. A part whose values are all out of range selects
// nothing. A rule in another calendar scale (RSCALE other than GREGORIAN, RFC 7529) gives the
// start alone, since Gregorian dates would be wrong; SKIP is not read (invalid dates are left
// out).
//
// Runaway rules are bounded: one expansion examines at most `maxPeriods` periods of DAILY and
// longer rules, keeps at most `maxInstances` instances and looks at no more than `maxSteps`
// candidate days and times.

#include <QStringView>

#include <bitset>
#include <optional>
#include <vector>

namespace velto {

class ICSContext;
class ZoneRules;

class RecurrenceRule {
public:
    static constexpr int maxPeriods = 5000;
    static constexpr int maxInstances = 20000;
    static constexpr qint64 maxSteps = 2'000'000;

    // `zone` is the event's zone: a floating UNTIL is read in it. For a start without a time
    // (`dateOnly`) BYHOUR, BYMINUTE and BYSECOND are ignored, as the RFC asks.
    static RecurrenceRule read(QStringView text, ICSContext& context, ZoneRules& zone, bool dateOnly = false);

    // The instants (seconds since 1970) at or after `start` and before the earlier of `until`
    // and the rule's UNTIL, in ascending order, from about `from` on (from the first one with
    // COUNT). `keep` may tighten the cap on instances; with `budget`, the steps taken come out of
    // it (and no more than it holds are taken).
    std::vector<qint64> expand(qint64 start, ZoneRules& zone, qint64 from, qint64 until,
                               std::size_t keep = maxInstances, qint64* budget = nullptr) const;

    // The instant of UNTIL, when the rule has one that reads.
    std::optional<qint64> until() const { return m_until; }

private:
    enum class Frequency { none, secondly, minutely, hourly, daily, weekly, monthly, yearly, other };
    struct Expansion;

    Frequency m_frequency = Frequency::none;
    qint64 m_interval = 1;
    std::optional<qint64> m_count;
    std::optional<qint64> m_until;  // UNTIL's instant; instances up to and including it
    int m_weekStart = 2;            // 1 Sunday ... 7 Saturday
    bool m_dateOnly = false;

    // Each BY part: whether the rule names it, and the values it selects (bit n for value n,
    // negative values counted from the end in a mask of their own).
    bool m_hasMonth = false;
    unsigned m_months = 0;  // bits 1...12
    bool m_hasWeekNo = false;
    quint64 m_weekNos = 0;
    quint64 m_weekNosFromEnd = 0;
    bool m_hasYearDay = false;
    std::bitset<367> m_yearDays;
    std::bitset<367> m_yearDaysFromEnd;
    bool m_hasMonthDay = false;
    quint64 m_monthDays = 0;
    quint64 m_monthDaysFromEnd = 0;
    bool m_hasDay = false;
    unsigned m_weekdays = 0;                // plain weekdays, bits 1...7
    unsigned m_weekdaysWithOrdinal = 0;     // weekdays named with an ordinal
    quint64 m_nthWeekday[8] = {};           // ordinals per weekday
    quint64 m_nthWeekdayFromEnd[8] = {};
    bool m_hasHour = false;
    bool m_hasMinute = false;
    bool m_hasSecond = false;
    std::vector<int> m_hours;  // ascending, distinct
    std::vector<int> m_minutes;
    std::vector<int> m_seconds;
    bool m_hasSetPos = false;
    std::vector<int> m_setPositions;  // ascending, distinct, non-zero
};

}  // namespace velto
