// The recurrence examples of RFC 5545 (section 3.8.5.3), each with the dates the RFC lists for
// it, and the reproducers of faults once seen in the reader, read as whole feeds in two system
// zones (the examples name their zone; the reproducers are UTC or name the feed's own zone, so
// the system's zone must change nothing).

#include "core/calendar/ICSParser.h"

#include "CalendarTestSupport.h"

#include <gtest/gtest.h>

#include <initializer_list>

using namespace velto;
using namespace velto::test;
namespace ics = velto::ICSParser;

namespace {

const QTimeZone kNewYork("America/New_York");

// "1997-09-02 09:00" for each day of `days` in a month, at one wall time.
QStringList on(int year, int month, std::initializer_list<int> days, const char* time = "09:00") {
    QStringList out;
    for (const int d : days) out << QDate(year, month, d).toString("yyyy-MM-dd ") + time;
    return out;
}
QStringList onRange(int year, int month, int first, int last, int step = 1, const char* time = "09:00") {
    QStringList out;
    for (int d = first; d <= last; d += step) out << QDate(year, month, d).toString("yyyy-MM-dd ") + time;
    return out;
}
QStringList at(int year, int month, int day, std::initializer_list<const char*> times) {
    QStringList out;
    for (const char* t : times) out << QDate(year, month, day).toString("yyyy-MM-dd ") + t;
    return out;
}

// The starts of the feed's occurrences in [from, to), as New York wall times.
QStringList startsInNewYork(const QString& text, const QDateTime& from, const QDateTime& to) {
    QStringList out;
    for (const auto& o : ics::occurrences(text, from, to))
        out << o.start.toTimeZone(kNewYork).toString("yyyy-MM-dd HH:mm");
    return out;
}

QString event(const QString& dtstart, const QString& rule, const QString& extra = {}) {
    return feed("BEGIN:VEVENT\r\nUID:rfc\r\nDTSTART;TZID=America/New_York:" + dtstart + "\r\nRRULE:" + rule + "\r\n" +
                extra + "END:VEVENT\r\n");
}

struct Example {
    const char* name;
    const char* dtstart;
    const char* rule;
    QDateTime to;  // the window runs from the start to here
    QStringList expected;
    const char* extra = "";
};

class RfcExamples : public ::testing::TestWithParam<const char*> {};

}  // namespace

TEST_P(RfcExamples, EachRuleGivesTheDatesTheRfcLists) {
    SystemZone system(GetParam());
    const QDateTime late1997 = utc(1998, 1, 1, 5);
    const std::vector<Example> examples{
        {"daily for 10 occurrences", "19970902T090000", "FREQ=DAILY;COUNT=10", late1997, onRange(1997, 9, 2, 11)},
        {"daily until December 24, 1997", "19970902T090000", "FREQ=DAILY;UNTIL=19971224T000000Z", late1997,
         onRange(1997, 9, 2, 30) + onRange(1997, 10, 1, 31) + onRange(1997, 11, 1, 30) + onRange(1997, 12, 1, 23)},
        {"every other day", "19970902T090000", "FREQ=DAILY;INTERVAL=2", late1997,
         onRange(1997, 9, 2, 30, 2) + onRange(1997, 10, 2, 30, 2) + onRange(1997, 11, 1, 29, 2) +
             onRange(1997, 12, 1, 31, 2)},
        {"every 10 days, 5 occurrences", "19970902T090000", "FREQ=DAILY;INTERVAL=10;COUNT=5", late1997,
         on(1997, 9, {2, 12, 22}) + on(1997, 10, {2, 12})},
        {"every day in January, for 3 years (yearly)", "19980101T090000",
         "FREQ=YEARLY;UNTIL=20000131T140000Z;BYMONTH=1;BYDAY=SU,MO,TU,WE,TH,FR,SA", utc(2001, 1, 1),
         onRange(1998, 1, 1, 31) + onRange(1999, 1, 1, 31) + onRange(2000, 1, 1, 31)},
        {"every day in January, for 3 years (daily)", "19980101T090000",
         "FREQ=DAILY;UNTIL=20000131T140000Z;BYMONTH=1", utc(2001, 1, 1),
         onRange(1998, 1, 1, 31) + onRange(1999, 1, 1, 31) + onRange(2000, 1, 1, 31)},
        {"weekly for 10 occurrences", "19970902T090000", "FREQ=WEEKLY;COUNT=10", late1997,
         on(1997, 9, {2, 9, 16, 23, 30}) + on(1997, 10, {7, 14, 21, 28}) + on(1997, 11, {4})},
        {"weekly until December 24, 1997", "19970902T090000", "FREQ=WEEKLY;UNTIL=19971224T000000Z", late1997,
         on(1997, 9, {2, 9, 16, 23, 30}) + on(1997, 10, {7, 14, 21, 28}) + on(1997, 11, {4, 11, 18, 25}) +
             on(1997, 12, {2, 9, 16, 23})},
        {"every other week", "19970902T090000", "FREQ=WEEKLY;INTERVAL=2;WKST=SU", utc(1998, 2, 18),
         on(1997, 9, {2, 16, 30}) + on(1997, 10, {14, 28}) + on(1997, 11, {11, 25}) + on(1997, 12, {9, 23}) +
             on(1998, 1, {6, 20}) + on(1998, 2, {3, 17})},
        {"Tuesday and Thursday for five weeks (until)", "19970902T090000",
         "FREQ=WEEKLY;UNTIL=19971007T000000Z;WKST=SU;BYDAY=TU,TH", late1997,
         on(1997, 9, {2, 4, 9, 11, 16, 18, 23, 25, 30}) + on(1997, 10, {2})},
        {"Tuesday and Thursday for five weeks (count)", "19970902T090000", "FREQ=WEEKLY;COUNT=10;WKST=SU;BYDAY=TU,TH",
         late1997, on(1997, 9, {2, 4, 9, 11, 16, 18, 23, 25, 30}) + on(1997, 10, {2})},
        {"every other week on Monday, Wednesday and Friday", "19970901T090000",
         "FREQ=WEEKLY;INTERVAL=2;UNTIL=19971224T000000Z;WKST=SU;BYDAY=MO,WE,FR", late1997,
         on(1997, 9, {1, 3, 5, 15, 17, 19, 29}) + on(1997, 10, {1, 3, 13, 15, 17, 27, 29, 31}) +
             on(1997, 11, {10, 12, 14, 24, 26, 28}) + on(1997, 12, {8, 10, 12, 22})},
        {"every other week on Tuesday and Thursday, 8 occurrences", "19970902T090000",
         "FREQ=WEEKLY;INTERVAL=2;COUNT=8;WKST=SU;BYDAY=TU,TH", late1997,
         on(1997, 9, {2, 4, 16, 18, 30}) + on(1997, 10, {2, 14, 16})},
        {"monthly on the first Friday, 10 occurrences", "19970905T090000", "FREQ=MONTHLY;COUNT=10;BYDAY=1FR",
         utc(1999, 1, 1),
         on(1997, 9, {5}) + on(1997, 10, {3}) + on(1997, 11, {7}) + on(1997, 12, {5}) + on(1998, 1, {2}) +
             on(1998, 2, {6}) + on(1998, 3, {6}) + on(1998, 4, {3}) + on(1998, 5, {1}) + on(1998, 6, {5})},
        {"monthly on the first Friday until December 24, 1997", "19970905T090000",
         "FREQ=MONTHLY;UNTIL=19971224T000000Z;BYDAY=1FR", late1997,
         on(1997, 9, {5}) + on(1997, 10, {3}) + on(1997, 11, {7}) + on(1997, 12, {5})},
        {"every other month on the first and last Sunday", "19970907T090000",
         "FREQ=MONTHLY;INTERVAL=2;COUNT=10;BYDAY=1SU,-1SU", utc(1999, 1, 1),
         on(1997, 9, {7, 28}) + on(1997, 11, {2, 30}) + on(1998, 1, {4, 25}) + on(1998, 3, {1, 29}) +
             on(1998, 5, {3, 31})},
        {"monthly on the second-to-last Monday", "19970922T090000", "FREQ=MONTHLY;COUNT=6;BYDAY=-2MO",
         utc(1999, 1, 1),
         on(1997, 9, {22}) + on(1997, 10, {20}) + on(1997, 11, {17}) + on(1997, 12, {22}) + on(1998, 1, {19}) +
             on(1998, 2, {16})},
        {"monthly on the third-to-the-last day", "19970928T090000", "FREQ=MONTHLY;BYMONTHDAY=-3", utc(1998, 3, 1),
         on(1997, 9, {28}) + on(1997, 10, {29}) + on(1997, 11, {28}) + on(1997, 12, {29}) + on(1998, 1, {29}) +
             on(1998, 2, {26})},
        {"monthly on the 2nd and 15th", "19970902T090000", "FREQ=MONTHLY;COUNT=10;BYMONTHDAY=2,15", utc(1999, 1, 1),
         on(1997, 9, {2, 15}) + on(1997, 10, {2, 15}) + on(1997, 11, {2, 15}) + on(1997, 12, {2, 15}) +
             on(1998, 1, {2, 15})},
        {"monthly on the first and last day", "19970930T090000", "FREQ=MONTHLY;COUNT=10;BYMONTHDAY=1,-1",
         utc(1999, 1, 1),
         on(1997, 9, {30}) + on(1997, 10, {1, 31}) + on(1997, 11, {1, 30}) + on(1997, 12, {1, 31}) +
             on(1998, 1, {1, 31}) + on(1998, 2, {1})},
        {"every 18 months on the 10th thru 15th", "19970910T090000",
         "FREQ=MONTHLY;INTERVAL=18;COUNT=10;BYMONTHDAY=10,11,12,13,14,15", utc(2001, 1, 1),
         onRange(1997, 9, 10, 15) + onRange(1999, 3, 10, 13)},
        {"every Tuesday, every other month", "19970902T090000", "FREQ=MONTHLY;INTERVAL=2;BYDAY=TU", utc(1998, 4, 1),
         on(1997, 9, {2, 9, 16, 23, 30}) + on(1997, 11, {4, 11, 18, 25}) + on(1998, 1, {6, 13, 20, 27}) +
             on(1998, 3, {3, 10, 17, 24, 31})},
        {"yearly in June and July", "19970610T090000", "FREQ=YEARLY;COUNT=10;BYMONTH=6,7", utc(2003, 1, 1),
         on(1997, 6, {10}) + on(1997, 7, {10}) + on(1998, 6, {10}) + on(1998, 7, {10}) + on(1999, 6, {10}) +
             on(1999, 7, {10}) + on(2000, 6, {10}) + on(2000, 7, {10}) + on(2001, 6, {10}) + on(2001, 7, {10})},
        {"every other year on January, February and March", "19970310T090000",
         "FREQ=YEARLY;INTERVAL=2;COUNT=10;BYMONTH=1,2,3", utc(2005, 1, 1),
         on(1997, 3, {10}) + on(1999, 1, {10}) + on(1999, 2, {10}) + on(1999, 3, {10}) + on(2001, 1, {10}) +
             on(2001, 2, {10}) + on(2001, 3, {10}) + on(2003, 1, {10}) + on(2003, 2, {10}) + on(2003, 3, {10})},
        {"every third year on the 1st, 100th and 200th day", "19970101T090000",
         "FREQ=YEARLY;INTERVAL=3;COUNT=10;BYYEARDAY=1,100,200", utc(2008, 1, 1),
         on(1997, 1, {1}) + on(1997, 4, {10}) + on(1997, 7, {19}) + on(2000, 1, {1}) + on(2000, 4, {9}) +
             on(2000, 7, {18}) + on(2003, 1, {1}) + on(2003, 4, {10}) + on(2003, 7, {19}) + on(2006, 1, {1})},
        {"every 20th Monday of the year", "19970519T090000", "FREQ=YEARLY;BYDAY=20MO", utc(2000, 1, 1),
         on(1997, 5, {19}) + on(1998, 5, {18}) + on(1999, 5, {17})},
        {"Monday of week number 20", "19970512T090000", "FREQ=YEARLY;BYWEEKNO=20;BYDAY=MO", utc(2000, 1, 1),
         on(1997, 5, {12}) + on(1998, 5, {11}) + on(1999, 5, {17})},
        {"every Thursday in March", "19970313T090000", "FREQ=YEARLY;BYMONTH=3;BYDAY=TH", utc(2000, 1, 1),
         on(1997, 3, {13, 20, 27}) + on(1998, 3, {5, 12, 19, 26}) + on(1999, 3, {4, 11, 18, 25})},
        {"every Thursday, but only during June, July and August", "19970605T090000", "FREQ=YEARLY;BYDAY=TH;BYMONTH=6,7,8",
         utc(2000, 1, 1),
         on(1997, 6, {5, 12, 19, 26}) + on(1997, 7, {3, 10, 17, 24, 31}) + on(1997, 8, {7, 14, 21, 28}) +
             on(1998, 6, {4, 11, 18, 25}) + on(1998, 7, {2, 9, 16, 23, 30}) + on(1998, 8, {6, 13, 20, 27}) +
             on(1999, 6, {3, 10, 17, 24}) + on(1999, 7, {1, 8, 15, 22, 29}) + on(1999, 8, {5, 12, 19, 26})},
        {"every Friday the 13th", "19970902T090000", "FREQ=MONTHLY;BYDAY=FR;BYMONTHDAY=13", utc(2001, 1, 1),
         on(1998, 2, {13}) + on(1998, 3, {13}) + on(1998, 11, {13}) + on(1999, 8, {13}) + on(2000, 10, {13}),
         "EXDATE;TZID=America/New_York:19970902T090000\r\n"},
        {"the first Saturday that follows the first Sunday", "19970913T090000",
         "FREQ=MONTHLY;BYDAY=SA;BYMONTHDAY=7,8,9,10,11,12,13", utc(1998, 6, 30),
         on(1997, 9, {13}) + on(1997, 10, {11}) + on(1997, 11, {8}) + on(1997, 12, {13}) + on(1998, 1, {10}) +
             on(1998, 2, {7}) + on(1998, 3, {7}) + on(1998, 4, {11}) + on(1998, 5, {9}) + on(1998, 6, {13})},
        {"U.S. Presidential Election day", "19961105T090000",
         "FREQ=YEARLY;INTERVAL=4;BYMONTH=11;BYDAY=TU;BYMONTHDAY=2,3,4,5,6,7,8", utc(2005, 1, 1),
         on(1996, 11, {5}) + on(2000, 11, {7}) + on(2004, 11, {2})},
        {"the third of Tuesday, Wednesday or Thursday", "19970904T090000",
         "FREQ=MONTHLY;COUNT=3;BYDAY=TU,WE,TH;BYSETPOS=3", late1997,
         on(1997, 9, {4}) + on(1997, 10, {7}) + on(1997, 11, {6})},
        {"the second-to-last weekday", "19970929T090000", "FREQ=MONTHLY;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=-2",
         utc(1998, 4, 1),
         on(1997, 9, {29}) + on(1997, 10, {30}) + on(1997, 11, {27}) + on(1997, 12, {30}) + on(1998, 1, {29}) +
             on(1998, 2, {26}) + on(1998, 3, {30})},
        // The RFC lists 15:00 as well, which its own UNTIL (17:00Z, 13:00 EDT) excludes.
        {"every 3 hours from 9:00 AM to 5:00 PM", "19970902T090000", "FREQ=HOURLY;INTERVAL=3;UNTIL=19970902T170000Z",
         late1997, at(1997, 9, 2, {"09:00", "12:00"})},
        {"every 15 minutes for 6 occurrences", "19970902T090000", "FREQ=MINUTELY;INTERVAL=15;COUNT=6", late1997,
         at(1997, 9, 2, {"09:00", "09:15", "09:30", "09:45", "10:00", "10:15"})},
        {"every hour and a half for 4 occurrences", "19970902T090000", "FREQ=MINUTELY;INTERVAL=90;COUNT=4", late1997,
         at(1997, 9, 2, {"09:00", "10:30", "12:00", "13:30"})},
        {"every 20 minutes from 9:00 AM to 4:40 PM (daily)", "19970902T090000",
         "FREQ=DAILY;BYHOUR=9,10,11,12,13,14,15,16;BYMINUTE=0,20,40", utc(1997, 9, 4, 4), QStringList()},
        {"every 20 minutes from 9:00 AM to 4:40 PM (minutely)", "19970902T090000",
         "FREQ=MINUTELY;INTERVAL=20;BYHOUR=9,10,11,12,13,14,15,16", utc(1997, 9, 4, 4), QStringList()},
        {"WKST=MO", "19970805T090000", "FREQ=WEEKLY;INTERVAL=2;COUNT=4;BYDAY=TU,SU;WKST=MO", late1997,
         on(1997, 8, {5, 10, 19, 24})},
        {"WKST=SU", "19970805T090000", "FREQ=WEEKLY;INTERVAL=2;COUNT=4;BYDAY=TU,SU;WKST=SU", late1997,
         on(1997, 8, {5, 17, 19, 31})},
        {"an invalid date (February 30) is ignored", "20070115T090000", "FREQ=MONTHLY;BYMONTHDAY=15,30;COUNT=5",
         utc(2008, 1, 1), on(2007, 1, {15, 30}) + on(2007, 2, {15}) + on(2007, 3, {15, 30})},
    };
    // Every 20 minutes from 9:00 to 16:40 on the two days the window holds.
    QStringList twentyMinutes;
    for (const int day : {2, 3})
        for (int hour = 9; hour <= 16; ++hour)
            for (const int minute : {0, 20, 40})
                twentyMinutes << QStringLiteral("1997-09-%1 %2:%3")
                                     .arg(day, 2, 10, QLatin1Char('0'))
                                     .arg(hour, 2, 10, QLatin1Char('0'))
                                     .arg(minute, 2, 10, QLatin1Char('0'));
    for (Example example : examples) {
        if (example.expected.isEmpty()) example.expected = twentyMinutes;
        const QDateTime from = QDateTime(QDate::fromString(QString(example.dtstart).left(8), "yyyyMMdd"), QTime(0, 0),
                                         kNewYork);
        EXPECT_EQ(startsInNewYork(event(example.dtstart, example.rule, example.extra), from, example.to),
                  example.expected)
            << example.name;
    }
}

TEST_P(RfcExamples, FaultsOnceSeen) {
    SystemZone system(GetParam());
    const auto starts = [](const QString& text) {
        QStringList out;
        for (const auto& o : ics::occurrences(text, utc(2024, 1, 1), utc(2025, 1, 1))) out << QString::fromStdString(str(o.start));
        return out;
    };
    const auto one = [](const QString& lines) { return feed("BEGIN:VEVENT\r\nUID:r\r\n" + lines + "END:VEVENT\r\n"); };

    // A weekday stand-up: DAILY limited by BYDAY skips the weekend.
    EXPECT_EQ(starts(one("DTSTART:20240105T090000Z\r\nRRULE:FREQ=DAILY;BYDAY=MO,TU,WE,TH,FR;COUNT=3\r\n")),
              (QStringList{"2024-01-05T09:00:00Z", "2024-01-08T09:00:00Z", "2024-01-09T09:00:00Z"}));
    // A zone only the feed defines.
    EXPECT_EQ(starts(feed("BEGIN:VTIMEZONE\r\nTZID:Office Time\r\nBEGIN:STANDARD\r\nTZOFFSETFROM:+0200\r\n"
                          "TZOFFSETTO:+0200\r\nDTSTART:19700101T000000\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n"
                          "BEGIN:VEVENT\r\nUID:o\r\nDTSTART;TZID=Office Time:20240703T100000\r\nEND:VEVENT\r\n")),
              QStringList{"2024-07-03T08:00:00Z"});
    // Extra dates beside the start.
    EXPECT_EQ(starts(one("DTSTART:20240102T090000Z\r\nRDATE:20240110T090000Z,20240120T090000Z\r\n")),
              (QStringList{"2024-01-02T09:00:00Z", "2024-01-10T09:00:00Z", "2024-01-20T09:00:00Z"}));
}

INSTANTIATE_TEST_SUITE_P(SystemZones, RfcExamples, ::testing::Values("America/Sao_Paulo", "UTC"),
                         [](const auto& info) { return std::string(info.param[0] == 'U' ? "Utc" : "SaoPaulo"); });
