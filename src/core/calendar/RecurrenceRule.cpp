#include "core/calendar/RecurrenceRule.h"

#include "core/calendar/CivilDate.h"
#include "core/calendar/ICSContext.h"
#include "core/calendar/ICSParser.h"
#include "core/calendar/ZoneRules.h"

#include <QHash>

#include <algorithm>
#include <limits>
#include <set>

namespace velto {

namespace {

constexpr qint64 kDay = CivilDate::secondsPerDay;
// Larger values than these can select nothing in any period; they are kept as one value that
// selects nothing, so that a hostile rule listing thousands of them costs nothing.
constexpr int kNeverOrdinal = 0;      // BYDAY ordinal: a period holds at most 53 of a weekday
constexpr int kNeverMonthDay = 0;     // BYMONTHDAY: months have at most 31 days
constexpr int kNeverSetPos = 367;     // BYSETPOS: a period holds at most 366 instances
constexpr std::size_t kMaxSetPositions = 1000;
// Beyond this, the second period already lies outside the calendar's range.
constexpr qint64 kMaxInterval = 10'000'000;

std::optional<std::pair<QStringView, QStringView>> splitPart(QStringView piece) {
    while (!piece.isEmpty() && piece.front() == QLatin1Char('=')) piece = piece.sliced(1);
    const qsizetype eq = piece.indexOf(QLatin1Char('='));
    if (eq <= 0 || eq + 1 >= piece.size()) return std::nullopt;
    return std::pair{piece.first(eq), piece.sliced(eq + 1)};
}

std::optional<int> weekdayCode(QStringView code) {
    static const QHash<QString, int> weekdays = {
        {QStringLiteral("SU"), 1}, {QStringLiteral("MO"), 2}, {QStringLiteral("TU"), 3}, {QStringLiteral("WE"), 4},
        {QStringLiteral("TH"), 5}, {QStringLiteral("FR"), 6}, {QStringLiteral("SA"), 7}};
    const auto it = weekdays.constFind(code.toString().toUpper());
    if (it == weekdays.cend()) return std::nullopt;
    return *it;
}

std::vector<qint64> integers(QStringView list) {
    std::vector<qint64> out;
    for (QStringView piece : list.split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (const auto v = readInteger(piece)) out.push_back(*v);
    return out;
}

int mondayIndex(qint64 day) { return (CivilDate::weekday(day) + 5) % 7; }

}  // namespace

RecurrenceRule RecurrenceRule::read(QStringView text, ICSContext& context, ZoneRules& zone) {
    QHash<QString, QStringView> parts;
    for (QStringView piece : text.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (const auto part = splitPart(piece)) parts.insert(part->first.toString().toUpper(), part->second);

    RecurrenceRule rule;
    const auto freq = parts.constFind(QStringLiteral("FREQ"));
    if (freq == parts.cend()) return rule;
    const QString frequency = freq->toString().toUpper();
    if (frequency == QLatin1String("DAILY")) rule.m_frequency = Frequency::daily;
    else if (frequency == QLatin1String("WEEKLY")) rule.m_frequency = Frequency::weekly;
    else if (frequency == QLatin1String("MONTHLY")) rule.m_frequency = Frequency::monthly;
    else if (frequency == QLatin1String("YEARLY")) rule.m_frequency = Frequency::yearly;
    else rule.m_frequency = Frequency::other;

    if (const auto interval = readInteger(parts.value(QStringLiteral("INTERVAL"), u"1")); interval && *interval >= 2)
        rule.m_interval = std::min(*interval, kMaxInterval);
    if (parts.contains(QStringLiteral("COUNT"))) rule.m_count = readInteger(parts.value(QStringLiteral("COUNT")));
    if (parts.contains(QStringLiteral("UNTIL"))) {
        ICSParser::Property until;
        until.name = QStringLiteral("UNTIL");
        until.value = parts.value(QStringLiteral("UNTIL")).toString();
        if (const auto value = context.date(until, zone)) rule.m_until = value->instant;
    }
    std::set<std::pair<int, int>> seenDays;  // (ordinal or a mark for none, weekday)
    for (QStringView piece : parts.value(QStringLiteral("BYDAY")).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        if (piece.size() < 2) continue;
        const auto weekday = weekdayCode(piece.last(2));
        if (!weekday) continue;
        ByDay entry{std::nullopt, *weekday};
        if (const QStringView prefix = piece.chopped(2); !prefix.isEmpty()) {
            if (const auto ordinal = readInteger(prefix))
                entry.ordinal = (*ordinal > 400 || *ordinal < -400) ? kNeverOrdinal : static_cast<int>(*ordinal);
        }
        if (seenDays.insert({entry.ordinal.value_or(std::numeric_limits<int>::min()), entry.weekday}).second)
            rule.m_byDay.push_back(entry);
    }
    for (const qint64 v : integers(parts.value(QStringLiteral("BYMONTHDAY")))) {
        const int day = (v > 31 || v < -31) ? kNeverMonthDay : static_cast<int>(v);
        if (std::find(rule.m_byMonthDay.begin(), rule.m_byMonthDay.end(), day) == rule.m_byMonthDay.end())
            rule.m_byMonthDay.push_back(day);
    }
    for (const qint64 v : integers(parts.value(QStringLiteral("BYMONTH"))))
        if (v >= 1 && v <= 12 && std::find(rule.m_byMonth.begin(), rule.m_byMonth.end(), v) == rule.m_byMonth.end())
            rule.m_byMonth.push_back(static_cast<int>(v));
    std::sort(rule.m_byMonth.begin(), rule.m_byMonth.end());
    for (const qint64 v : integers(parts.value(QStringLiteral("BYSETPOS")))) {
        if (v == 0 || rule.m_bySetPos.size() >= kMaxSetPositions) continue;
        rule.m_bySetPos.push_back((v > 366 || v < -366) ? kNeverSetPos : static_cast<int>(v));
    }
    return rule;
}

std::vector<qint64> RecurrenceRule::expand(qint64 start, ZoneRules& zone, qint64 from, qint64 until) const {
    if (m_frequency == Frequency::none || m_frequency == Frequency::other) return {start};

    const qint64 startLocal = zone.toLocal(start);
    const qint64 startDay = CivilDate::floorDiv(startLocal, kDay);
    const qint64 timeOfDay = startLocal - startDay * kDay;
    if (!CivilDate::inRange(startDay)) return {start};
    const CivilDate startDate = CivilDate::fromDays(startDay);
    const qint64 fromLocal = zone.toLocal(from);

    qint64 bound = until;
    if (m_until && *m_until < std::numeric_limits<qint64>::max()) bound = std::min(bound, *m_until + 1);

    std::vector<qint64> result;
    qint64 emitted = 0;
    // false: the expansion ends.
    const auto accept = [&](qint64 instant) {
        if (instant < start) return true;
        if (m_count && emitted >= *m_count) return false;
        if (instant >= bound) return false;
        ++emitted;
        result.push_back(instant);
        return true;
    };
    const auto at = [&](qint64 day) -> std::optional<qint64> {
        if (!CivilDate::inRange(day)) return std::nullopt;
        return zone.toUtc(day * kDay + timeOfDay);
    };
    const auto midnight = [&](qint64 day) -> std::optional<qint64> {
        if (!CivilDate::inRange(day)) return std::nullopt;
        return zone.toUtc(day * kDay);
    };
    // Without COUNT, start one interval before the period holding `from`.
    const auto firstPeriod = [&](qint64 baseInstant, qint64 wholeUnits) -> qint64 {
        if (m_count || from <= baseInstant) return 0;
        return std::max<qint64>(0, wholeUnits / m_interval - 1);
    };
    // The days of [first, first + length) that the BYDAY entries pick, in entry order.
    const auto matchingByDay = [&](qint64 first, qint64 length, std::vector<qint64>& out) {
        const int firstWeekday = CivilDate::weekday(first);
        for (const ByDay& entry : m_byDay) {
            const qint64 offset = (entry.weekday - firstWeekday + 7) % 7;
            if (offset >= length) continue;
            const qint64 count = (length - 1 - offset) / 7 + 1;
            if (!entry.ordinal) {
                for (qint64 i = 0; i < count; ++i) out.push_back(first + offset + 7 * i);
                continue;
            }
            const qint64 n = *entry.ordinal;
            const qint64 position = n >= 1 ? n - 1 : count + n;
            if (position >= 0 && position < count) out.push_back(first + offset + 7 * position);
        }
    };
    const auto monthDays = [&](int year, int month, std::vector<qint64>& out) {
        const qint64 first = CivilDate::toDays(year, month, 1);
        const int length = CivilDate::daysInMonth(year, month);
        const auto normalised = [&](int v) { return v < 1 ? length + v + 1 : v; };
        if (!m_byDay.empty()) {
            if (m_byMonthDay.empty()) {
                matchingByDay(first, length, out);
                return;
            }
            std::vector<qint64> selected;
            matchingByDay(first, length, selected);
            for (const qint64 day : selected) {
                const int number = static_cast<int>(day - first) + 1;
                for (const int v : m_byMonthDay)
                    if (normalised(v) == number) {
                        out.push_back(day);
                        break;
                    }
            }
            return;
        }
        const auto take = [&](int v) {
            v = normalised(v);
            if (v >= 1 && v <= length) out.push_back(first + v - 1);
        };
        if (m_byMonthDay.empty()) take(startDate.day);
        else for (const int v : m_byMonthDay) take(v);
    };
    const auto inByMonth = [&](int month) {
        return m_byMonth.empty() || std::binary_search(m_byMonth.begin(), m_byMonth.end(), month);
    };
    std::vector<qint64> days;
    std::vector<qint64> instants;
    std::vector<qint64> taken;
    // Sorts and de-duplicates one period's instances, applies BYSETPOS and hands them on; false
    // when the expansion ends.
    const auto emitPeriod = [&]() {
        instants.clear();
        for (const qint64 day : days)
            if (const auto instant = at(day)) instants.push_back(*instant);
        std::sort(instants.begin(), instants.end());
        instants.erase(std::unique(instants.begin(), instants.end()), instants.end());
        const std::vector<qint64>* chosen = &instants;
        if (!m_bySetPos.empty()) {
            taken.clear();
            const qint64 count = static_cast<qint64>(instants.size());
            for (const int p : m_bySetPos) {
                const qint64 index = p > 0 ? p - 1 : count + p;
                if (index >= 0 && index < count) taken.push_back(instants[static_cast<std::size_t>(index)]);
            }
            std::sort(taken.begin(), taken.end());
            chosen = &taken;
        }
        for (const qint64 instant : *chosen)
            if (!accept(instant)) return false;
        return true;
    };

    switch (m_frequency) {
    case Frequency::daily: {
        const qint64 k0 = firstPeriod(start, CivilDate::floorDiv(fromLocal - startLocal, kDay));
        for (qint64 k = k0; k < k0 + maxPeriods; ++k) {
            const qint64 day = startDay + k * m_interval;
            const auto instant = at(day);
            if (!instant || *instant >= bound) break;
            if (!inByMonth(CivilDate::fromDays(day).month)) continue;
            if (!accept(*instant)) break;
        }
        break;
    }
    case Frequency::weekly: {
        const qint64 baseDay = startDay - mondayIndex(startDay);
        const auto base = midnight(baseDay);
        if (!base) return {start};
        bool weekdays[8] = {};
        if (m_byDay.empty()) weekdays[CivilDate::weekday(startDay)] = true;
        for (const ByDay& entry : m_byDay) weekdays[entry.weekday] = true;
        const qint64 k0 = firstPeriod(*base, CivilDate::floorDiv(CivilDate::floorDiv(fromLocal, kDay) - baseDay, 7));
        for (qint64 k = k0; k < k0 + maxPeriods; ++k) {
            const qint64 weekStart = baseDay + k * m_interval * 7;
            if (!CivilDate::inRange(weekStart)) break;
            days.clear();
            for (qint64 day = weekStart; day < weekStart + 7; ++day) {
                if (!CivilDate::inRange(day) || !weekdays[CivilDate::weekday(day)]) continue;
                if (!inByMonth(CivilDate::fromDays(day).month)) continue;
                days.push_back(day);
            }
            if (!emitPeriod()) break;
            if (const auto next = midnight(baseDay + (k + 1) * m_interval * 7); next && *next >= bound) break;
        }
        break;
    }
    case Frequency::monthly: {
        const qint64 baseMonth = qint64(startDate.year) * 12 + (startDate.month - 1);
        if (!midnight(CivilDate::toDays(startDate.year, startDate.month, 1))) return {start};
        const CivilDate fromDate = CivilDate::fromDays(CivilDate::floorDiv(fromLocal, kDay));
        const auto base = midnight(CivilDate::toDays(startDate.year, startDate.month, 1));
        const qint64 k0 = firstPeriod(*base, qint64(fromDate.year) * 12 + (fromDate.month - 1) - baseMonth);
        for (qint64 k = k0; k < k0 + maxPeriods; ++k) {
            const qint64 index = baseMonth + k * m_interval;
            const qint64 year = CivilDate::floorDiv(index, 12);
            const int month = static_cast<int>(index - year * 12) + 1;
            if (year > CivilDate::maxYear) break;
            const auto monthStart = midnight(CivilDate::toDays(static_cast<int>(year), month, 1));
            if (!monthStart || *monthStart >= bound) break;
            if (!inByMonth(month)) continue;
            days.clear();
            monthDays(static_cast<int>(year), month, days);
            if (!emitPeriod()) break;
        }
        break;
    }
    case Frequency::yearly: {
        const auto base = midnight(CivilDate::toDays(startDate.year, 1, 1));
        if (!base) return {start};
        const CivilDate fromDate = CivilDate::fromDays(CivilDate::floorDiv(fromLocal, kDay));
        const qint64 k0 = firstPeriod(*base, qint64(fromDate.year) - startDate.year);
        const std::vector<int> months = m_byMonth.empty() ? std::vector<int>{startDate.month} : m_byMonth;
        for (qint64 k = k0; k < k0 + maxPeriods; ++k) {
            const qint64 year = startDate.year + k * m_interval;
            if (year > CivilDate::maxYear) break;
            const qint64 yearStartDay = CivilDate::toDays(static_cast<int>(year), 1, 1);
            const auto yearStart = midnight(yearStartDay);
            if (!yearStart || *yearStart >= bound) break;
            days.clear();
            if (m_byMonth.empty() && !m_byDay.empty()) {
                matchingByDay(yearStartDay, CivilDate::daysInYear(static_cast<int>(year)), days);
            } else {
                for (const int month : months) monthDays(static_cast<int>(year), month, days);
            }
            if (!emitPeriod()) break;
        }
        break;
    }
    case Frequency::none:
    case Frequency::other: break;
    }
    return result;
}

}  // namespace velto
