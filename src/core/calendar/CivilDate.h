#pragma once

// Proleptic Gregorian civil dates as day numbers (days since 1970-01-01), and seconds of wall
// time counted the same way. Integer arithmetic only: the iCalendar reader walks millions of days
// and must not pay for a date object per day. The readable range is the years 1 to 9999; outside
// it a date "cannot be computed" and the callers treat it as absent.

#include <QtGlobal>

#include <optional>

namespace velto {

struct CivilDate {
    int year = 1970;
    int month = 1;  // 1...12
    int day = 1;    // 1...31

    bool operator==(const CivilDate&) const = default;

    static constexpr int minYear = 1;
    static constexpr int maxYear = 9999;
    static constexpr qint64 secondsPerDay = 86400;

    static constexpr bool isLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
    static constexpr int daysInMonth(int y, int m) {
        constexpr int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        return m == 2 && isLeapYear(y) ? 29 : lengths[m - 1];
    }
    static constexpr int daysInYear(int y) { return isLeapYear(y) ? 366 : 365; }

    // Days since 1970-01-01 of a valid date (no range check).
    static constexpr qint64 toDays(int y, int m, int d) {
        // Howard Hinnant's days_from_civil.
        y -= m <= 2;
        const qint64 era = (y >= 0 ? y : y - 399) / 400;
        const unsigned yoe = static_cast<unsigned>(y - era * 400);
        const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + static_cast<unsigned>(d) - 1;
        const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
        return era * 146097 + static_cast<qint64>(doe) - 719468;
    }
    qint64 toDays() const { return toDays(year, month, day); }

    static constexpr CivilDate fromDays(qint64 z) {
        z += 719468;
        const qint64 era = (z >= 0 ? z : z - 146096) / 146097;
        const unsigned doe = static_cast<unsigned>(z - era * 146097);
        const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
        const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
        const unsigned mp = (5 * doy + 2) / 153;
        const unsigned d = doy - (153 * mp + 2) / 5 + 1;
        const unsigned m = mp < 10 ? mp + 3 : mp - 9;
        const qint64 y = static_cast<qint64>(yoe) + era * 400 + (m <= 2);
        return CivilDate{static_cast<int>(y), static_cast<int>(m), static_cast<int>(d)};
    }

    // The Gregorian weekday numbering of iCalendar's day table: 1 Sunday ... 7 Saturday.
    static constexpr int weekday(qint64 days) {
        const qint64 w = (days + 4) % 7;  // 1970-01-01 was a Thursday
        return static_cast<int>(w < 0 ? w + 7 : w) + 1;
    }

    // The first and one-past-last day numbers of the readable range.
    static constexpr qint64 firstDay() { return toDays(minYear, 1, 1); }
    static constexpr qint64 endDay() { return toDays(maxYear + 1, 1, 1); }
    static constexpr bool inRange(qint64 days) { return days >= firstDay() && days < endDay(); }
    // Wall-clock or UTC seconds whose day lies in the readable range.
    static constexpr bool secondsInRange(qint64 seconds) {
        return seconds >= firstDay() * secondsPerDay && seconds < endDay() * secondsPerDay;
    }

    static constexpr qint64 floorDiv(qint64 a, qint64 b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }
    static constexpr qint64 floorMod(qint64 a, qint64 b) { return a - floorDiv(a, b) * b; }

    // A valid date's day number; nothing for a field out of range (month 13, 31 April, year 0).
    static std::optional<qint64> days(int y, int m, int d) {
        if (y < minYear || y > maxYear || m < 1 || m > 12 || d < 1 || d > daysInMonth(y, m)) return std::nullopt;
        return toDays(y, m, d);
    }
};

}  // namespace velto
