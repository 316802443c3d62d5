#include "core/calendar/RecurrenceRule.h"

#include "core/calendar/CivilDate.h"
#include "core/calendar/ICSContext.h"
#include "core/calendar/ICSParser.h"
#include "core/calendar/ZoneRules.h"

#include <QHash>

#include <algorithm>
#include <limits>

namespace velto {

namespace {

constexpr qint64 kDay = CivilDate::secondsPerDay;
// Beyond this, the second period already lies outside the calendar's range.
constexpr qint64 kMaxInterval = 10'000'000;
constexpr std::size_t kMaxSetPositions = 1000;
// No period holds more instances than a year has seconds: larger positions select nothing.
constexpr qint64 kMaxSetPosition = 366 * kDay;

std::optional<std::pair<QStringView, QStringView>> splitPart(QStringView piece) {
    while (!piece.isEmpty() && piece.front() == QLatin1Char('=')) piece = piece.sliced(1);
    const qsizetype eq = piece.indexOf(QLatin1Char('='));
    if (eq <= 0 || eq + 1 >= piece.size()) return std::nullopt;
    return std::pair{piece.first(eq), piece.sliced(eq + 1)};
}

std::optional<int> weekdayCode(QStringView code) {
    if (code.size() != 2) return std::nullopt;
    static const char* const codes[] = {"SU", "MO", "TU", "WE", "TH", "FR", "SA"};
    for (int i = 0; i < 7; ++i)
        if (code.compare(QLatin1String(codes[i]), Qt::CaseInsensitive) == 0) return i + 1;
    return std::nullopt;
}

// The integers of a comma-separated list; pieces that are not integers are left out. Nothing
// when no piece reads, so that a part written wholly wrong counts as absent.
std::optional<std::vector<qint64>> integers(QStringView list) {
    std::vector<qint64> out;
    for (QStringView piece : list.split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (const auto v = readInteger(piece)) out.push_back(*v);
    if (out.empty()) return std::nullopt;
    return out;
}

// A day with the fields the BY parts test, stepped one day at a time.
struct Day {
    qint64 number = 0;
    int year = 1970;
    int month = 1;
    int monthDay = 1;
    int monthLength = 31;
    int yearDay = 1;
    int yearLength = 365;
    int weekday = 5;  // 1 Sunday ... 7 Saturday

    static Day at(qint64 number) {
        const CivilDate date = CivilDate::fromDays(number);
        Day d;
        d.number = number;
        d.year = date.year;
        d.month = date.month;
        d.monthDay = date.day;
        d.monthLength = CivilDate::daysInMonth(date.year, date.month);
        d.yearDay = static_cast<int>(number - CivilDate::toDays(date.year, 1, 1)) + 1;
        d.yearLength = CivilDate::daysInYear(date.year);
        d.weekday = CivilDate::weekday(number);
        return d;
    }
    void next() {
        ++number;
        weekday = weekday % 7 + 1;
        ++yearDay;
        if (++monthDay <= monthLength) return;
        monthDay = 1;
        if (++month > 12) {
            month = 1;
            ++year;
            yearDay = 1;
            yearLength = CivilDate::daysInYear(year);
        }
        monthLength = CivilDate::daysInMonth(year, month);
    }
};

// The first day of week 1 of a year: the week (starting on `weekStart`) that holds at least
// four days of the year, which is the one holding 4 January.
qint64 firstWeekStart(int year, int weekStart) {
    const qint64 jan4 = CivilDate::toDays(year, 1, 4);
    return jan4 - (CivilDate::weekday(jan4) - weekStart + 7) % 7;
}

bool bit(quint64 mask, int n) { return n >= 0 && n < 64 && ((mask >> n) & 1u); }

}  // namespace

RecurrenceRule RecurrenceRule::read(QStringView text, ICSContext& context, ZoneRules& zone, bool dateOnly) {
    QHash<QString, QStringView> parts;
    for (QStringView piece : text.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (const auto part = splitPart(piece)) parts.insert(part->first.toString().toUpper(), part->second);

    RecurrenceRule rule;
    rule.m_dateOnly = dateOnly;
    const auto freq = parts.constFind(QStringLiteral("FREQ"));
    if (freq == parts.cend()) return rule;
    static const std::pair<const char*, Frequency> frequencies[] = {
        {"SECONDLY", Frequency::secondly}, {"MINUTELY", Frequency::minutely}, {"HOURLY", Frequency::hourly},
        {"DAILY", Frequency::daily},       {"WEEKLY", Frequency::weekly},     {"MONTHLY", Frequency::monthly},
        {"YEARLY", Frequency::yearly}};
    rule.m_frequency = Frequency::other;
    for (const auto& [name, value] : frequencies)
        if (freq->compare(QLatin1String(name), Qt::CaseInsensitive) == 0) rule.m_frequency = value;
    if (const auto rscale = parts.constFind(QStringLiteral("RSCALE"));
        rscale != parts.cend() && rscale->compare(QLatin1String("GREGORIAN"), Qt::CaseInsensitive) != 0)
        rule.m_frequency = Frequency::other;

    if (const auto interval = readInteger(parts.value(QStringLiteral("INTERVAL"), u"1")); interval && *interval >= 2)
        rule.m_interval = std::min(*interval, kMaxInterval);
    if (parts.contains(QStringLiteral("COUNT"))) rule.m_count = readInteger(parts.value(QStringLiteral("COUNT")));
    if (parts.contains(QStringLiteral("UNTIL"))) {
        ICSParser::Property until;
        until.name = QStringLiteral("UNTIL");
        until.value = parts.value(QStringLiteral("UNTIL")).toString();
        if (const auto value = context.date(until, zone)) rule.m_until = value->instant;
    }
    if (const auto wkst = weekdayCode(parts.value(QStringLiteral("WKST")))) rule.m_weekStart = *wkst;

    // Values out of range stay as "named, selects nothing": the rule is never widened.
    if (const auto values = integers(parts.value(QStringLiteral("BYMONTH")))) {
        rule.m_hasMonth = true;
        for (const qint64 v : *values)
            if (v >= 1 && v <= 12) rule.m_months |= 1u << v;
    }
    if (const auto values = integers(parts.value(QStringLiteral("BYWEEKNO")))) {
        rule.m_hasWeekNo = true;
        for (const qint64 v : *values) {
            if (v >= 1 && v <= 53) rule.m_weekNos |= quint64(1) << v;
            if (v <= -1 && v >= -53) rule.m_weekNosFromEnd |= quint64(1) << -v;
        }
    }
    if (const auto values = integers(parts.value(QStringLiteral("BYYEARDAY")))) {
        rule.m_hasYearDay = true;
        for (const qint64 v : *values) {
            if (v >= 1 && v <= 366) rule.m_yearDays.set(static_cast<std::size_t>(v));
            if (v <= -1 && v >= -366) rule.m_yearDaysFromEnd.set(static_cast<std::size_t>(-v));
        }
    }
    if (const auto values = integers(parts.value(QStringLiteral("BYMONTHDAY")))) {
        rule.m_hasMonthDay = true;
        for (const qint64 v : *values) {
            if (v >= 1 && v <= 31) rule.m_monthDays |= quint64(1) << v;
            if (v <= -1 && v >= -31) rule.m_monthDaysFromEnd |= quint64(1) << -v;
        }
    }
    for (QStringView piece : parts.value(QStringLiteral("BYDAY")).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        // Exchange writes "MO, FR" and "2 TH".
        piece = trimmedBlanks(piece);
        if (piece.size() < 2) continue;
        const auto weekday = weekdayCode(piece.last(2));
        if (!weekday) continue;
        rule.m_hasDay = true;
        const QStringView prefix = trimmedBlanks(piece.chopped(2));
        const auto ordinal = prefix.isEmpty() ? std::nullopt : readInteger(prefix);
        if (!ordinal) {
            rule.m_weekdays |= 1u << *weekday;
            continue;
        }
        rule.m_weekdaysWithOrdinal |= 1u << *weekday;
        if (*ordinal >= 1 && *ordinal <= 53) rule.m_nthWeekday[*weekday] |= quint64(1) << *ordinal;
        if (*ordinal <= -1 && *ordinal >= -53) rule.m_nthWeekdayFromEnd[*weekday] |= quint64(1) << -*ordinal;
    }
    // A start without a time ignores the parts that would give it one.
    const auto times = [&](const char* name, int last, bool& has, std::vector<int>& list) {
        const auto values = integers(parts.value(QLatin1String(name)));
        if (!values || dateOnly) return;
        has = true;
        for (const qint64 v : *values)
            if (v >= 0 && v <= last) list.push_back(static_cast<int>(v));
        std::sort(list.begin(), list.end());
        list.erase(std::unique(list.begin(), list.end()), list.end());
    };
    times("BYHOUR", 23, rule.m_hasHour, rule.m_hours);
    times("BYMINUTE", 59, rule.m_hasMinute, rule.m_minutes);
    times("BYSECOND", 59, rule.m_hasSecond, rule.m_seconds);
    if (const auto values = integers(parts.value(QStringLiteral("BYSETPOS")))) {
        rule.m_hasSetPos = true;
        for (const qint64 v : *values) {
            if (v == 0 || v > kMaxSetPosition || v < -kMaxSetPosition) continue;
            if (rule.m_setPositions.size() >= kMaxSetPositions) break;
            rule.m_setPositions.push_back(static_cast<int>(v));
        }
        std::sort(rule.m_setPositions.begin(), rule.m_setPositions.end());
        rule.m_setPositions.erase(std::unique(rule.m_setPositions.begin(), rule.m_setPositions.end()),
                                  rule.m_setPositions.end());
    }
    return rule;
}

// One expansion's state: the start, the bound, what the rule's defaults fill in, and the instants
// kept so far.
struct RecurrenceRule::Expansion {
    enum class Ordinals { none, month, year };

    const RecurrenceRule& rule;
    ZoneRules& zone;
    qint64 start;
    qint64 from;
    qint64 bound;
    std::size_t keep;
    qint64 budget;
    qint64 startLocal = 0;
    qint64 startDay = 0;
    qint64 startTime = 0;  // seconds into the day
    CivilDate startDate;
    Ordinals ordinals = Ordinals::none;
    // Filled in from the start where the rule leaves them open; 0 when not.
    int defaultMonth = 0;
    int defaultMonthDay = 0;
    int defaultWeekday = 0;
    std::vector<int> times;  // seconds into the day of each day's instances (DAILY and longer)

    std::vector<qint64> result;
    qint64 emitted = 0;
    qint64 steps = 0;
    qint64 highest = std::numeric_limits<qint64>::min();
    bool unsorted = false;
    std::vector<qint64> days;   // the current period's days
    std::vector<qint64> picks;  // BYSETPOS indexes into the current period

    Expansion(const RecurrenceRule& r, ZoneRules& z, qint64 s, qint64 f, qint64 until, std::size_t k, qint64 b)
        : rule(r), zone(z), start(s), from(f), bound(until), keep(std::max<std::size_t>(k, 1)), budget(b) {
        if (rule.m_until && *rule.m_until < std::numeric_limits<qint64>::max())
            bound = std::min(bound, *rule.m_until + 1);
    }

    bool selects(const Day& d) const {
        if (rule.m_hasMonth && !(rule.m_months >> d.month & 1u)) return false;
        if (defaultMonth && d.month != defaultMonth) return false;
        if (defaultMonthDay && d.monthDay != defaultMonthDay) return false;
        if (defaultWeekday && d.weekday != defaultWeekday) return false;
        if (rule.m_hasWeekNo && !inWeeks(d)) return false;
        if (rule.m_hasYearDay && !rule.m_yearDays[static_cast<std::size_t>(d.yearDay)] &&
            !rule.m_yearDaysFromEnd[static_cast<std::size_t>(d.yearLength - d.yearDay + 1)])
            return false;
        if (rule.m_hasMonthDay && !bit(rule.m_monthDays, d.monthDay) &&
            !bit(rule.m_monthDaysFromEnd, d.monthLength - d.monthDay + 1))
            return false;
        if (!rule.m_hasDay || (rule.m_weekdays >> d.weekday & 1u)) return true;
        switch (ordinals) {
        case Ordinals::none: return rule.m_weekdaysWithOrdinal >> d.weekday & 1u;
        case Ordinals::month:
            return bit(rule.m_nthWeekday[d.weekday], (d.monthDay - 1) / 7 + 1) ||
                   bit(rule.m_nthWeekdayFromEnd[d.weekday], (d.monthLength - d.monthDay) / 7 + 1);
        case Ordinals::year:
            return bit(rule.m_nthWeekday[d.weekday], (d.yearDay - 1) / 7 + 1) ||
                   bit(rule.m_nthWeekdayFromEnd[d.weekday], (d.yearLength - d.yearDay) / 7 + 1);
        }
        return false;
    }

    // Each day belongs to one week of the year it is numbered in (days of early January may
    // close the previous year's last week, days of late December open the next year's week 1).
    bool inWeeks(const Day& d) const {
        const int w = rule.m_weekStart;
        const qint64 first = firstWeekStart(d.year, w);
        const qint64 next = firstWeekStart(d.year + 1, w);
        qint64 week = 0;
        qint64 weeks = 0;
        if (d.number < first) {
            const qint64 previous = firstWeekStart(d.year - 1, w);
            week = (d.number - previous) / 7 + 1;
            weeks = (first - previous) / 7;
        } else if (d.number >= next) {
            week = 1;
            weeks = (firstWeekStart(d.year + 2, w) - next) / 7;
        } else {
            week = (d.number - first) / 7 + 1;
            weeks = (next - first) / 7;
        }
        return bit(rule.m_weekNos, static_cast<int>(week)) ||
               bit(rule.m_weekNosFromEnd, static_cast<int>(weeks - week + 1));
    }

    std::optional<qint64> midnight(qint64 day) const {
        if (!CivilDate::inRange(day)) return std::nullopt;
        return zone.toUtc(day * kDay);
    }

    // Without COUNT, start one interval before the period holding `from`.
    qint64 firstPeriod(qint64 baseInstant, qint64 wholeUnits) const {
        if (rule.m_count || from <= baseInstant) return 0;
        return std::max<qint64>(0, wholeUnits / rule.m_interval - 1);
    }

    // false: the expansion ends.
    bool accept(qint64 instant) {
        if (instant < start) return true;
        if (rule.m_count && emitted >= *rule.m_count) return false;
        if (instant >= bound) return false;
        if (instant <= highest) {
            // A wall time that a daylight-saving gap moved forward lands on or before instants
            // already kept (never by a day or more): the same instant counts once.
            for (std::size_t i = result.size(); i-- > 0 && result[i] > instant - kDay;)
                if (result[i] == instant) return true;
            unsorted = true;
        }
        highest = std::max(highest, instant);
        ++emitted;
        result.push_back(instant);
        return result.size() < keep;
    }
    bool acceptLocal(qint64 local) {
        if (++steps > budget) return false;
        const auto instant = zone.toUtc(local);
        return !instant || accept(*instant);
    }

    // The period's days at each of `times`, in order, through BYSETPOS.
    bool emitDays() {
        if (days.empty()) return true;
        const qint64 perDay = static_cast<qint64>(times.size());
        if (!rule.m_hasSetPos) {
            for (const qint64 day : days)
                for (const int time : times)
                    if (!acceptLocal(day * kDay + time)) return false;
            return true;
        }
        const qint64 count = static_cast<qint64>(days.size()) * perDay;
        picks.clear();
        for (const int p : rule.m_setPositions) {
            const qint64 index = p > 0 ? p - 1 : count + p;
            if (index >= 0 && index < count) picks.push_back(index);
        }
        std::sort(picks.begin(), picks.end());
        for (const qint64 index : picks)
            if (!acceptLocal(days[static_cast<std::size_t>(index / perDay)] * kDay +
                             times[static_cast<std::size_t>(index % perDay)]))
                return false;
        return true;
    }

    // The selected days of [first, first + length), stopping at the calendar's end.
    bool collectDays(qint64 first, int length) {
        if (!CivilDate::inRange(first)) return false;
        Day d = Day::at(first);
        for (int i = 0; i < length; ++i, d.next()) {
            if (!CivilDate::inRange(d.number) || ++steps > budget) return false;
            if (selects(d)) days.push_back(d.number);
        }
        return true;
    }

    void daily() {
        const qint64 k0 = firstPeriod(start, CivilDate::floorDiv(zone.toLocal(from) - startLocal, kDay));
        for (qint64 k = k0; k < k0 + maxPeriods; ++k) {
            const qint64 day = startDay + k * rule.m_interval;
            if (!CivilDate::inRange(day)) break;
            const auto first = zone.toUtc(day * kDay + times.front());
            if (!first || *first >= bound) break;
            days.clear();
            if (!collectDays(day, 1) || !emitDays()) break;
        }
    }

    void weekly() {
        const qint64 baseDay = startDay - (CivilDate::weekday(startDay) - rule.m_weekStart + 7) % 7;
        const auto base = midnight(baseDay);
        if (!base) return failed();
        const qint64 k0 =
            firstPeriod(*base, CivilDate::floorDiv(CivilDate::floorDiv(zone.toLocal(from), kDay) - baseDay, 7));
        for (qint64 k = k0; k < k0 + maxPeriods; ++k) {
            const qint64 weekStart = baseDay + k * rule.m_interval * 7;
            days.clear();
            const bool complete = collectDays(weekStart, 7);
            if (!emitDays() || !complete) break;
            if (const auto next = midnight(baseDay + (k + 1) * rule.m_interval * 7); next && *next >= bound) break;
        }
    }

    void monthly() {
        const qint64 baseMonth = qint64(startDate.year) * 12 + (startDate.month - 1);
        const auto base = midnight(CivilDate::toDays(startDate.year, startDate.month, 1));
        if (!base) return failed();
        const CivilDate fromDate = CivilDate::fromDays(CivilDate::floorDiv(zone.toLocal(from), kDay));
        const qint64 k0 = firstPeriod(*base, qint64(fromDate.year) * 12 + (fromDate.month - 1) - baseMonth);
        for (qint64 k = k0; k < k0 + maxPeriods; ++k) {
            const qint64 index = baseMonth + k * rule.m_interval;
            const qint64 year = CivilDate::floorDiv(index, 12);
            const int month = static_cast<int>(index - year * 12) + 1;
            if (year > CivilDate::maxYear) break;
            const qint64 first = CivilDate::toDays(static_cast<int>(year), month, 1);
            const auto monthStart = midnight(first);
            if (!monthStart || *monthStart >= bound) break;
            if (rule.m_hasMonth && !(rule.m_months >> month & 1u)) continue;
            days.clear();
            if (!collectDays(first, CivilDate::daysInMonth(static_cast<int>(year), month)) || !emitDays()) break;
        }
    }

    void yearly() {
        const auto base = midnight(CivilDate::toDays(startDate.year, 1, 1));
        if (!base) return failed();
        const CivilDate fromDate = CivilDate::fromDays(CivilDate::floorDiv(zone.toLocal(from), kDay));
        const qint64 k0 = firstPeriod(*base, qint64(fromDate.year) - startDate.year);
        unsigned months = rule.m_hasMonth ? rule.m_months : 0x1FFEu;
        if (defaultMonth) months &= 1u << defaultMonth;
        for (qint64 k = k0; k < k0 + maxPeriods; ++k) {
            const qint64 year = startDate.year + k * rule.m_interval;
            if (year > CivilDate::maxYear) break;
            const auto yearStart = midnight(CivilDate::toDays(static_cast<int>(year), 1, 1));
            if (!yearStart || *yearStart >= bound) break;
            days.clear();
            bool complete = true;
            for (int month = 1; month <= 12 && complete; ++month)
                if (months >> month & 1u)
                    complete = collectDays(CivilDate::toDays(static_cast<int>(year), month, 1),
                                           CivilDate::daysInMonth(static_cast<int>(year), month));
            if (!emitDays() || !complete) break;
        }
    }

    // HOURLY, MINUTELY and SECONDLY: each period is one hour, minute or second of wall time,
    // visited day by day so that a day the date parts refuse costs one step.
    void subDaily(qint64 unit) {
        const qint64 slotsPerDay = kDay / unit;
        const qint64 startSlot = CivilDate::floorDiv(startLocal, unit);
        qint64 k0 = 0;
        if (!rule.m_count && from > start)
            k0 = std::max<qint64>(0, (CivilDate::floorDiv(zone.toLocal(from), unit) - startSlot) / rule.m_interval - 1);
        const qint64 firstSlot = startSlot + k0 * rule.m_interval;

        // The period's own fields and those above it limit; those below it expand (from the
        // start when the rule names none).
        const auto all = [](int count) {
            std::vector<int> v(static_cast<std::size_t>(count));
            for (int i = 0; i < count; ++i) v[static_cast<std::size_t>(i)] = i;
            return v;
        };
        const int startMinute = static_cast<int>(startTime / 60 % 60);
        const int startSecond = static_cast<int>(startTime % 60);
        const std::vector<int> hours = rule.m_hasHour ? rule.m_hours : all(24);
        const std::vector<int> minutes =
            rule.m_hasMinute ? rule.m_minutes : (unit == 3600 ? std::vector<int>{startMinute} : all(60));
        const std::vector<int> seconds =
            rule.m_hasSecond ? rule.m_seconds : (unit == 1 ? all(60) : std::vector<int>{startSecond});
        // Offsets into a period of the instances it holds.
        std::vector<qint64> inside;
        if (unit == 3600) {
            for (const int m : minutes)
                for (const int s : seconds) inside.push_back(m * 60 + s);
        } else if (unit == 60) {
            for (const int s : seconds) inside.push_back(s);
        } else {
            inside.push_back(0);
        }
        quint64 hourMask = 0;
        quint64 minuteMask = 0;
        quint64 secondMask = 0;
        for (const int h : hours) hourMask |= quint64(1) << h;
        for (const int m : minutes) minuteMask |= quint64(1) << m;
        for (const int s : seconds) secondMask |= quint64(1) << s;
        const auto inLimits = [&](qint64 secondOfDay) {
            if (!bit(hourMask, static_cast<int>(secondOfDay / 3600))) return false;
            if (unit <= 60 && !bit(minuteMask, static_cast<int>(secondOfDay / 60 % 60))) return false;
            return unit > 1 || bit(secondMask, static_cast<int>(secondOfDay % 60));
        };
        // The periods of a day, from the limits' lists, for days where that is the shorter walk.
        const std::vector<int> minuteSteps = unit <= 60 ? minutes : std::vector<int>{0};
        const std::vector<int> secondSteps = unit == 1 ? seconds : std::vector<int>{0};
        const qint64 nested = static_cast<qint64>(hours.size() * minuteSteps.size() * secondSteps.size());

        std::vector<qint64> slots;
        std::vector<qint64> instants;
        // One period's instances through BYSETPOS; false when the expansion ends.
        const auto period = [&](qint64 slot) {
            const qint64 base = slot * unit;
            instants.clear();
            for (const qint64 offset : inside)
                instants.push_back(rule.m_dateOnly ? CivilDate::floorDiv(base, kDay) * kDay : base + offset);
            if (rule.m_hasSetPos) {
                const qint64 count = static_cast<qint64>(instants.size());
                picks.clear();
                for (const int p : rule.m_setPositions) {
                    const qint64 index = p > 0 ? p - 1 : count + p;
                    if (index >= 0 && index < count) picks.push_back(instants[static_cast<std::size_t>(index)]);
                }
                std::sort(picks.begin(), picks.end());
                instants.swap(picks);
            }
            for (const qint64 local : instants)
                if (!acceptLocal(local)) return false;
            return true;
        };

        for (qint64 day = CivilDate::floorDiv(firstSlot * unit, kDay);; ++day) {
            const auto dayStart = midnight(day);
            if (!dayStart || *dayStart >= bound || ++steps > budget) break;
            if (!selects(Day::at(day))) continue;
            const qint64 daySlot = day * slotsPerDay;
            const qint64 lo = std::max(firstSlot, daySlot);
            const qint64 hi = daySlot + slotsPerDay;
            slots.clear();
            if ((hi - lo) / rule.m_interval + 1 <= nested) {
                const qint64 misaligned = (lo - startSlot) % rule.m_interval;
                for (qint64 slot = misaligned ? lo + rule.m_interval - misaligned : lo; slot < hi;
                     slot += rule.m_interval) {
                    ++steps;
                    if (inLimits((slot - daySlot) * unit)) slots.push_back(slot);
                }
            } else {
                for (const int h : hours)
                    for (const int m : minuteSteps)
                        for (const int s : secondSteps) {
                            ++steps;
                            const qint64 slot = daySlot + (h * 3600 + m * 60 + s) / unit;
                            if (slot >= lo && (slot - startSlot) % rule.m_interval == 0) slots.push_back(slot);
                        }
            }
            bool go = steps <= budget;
            for (std::size_t i = 0; go && i < slots.size(); ++i) go = period(slots[i]);
            if (!go) break;
        }
    }

    // The start could not be placed: it stands alone.
    void failed() {
        result.assign(1, start);
        unsorted = false;
    }

    void run() {
        startLocal = zone.toLocal(start);
        startDay = CivilDate::floorDiv(startLocal, kDay);
        startTime = startLocal - startDay * kDay;
        if (!CivilDate::inRange(startDay)) return failed();
        startDate = CivilDate::fromDays(startDay);

        // What the rule leaves open comes from the start: without BYDAY, BYMONTHDAY and BYYEARDAY
        // the day is the start's (its weekday within a BYWEEKNO week).
        const bool dayParts = rule.m_hasYearDay || rule.m_hasMonthDay || rule.m_hasDay;
        switch (rule.m_frequency) {
        case Frequency::yearly:
            if (!dayParts && rule.m_hasWeekNo) {
                defaultWeekday = CivilDate::weekday(startDay);
            } else if (!dayParts) {
                defaultMonthDay = startDate.day;
                if (!rule.m_hasMonth) defaultMonth = startDate.month;
            } else if (rule.m_hasMonthDay && !rule.m_hasMonth && !rule.m_hasWeekNo && !rule.m_hasYearDay) {
                defaultMonth = startDate.month;
            }
            ordinals = rule.m_hasMonth ? Ordinals::month : Ordinals::year;
            break;
        case Frequency::monthly:
            if (!dayParts) defaultMonthDay = startDate.day;
            ordinals = Ordinals::month;
            break;
        case Frequency::weekly:
            if (!dayParts) defaultWeekday = CivilDate::weekday(startDay);
            break;
        default: break;
        }

        if (rule.m_dateOnly) {
            times.push_back(static_cast<int>(startTime));
        } else {
            const std::vector<int> hours = rule.m_hasHour ? rule.m_hours : std::vector<int>{int(startTime / 3600)};
            const std::vector<int> minutes =
                rule.m_hasMinute ? rule.m_minutes : std::vector<int>{int(startTime / 60 % 60)};
            const std::vector<int> seconds = rule.m_hasSecond ? rule.m_seconds : std::vector<int>{int(startTime % 60)};
            for (const int h : hours)
                for (const int m : minutes)
                    for (const int s : seconds) times.push_back(h * 3600 + m * 60 + s);
        }

        switch (rule.m_frequency) {
        case Frequency::secondly: return subDaily(1);
        case Frequency::minutely: return subDaily(60);
        case Frequency::hourly: return subDaily(3600);
        case Frequency::none:
        case Frequency::other: return failed();
        default: break;
        }
        // A time part that names no valid time gives no instance.
        if (times.empty()) return;
        switch (rule.m_frequency) {
        case Frequency::daily: return daily();
        case Frequency::weekly: return weekly();
        case Frequency::monthly: return monthly();
        case Frequency::yearly: return yearly();
        default: return;
        }
    }
};

std::vector<qint64> RecurrenceRule::expand(qint64 start, ZoneRules& zone, qint64 from, qint64 until,
                                           std::size_t keep, qint64* budget) const {
    if (m_frequency == Frequency::none || m_frequency == Frequency::other) return {start};
    Expansion expansion(*this, zone, start, from, until, keep, budget ? std::min(*budget, maxSteps) : maxSteps);
    expansion.run();
    if (budget) *budget = std::max<qint64>(0, *budget - expansion.steps);
    if (expansion.unsorted) std::sort(expansion.result.begin(), expansion.result.end());
    return std::move(expansion.result);
}

}  // namespace velto
