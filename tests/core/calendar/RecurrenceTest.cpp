#include "core/calendar/ICSParser.h"

#include "CalendarTestSupport.h"

#include <gtest/gtest.h>

using namespace velto;
using namespace velto::test;
namespace ics = velto::ICSParser;

namespace {

// The instances as wall times of the zone ("2024-01-05 09:00").
QStringList expandIn(const char* zoneId, const QString& rule, const QDateTime& start, const QDateTime& from,
                     const QDateTime& until) {
    const QTimeZone zone(zoneId);
    QStringList out;
    for (const QDateTime& t : ics::expand(rule, start, zone, from, until))
        out << t.toTimeZone(zone).toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    return out;
}

}  // namespace

TEST(Recurrence, Rules) {
    SystemZone system("Europe/Berlin");
    const char* berlin = "Europe/Berlin";
    struct Case {
        const char* name;
        QString rule;
        QDateTime start;  // Berlin wall time
        QDateTime from;
        QDateTime until;
        QStringList expected;
    };
    const QDateTime farFrom = utc(2030, 1, 1);
    const QDateTime farUntil = utc(2040, 1, 1);
    const std::vector<Case> cases{
        {"daily count, whatever the window", "FREQ=DAILY;COUNT=3", wall(berlin, 2024, 1, 1, 9), farFrom, farUntil,
         {"2024-01-01 09:00", "2024-01-02 09:00", "2024-01-03 09:00"}},
        {"interval 0 is 1", "FREQ=DAILY;INTERVAL=0;COUNT=2", wall(berlin, 2024, 1, 1, 9), utc(2024, 1, 1), farUntil,
         {"2024-01-01 09:00", "2024-01-02 09:00"}},
        {"count 0", "FREQ=DAILY;COUNT=0", wall(berlin, 2024, 1, 1, 9), utc(2024, 1, 1), farUntil, {}},
        {"daily ignores BYDAY", "FREQ=DAILY;BYDAY=MO,TU,WE,TH,FR;COUNT=3", wall(berlin, 2024, 1, 5, 9),
         utc(2024, 1, 1), farUntil, {"2024-01-05 09:00", "2024-01-06 09:00", "2024-01-07 09:00"}},
        {"daily in January only", "FREQ=DAILY;BYMONTH=1;COUNT=3", wall(berlin, 2023, 12, 30, 9), utc(2023, 1, 1),
         farUntil, {"2024-01-01 09:00", "2024-01-02 09:00", "2024-01-03 09:00"}},
        {"weekly from a Wednesday passes the Monday over", "FREQ=WEEKLY;BYDAY=MO,WE,FR;COUNT=4",
         wall(berlin, 2024, 1, 3, 9), utc(2024, 1, 1), farUntil,
         {"2024-01-03 09:00", "2024-01-05 09:00", "2024-01-08 09:00", "2024-01-10 09:00"}},
        {"every other Sunday", "FREQ=WEEKLY;INTERVAL=2;COUNT=3", wall(berlin, 2024, 1, 7, 9), utc(2024, 1, 1),
         farUntil, {"2024-01-07 09:00", "2024-01-21 09:00", "2024-02-04 09:00"}},
        {"last Friday", "FREQ=MONTHLY;BYDAY=-1FR;COUNT=3", wall(berlin, 2024, 1, 26, 9), utc(2024, 1, 1), farUntil,
         {"2024-01-26 09:00", "2024-02-23 09:00", "2024-03-29 09:00"}},
        {"last day", "FREQ=MONTHLY;BYMONTHDAY=-1;COUNT=3", wall(berlin, 2024, 1, 31, 9), utc(2024, 1, 1), farUntil,
         {"2024-01-31 09:00", "2024-02-29 09:00", "2024-03-31 09:00"}},
        {"the 31st skips short months", "FREQ=MONTHLY;COUNT=3", wall(berlin, 2024, 1, 31, 9), utc(2024, 1, 1),
         farUntil, {"2024-01-31 09:00", "2024-03-31 09:00", "2024-05-31 09:00"}},
        {"last weekday", "FREQ=MONTHLY;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=-1;COUNT=3", wall(berlin, 2024, 1, 31, 9),
         utc(2024, 1, 1), farUntil, {"2024-01-31 09:00", "2024-02-29 09:00", "2024-03-29 09:00"}},
        {"Friday the 13th", "FREQ=MONTHLY;BYDAY=FR;BYMONTHDAY=13;COUNT=3", wall(berlin, 2023, 10, 13, 9),
         utc(2023, 1, 1), farUntil, {"2023-10-13 09:00", "2024-09-13 09:00", "2024-12-13 09:00"}},
        {"29 February", "FREQ=YEARLY;COUNT=3", wall(berlin, 2024, 2, 29, 9), utc(2024, 1, 1), farUntil,
         {"2024-02-29 09:00", "2028-02-29 09:00", "2032-02-29 09:00"}},
        {"twentieth Monday of the year", "FREQ=YEARLY;BYDAY=20MO;COUNT=2", wall(berlin, 2024, 5, 13, 9),
         utc(2024, 1, 1), farUntil, {"2024-05-13 09:00", "2025-05-19 09:00"}},
        {"last Sunday of March", "FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU;COUNT=2", wall(berlin, 2024, 3, 31, 9),
         utc(2024, 1, 1), farUntil, {"2024-03-31 09:00", "2025-03-30 09:00"}},
        {"yearly BYMONTHDAY keeps the start's month", "FREQ=YEARLY;BYMONTHDAY=1;COUNT=2", wall(berlin, 2024, 3, 1, 9),
         utc(2024, 1, 1), farUntil, {"2024-03-01 09:00", "2025-03-01 09:00"}},
        {"UNTIL on an instance includes it", "FREQ=DAILY;UNTIL=20240103T080000Z", wall(berlin, 2024, 1, 1, 9),
         utc(2024, 1, 1), farUntil, {"2024-01-01 09:00", "2024-01-02 09:00", "2024-01-03 09:00"}},
        {"UNTIL before the start", "FREQ=DAILY;UNTIL=20231231T080000Z", wall(berlin, 2024, 1, 1, 9), utc(2024, 1, 1),
         farUntil, {}},
        {"UNTIL as a date ends the day before", "FREQ=DAILY;UNTIL=20240103", wall(berlin, 2024, 1, 1, 9),
         utc(2024, 1, 1), farUntil, {"2024-01-01 09:00", "2024-01-02 09:00"}},
        {"the window's end bounds", "FREQ=DAILY", wall(berlin, 2024, 1, 1, 9), utc(2024, 1, 1),
         wall(berlin, 2024, 1, 3, 9), {"2024-01-01 09:00", "2024-01-02 09:00"}},
        {"hourly gives the start", "FREQ=HOURLY;COUNT=5", wall(berlin, 2024, 1, 1, 9), farFrom, farUntil,
         {"2024-01-01 09:00"}},
        {"no FREQ gives the start", "COUNT=5;INTERVAL=2", wall(berlin, 2024, 1, 1, 9), farFrom, farUntil,
         {"2024-01-01 09:00"}},
        {"empty rule gives the start", "", wall(berlin, 2024, 1, 1, 9), farFrom, farUntil, {"2024-01-01 09:00"}},
        {"a start the rule does not select", "FREQ=WEEKLY;BYDAY=MO;COUNT=2", wall(berlin, 2024, 1, 2, 9),
         utc(2024, 1, 1), farUntil, {"2024-01-08 09:00", "2024-01-15 09:00"}},
        {"letters before a day code", "FREQ=WEEKLY;BYDAY=xxMO,QQ,M;COUNT=2", wall(berlin, 2024, 1, 1, 9),
         utc(2024, 1, 1), farUntil, {"2024-01-01 09:00", "2024-01-08 09:00"}},
        {"lower-case parts and values", "freq=weekly;byday=mo;count=2", wall(berlin, 2024, 1, 1, 9), utc(2024, 1, 1),
         farUntil, {"2024-01-01 09:00", "2024-01-08 09:00"}},
        {"a position named twice", "FREQ=MONTHLY;BYDAY=MO;BYSETPOS=1,1;COUNT=2", wall(berlin, 2024, 1, 1, 9),
         utc(2024, 1, 1), farUntil, {"2024-01-01 09:00", "2024-01-01 09:00"}},
        {"weeks begin on Monday whatever WKST", "FREQ=WEEKLY;INTERVAL=2;WKST=SU;BYDAY=SU,MO;COUNT=4",
         wall(berlin, 2024, 1, 7, 9), utc(2024, 1, 1), farUntil,
         {"2024-01-07 09:00", "2024-01-15 09:00", "2024-01-21 09:00", "2024-01-29 09:00"}},
        {"an ordinal past any month selects nothing", "FREQ=MONTHLY;BYDAY=99999999999999MO,9MO;COUNT=2",
         wall(berlin, 2024, 1, 1, 9), utc(2024, 1, 1), utc(2025, 1, 1), {}},
        {"a COUNT too large to read is no COUNT", "FREQ=YEARLY;COUNT=99999999999999999999",
         wall(berlin, 2024, 1, 1, 9), utc(2024, 1, 1), utc(2026, 6, 1), {"2024-01-01 09:00", "2025-01-01 09:00",
                                                                         "2026-01-01 09:00"}},
        {"an interval too large to read is 1", "FREQ=YEARLY;INTERVAL=99999999999999999999;COUNT=2",
         wall(berlin, 2024, 1, 1, 9), utc(2024, 1, 1), farUntil, {"2024-01-01 09:00", "2025-01-01 09:00"}},
        {"the calendar's last year ends the series", "FREQ=YEARLY;INTERVAL=5000", wall(berlin, 2024, 1, 1, 9),
         utc(2024, 1, 1), QDateTime(QDate(9999, 12, 31), QTime(0, 0), Qt::UTC),
         {"2024-01-01 09:00", "7024-01-01 09:00"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(expandIn(berlin, c.rule, c.start, c.from, c.until), c.expected) << c.name;
}

TEST(Recurrence, WallTimeAcrossDaylightSaving) {
    // Weekly 09:00 keeps 09:00 on both sides of each change.
    struct Case {
        const char* zone;
        QDateTime start;
        int weeks;
    };
    for (const Case& c : {Case{"Europe/Berlin", wall("Europe/Berlin", 2024, 3, 18, 9), 34},
                          Case{"America/New_York", wall("America/New_York", 2024, 3, 4, 9), 40},
                          Case{"Australia/Sydney", wall("Australia/Sydney", 2024, 3, 25, 9), 30}}) {
        const QStringList got = expandIn(c.zone, QStringLiteral("FREQ=WEEKLY;COUNT=%1").arg(c.weeks), c.start,
                                         c.start, utc(2030, 1, 1));
        ASSERT_EQ(got.size(), c.weeks) << c.zone;
        for (const QString& t : got) EXPECT_TRUE(t.endsWith("09:00")) << c.zone << " " << t.toStdString();
        const auto instants = ics::expand(QStringLiteral("FREQ=WEEKLY;COUNT=%1").arg(c.weeks), c.start,
                                          QTimeZone(c.zone), c.start, utc(2030, 1, 1));
        // Both offsets are met, so the UTC times differ by the hour of the change.
        QSet<int> utcHours;
        for (const QDateTime& t : instants) utcHours.insert(t.toUTC().time().hour());
        EXPECT_EQ(utcHours.size(), 2) << c.zone;
    }

    // A daily 02:30 in New York moves to 03:30 on the day 02:30 does not exist.
    EXPECT_EQ(expandIn("America/New_York", "FREQ=DAILY;COUNT=3", wall("America/New_York", 2024, 3, 9, 2, 30),
                       utc(2024, 1, 1), utc(2025, 1, 1)),
              (QStringList{"2024-03-09 02:30", "2024-03-10 03:30", "2024-03-11 02:30"}));
}

TEST(Recurrence, LongAgoStartsCostOnlyTheirWindow) {
    SystemZone system("Europe/Berlin");
    const QDateTime start = wall("Europe/Berlin", 2004, 1, 1, 9);
    const QDateTime from = utc(2024, 6, 1);
    const QDateTime until = utc(2024, 6, 8);
    const auto plain = ics::expand(u"FREQ=DAILY", start, QTimeZone("Europe/Berlin"), from, until);
    QList<QDateTime> inWindow;
    for (const auto& t : plain)
        if (t >= from) inWindow << t;
    EXPECT_EQ(inWindow.size(), 7);
    EXPECT_LT(plain.size(), 10);  // begins about one step before the window
    // With COUNT every instance from the start is counted, and 5000 periods end before 2024.
    const auto counted = ics::expand(u"FREQ=DAILY;COUNT=100000", start, QTimeZone("Europe/Berlin"), from, until);
    EXPECT_EQ(counted.size(), 5000);
    EXPECT_LT(counted.back(), from);
}
