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
        {"daily with BYDAY skips the weekend", "FREQ=DAILY;BYDAY=MO,TU,WE,TH,FR;COUNT=3", wall(berlin, 2024, 1, 5, 9),
         utc(2024, 1, 1), farUntil, {"2024-01-05 09:00", "2024-01-08 09:00", "2024-01-09 09:00"}},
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
        {"hourly", "FREQ=HOURLY;COUNT=5", wall(berlin, 2024, 1, 1, 9), farFrom, farUntil,
         {"2024-01-01 09:00", "2024-01-01 10:00", "2024-01-01 11:00", "2024-01-01 12:00", "2024-01-01 13:00"}},
        {"an unknown frequency gives the start", "FREQ=FORTNIGHTLY;COUNT=5", wall(berlin, 2024, 1, 1, 9), farFrom,
         farUntil, {"2024-01-01 09:00"}},
        {"no FREQ gives the start", "COUNT=5;INTERVAL=2", wall(berlin, 2024, 1, 1, 9), farFrom, farUntil,
         {"2024-01-01 09:00"}},
        {"empty rule gives the start", "", wall(berlin, 2024, 1, 1, 9), farFrom, farUntil, {"2024-01-01 09:00"}},
        {"a start the rule does not select", "FREQ=WEEKLY;BYDAY=MO;COUNT=2", wall(berlin, 2024, 1, 2, 9),
         utc(2024, 1, 1), farUntil, {"2024-01-08 09:00", "2024-01-15 09:00"}},
        {"letters before a day code", "FREQ=WEEKLY;BYDAY=xxMO,QQ,M;COUNT=2", wall(berlin, 2024, 1, 1, 9),
         utc(2024, 1, 1), farUntil, {"2024-01-01 09:00", "2024-01-08 09:00"}},
        {"lower-case parts and values", "freq=weekly;byday=mo;count=2", wall(berlin, 2024, 1, 1, 9), utc(2024, 1, 1),
         farUntil, {"2024-01-01 09:00", "2024-01-08 09:00"}},
        {"weeks begin on WKST", "FREQ=WEEKLY;INTERVAL=2;WKST=SU;BYDAY=SU,MO;COUNT=4",
         wall(berlin, 2024, 1, 7, 9), utc(2024, 1, 1), farUntil,
         {"2024-01-07 09:00", "2024-01-08 09:00", "2024-01-21 09:00", "2024-01-22 09:00"}},
        {"and on Monday without it", "FREQ=WEEKLY;INTERVAL=2;BYDAY=SU,MO;COUNT=4", wall(berlin, 2024, 1, 7, 9),
         utc(2024, 1, 1), farUntil, {"2024-01-07 09:00", "2024-01-15 09:00", "2024-01-21 09:00", "2024-01-29 09:00"}},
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

TEST(Recurrence, EveryPartAndFrequency) {
    SystemZone system("UTC");
    const char* zone = "UTC";
    struct Case {
        const char* name;
        QString rule;
        QDateTime start;
        QStringList expected;  // wall times with seconds
    };
    const std::vector<Case> cases{
        {"BYYEARDAY from the start and from the end, leap years apart", "FREQ=YEARLY;BYYEARDAY=60,-1;COUNT=4",
         utc(2024, 2, 29, 9), {"2024-02-29 09:00:00", "2024-12-31 09:00:00", "2025-03-01 09:00:00",
                                "2025-12-31 09:00:00"}},
        {"week 1 begins in the previous December", "FREQ=YEARLY;BYWEEKNO=1;BYDAY=MO;COUNT=3", utc(2024, 1, 1, 9),
         {"2024-01-01 09:00:00", "2024-12-30 09:00:00", "2025-12-29 09:00:00"}},
        {"the last week ends in the next January", "FREQ=YEARLY;BYWEEKNO=-1;BYDAY=SU;COUNT=4", utc(2024, 12, 29, 9),
         {"2024-12-29 09:00:00", "2025-12-28 09:00:00", "2027-01-03 09:00:00", "2028-01-02 09:00:00"}},
        {"WKST=SU numbers the weeks from Sunday", "FREQ=YEARLY;BYWEEKNO=1;BYDAY=SU;WKST=SU;COUNT=2",
         utc(2023, 12, 31, 9), {"2023-12-31 09:00:00", "2024-12-29 09:00:00"}},
        {"the same with weeks from Monday", "FREQ=YEARLY;BYWEEKNO=1;BYDAY=SU;COUNT=2", utc(2024, 1, 7, 9),
         {"2024-01-07 09:00:00", "2025-01-05 09:00:00"}},
        {"a week number alone keeps the start's weekday", "FREQ=YEARLY;BYWEEKNO=20;COUNT=2", utc(2024, 5, 17, 9),
         {"2024-05-17 09:00:00", "2025-05-16 09:00:00"}},
        {"an ordinal counts in the year", "FREQ=YEARLY;BYDAY=1MO,-1FR;COUNT=4", utc(2024, 1, 1, 9),
         {"2024-01-01 09:00:00", "2024-12-27 09:00:00", "2025-01-06 09:00:00", "2025-12-26 09:00:00"}},
        {"and in the month under BYMONTH", "FREQ=YEARLY;BYMONTH=2;BYDAY=1MO;COUNT=2", utc(2024, 2, 5, 9),
         {"2024-02-05 09:00:00", "2025-02-03 09:00:00"}},
        {"BYMONTHDAY without BYMONTH stays in the start's month", "FREQ=YEARLY;BYMONTHDAY=13;BYDAY=FR;COUNT=2",
         utc(2024, 9, 13, 9), {"2024-09-13 09:00:00", "2030-09-13 09:00:00"}},
        {"hours and minutes expand a day", "FREQ=DAILY;BYHOUR=17,9;BYMINUTE=30,0;COUNT=5", utc(2024, 1, 1, 9),
         {"2024-01-01 09:00:00", "2024-01-01 09:30:00", "2024-01-01 17:00:00", "2024-01-01 17:30:00",
          "2024-01-02 09:00:00"}},
        {"BYSETPOS takes from the day's whole set", "FREQ=DAILY;BYHOUR=9,12,18;BYSETPOS=-1,1;COUNT=4",
         utc(2024, 1, 1, 9), {"2024-01-01 09:00:00", "2024-01-01 18:00:00", "2024-01-02 09:00:00",
                               "2024-01-02 18:00:00"}},
        {"a position named twice is one instance", "FREQ=MONTHLY;BYDAY=MO;BYSETPOS=1,1;COUNT=2", utc(2024, 1, 1, 9),
         {"2024-01-01 09:00:00", "2024-02-05 09:00:00"}},
        {"seconds expand a minute", "FREQ=MINUTELY;INTERVAL=10;BYSECOND=0,30;COUNT=3", utc(2024, 1, 1, 9),
         {"2024-01-01 09:00:00", "2024-01-01 09:00:30", "2024-01-01 09:10:00"}},
        {"every 20 seconds", "FREQ=SECONDLY;INTERVAL=20;COUNT=4", utc(2024, 1, 1, 9),
         {"2024-01-01 09:00:00", "2024-01-01 09:00:20", "2024-01-01 09:00:40", "2024-01-01 09:01:00"}},
        {"hours limited by BYHOUR and BYDAY", "FREQ=HOURLY;INTERVAL=4;BYHOUR=8,12,16;BYDAY=MO;COUNT=4",
         utc(2024, 1, 1, 8), {"2024-01-01 08:00:00", "2024-01-01 12:00:00", "2024-01-01 16:00:00",
                               "2024-01-08 08:00:00"}},
        {"seconds limited by BYMINUTE and BYMONTHDAY", "FREQ=SECONDLY;INTERVAL=15;BYMINUTE=0;BYMONTHDAY=2;COUNT=5",
         utc(2024, 1, 1, 23, 59, 45), {"2024-01-02 00:00:00", "2024-01-02 00:00:15", "2024-01-02 00:00:30",
                                        "2024-01-02 00:00:45", "2024-01-02 01:00:00"}},
        // Parts the RFC does not allow for the frequency limit it rather than widen it.
        {"BYMONTHDAY in a weekly rule", "FREQ=WEEKLY;BYMONTHDAY=13;BYDAY=FR;COUNT=2", utc(2024, 9, 13, 9),
         {"2024-09-13 09:00:00", "2024-12-13 09:00:00"}},
        {"BYYEARDAY in a monthly rule", "FREQ=MONTHLY;BYYEARDAY=100;COUNT=2", utc(2024, 4, 9, 9),
         {"2024-04-09 09:00:00", "2025-04-10 09:00:00"}},
        {"BYWEEKNO in a daily rule", "FREQ=DAILY;BYWEEKNO=2;COUNT=8", utc(2024, 1, 1, 9),
         {"2024-01-08 09:00:00", "2024-01-09 09:00:00", "2024-01-10 09:00:00", "2024-01-11 09:00:00",
          "2024-01-12 09:00:00", "2024-01-13 09:00:00", "2024-01-14 09:00:00", "2025-01-06 09:00:00"}},
        {"a part with no value in range selects nothing", "FREQ=DAILY;BYMONTH=13;COUNT=2", utc(2024, 1, 1, 9), {}},
        {"so does a time that does not exist", "FREQ=HOURLY;BYHOUR=24;COUNT=2", utc(2024, 1, 1, 9), {}},
        {"a part written wholly wrong counts as absent", "FREQ=DAILY;BYMONTH=janeiro;COUNT=2", utc(2024, 1, 1, 9),
         {"2024-01-01 09:00:00", "2024-01-02 09:00:00"}},
        {"Exchange's blanks in BYDAY", "FREQ=MONTHLY;BYDAY=2 TH, -1 FR;COUNT=2", utc(2024, 1, 11, 9),
         {"2024-01-11 09:00:00", "2024-01-26 09:00:00"}},
        {"another calendar scale gives the start", "RSCALE=CHINESE;FREQ=YEARLY;COUNT=3", utc(2024, 2, 10, 9),
         {"2024-02-10 09:00:00"}},
    };
    for (const auto& c : cases) {
        QStringList got;
        for (const QDateTime& t : ics::expand(c.rule, c.start, QTimeZone(zone), c.start, utc(2040, 1, 1)))
            got << t.toUTC().toString("yyyy-MM-dd HH:mm:ss");
        EXPECT_EQ(got, c.expected) << c.name;
    }
}

TEST(Recurrence, SubDailyRulesAcrossDaylightSaving) {
    // Berlin skips 02:00-03:00 on 31 March 2024: the 02:30 instance moves to 03:30 and is the
    // same instance as 03:30's. On 27 October 02:00-03:00 repeats: 02:30 is the earlier one.
    EXPECT_EQ(expandIn("Europe/Berlin", "FREQ=HOURLY;COUNT=4", wall("Europe/Berlin", 2024, 3, 31, 0, 30),
                       utc(2024, 1, 1), utc(2025, 1, 1)),
              (QStringList{"2024-03-31 00:30", "2024-03-31 01:30", "2024-03-31 03:30", "2024-03-31 04:30"}));
    const auto autumn = ics::expand(u"FREQ=HOURLY;COUNT=3", wall("Europe/Berlin", 2024, 10, 27, 1, 30),
                                    QTimeZone("Europe/Berlin"), utc(2024, 1, 1), utc(2025, 1, 1));
    QStringList autumnUtc;
    for (const auto& t : autumn) autumnUtc << QString::fromStdString(str(t));
    EXPECT_EQ(autumnUtc, (QStringList{"2024-10-26T23:30:00Z", "2024-10-27T00:30:00Z", "2024-10-27T02:30:00Z"}));
    // A quarter-hourly rule through the gap: no instant twice, all in order.
    const auto quarters = ics::expand(u"FREQ=MINUTELY;INTERVAL=15;COUNT=12", wall("Europe/Berlin", 2024, 3, 31, 1, 0),
                                      QTimeZone("Europe/Berlin"), utc(2024, 1, 1), utc(2025, 1, 1));
    ASSERT_EQ(quarters.size(), 12);
    for (qsizetype i = 1; i < quarters.size(); ++i) EXPECT_LT(quarters[i - 1], quarters[i]);
    EXPECT_EQ(str(quarters[4]), "2024-03-31T01:00:00Z");  // 02:00 became 03:00
    EXPECT_EQ(str(quarters[11]), "2024-03-31T02:45:00Z");
}

TEST(Recurrence, RunawayRulesStayBounded) {
    SystemZone system("UTC");
    const QDateTime start = utc(2024, 1, 1);
    // Every second of a year: the expansion keeps its cap of instances, the first ones in order.
    const auto seconds = ics::expand(u"FREQ=SECONDLY", start, QTimeZone::utc(), start, utc(2025, 1, 1));
    ASSERT_EQ(seconds.size(), 20000);
    EXPECT_EQ(str(seconds.back()), str(start.addSecs(19999)));
    // Every second of every hour and minute of each day of a year, one per period by BYSETPOS.
    const auto last = ics::expand(u"FREQ=DAILY;BYHOUR=0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23;"
                                  u"BYMINUTE=0,10,20,30,40,50,59;BYSECOND=0,15,30,45,59;BYSETPOS=-1",
                                  start, QTimeZone::utc(), start, utc(2024, 1, 11));
    ASSERT_EQ(last.size(), 10);
    EXPECT_EQ(str(last[0]), "2024-01-01T23:59:59Z");
    // Rules that select nothing end: by the window, or by the work budget when they count.
    EXPECT_TRUE(ics::expand(u"FREQ=SECONDLY;BYMONTH=2;BYMONTHDAY=30", start, QTimeZone::utc(), start, utc(2124, 1, 1))
                    .isEmpty());
    EXPECT_TRUE(ics::expand(u"FREQ=MINUTELY;BYMONTH=2;BYMONTHDAY=31;COUNT=3", start, QTimeZone::utc(), start,
                            QDateTime(QDate(9999, 12, 31), QTime(0, 0), Qt::UTC))
                    .isEmpty());
}
