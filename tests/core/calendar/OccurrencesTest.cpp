#include "core/calendar/ICSParser.h"

#include "CalendarTestSupport.h"

#include <gtest/gtest.h>

using namespace velto;
using namespace velto::test;
namespace ics = velto::ICSParser;

namespace {

QString event(const QString& lines) { return "BEGIN:VEVENT\r\n" + lines + "END:VEVENT\r\n"; }

// "title@start-end" per occurrence, times as UTC "MM-dd HH:mm".
QStringList listing(const QString& text, const QDateTime& from, const QDateTime& to) {
    QStringList out;
    for (const auto& o : ics::occurrences(text, from, to))
        out << QStringLiteral("%1@%2-%3")
                   .arg(o.title, o.start.toUTC().toString("MM-dd HH:mm"), o.end.toUTC().toString("MM-dd HH:mm"));
    return out;
}

const QString weekly = "UID:w\r\nSUMMARY:Semanal\r\nDTSTART:20240101T100000Z\r\nDTEND:20240101T110000Z\r\n"
                       "RRULE:FREQ=WEEKLY;COUNT=4\r\n";

}  // namespace

TEST(Occurrences, ExceptionsOverridesAndCancellations) {
    SystemZone system("UTC");
    const QDateTime from = utc(2024, 1, 1);
    const QDateTime to = utc(2024, 2, 1);
    struct Case {
        const char* name;
        QString feed;
        QStringList expected;
    };
    const std::vector<Case> cases{
        {"EXDATE", feed(event(weekly + "EXDATE:20240108T100000Z\r\n")),
         {"Semanal@01-01 10:00-01-01 11:00", "Semanal@01-15 10:00-01-15 11:00", "Semanal@01-22 10:00-01-22 11:00"}},
        {"one EXDATE listing two instants and another line",
         feed(event(weekly + "EXDATE:20240108T100000Z,20240115T100000Z\r\nEXDATE;TZID=Europe/Berlin:20240122T110000\r\n")),
         {"Semanal@01-01 10:00-01-01 11:00"}},
        {"an override moves and renames one instance",
         feed(event(weekly) + event("UID:w\r\nRECURRENCE-ID:20240115T100000Z\r\nSUMMARY:Adiada\r\n"
                                    "DTSTART:20240115T120000Z\r\nDTEND:20240115T130000Z\r\n")),
         {"Semanal@01-01 10:00-01-01 11:00", "Semanal@01-08 10:00-01-08 11:00", "Adiada@01-15 12:00-01-15 13:00",
          "Semanal@01-22 10:00-01-22 11:00"}},
        {"an override cancelled in lower case removes its instance",
         feed(event(weekly) + event("UID:w\r\nRECURRENCE-ID:20240108T100000Z\r\nSTATUS:cancelled\r\n"
                                    "DTSTART:20240108T100000Z\r\n")),
         {"Semanal@01-01 10:00-01-01 11:00", "Semanal@01-15 10:00-01-15 11:00", "Semanal@01-22 10:00-01-22 11:00"}},
        {"a single event and its override are listed once",
         feed(event("UID:s\r\nSUMMARY:Original\r\nDTSTART:20240110T090000Z\r\n") +
              event("UID:s\r\nRECURRENCE-ID:20240110T090000Z\r\nSUMMARY:Nova\r\nDTSTART:20240110T093000Z\r\n"
                    "DURATION:PT1H\r\n")),
         {"Nova@01-10 09:30-01-10 10:30"}},
        {"an override of nothing stands alone inside the window",
         feed(event(weekly) + event("UID:w\r\nRECURRENCE-ID:20240103T100000Z\r\nSUMMARY:Extra\r\n"
                                    "DTSTART:20240103T100000Z\r\nDTEND:20240103T103000Z\r\n") +
              event("UID:w\r\nRECURRENCE-ID:20240104T100000Z\r\nSUMMARY:Fora\r\nDTSTART:20240304T100000Z\r\n")),
         {"Semanal@01-01 10:00-01-01 11:00", "Extra@01-03 10:00-01-03 10:30", "Semanal@01-08 10:00-01-08 11:00",
          "Semanal@01-15 10:00-01-15 11:00", "Semanal@01-22 10:00-01-22 11:00"}},
        {"an override of an excluded instant stands alone",
         feed(event(weekly + "EXDATE:20240108T100000Z\r\n") +
              event("UID:w\r\nRECURRENCE-ID:20240108T100000Z\r\nSUMMARY:Sozinha\r\nDTSTART:20240109T100000Z\r\n"
                    "DTEND:20240109T110000Z\r\n")),
         {"Semanal@01-01 10:00-01-01 11:00", "Sozinha@01-09 10:00-01-09 11:00", "Semanal@01-15 10:00-01-15 11:00",
          "Semanal@01-22 10:00-01-22 11:00"}},
        {"a cancelled series keeps its own overrides",
         feed(event(weekly + "STATUS:CANCELLED\r\n") +
              event("UID:w\r\nRECURRENCE-ID:20240108T100000Z\r\nSUMMARY:Mantida\r\nDTSTART:20240108T100000Z\r\n"
                    "DTEND:20240108T110000Z\r\n")),
         {"Mantida@01-08 10:00-01-08 11:00"}},
        {"an end before the start falls back to DURATION",
         feed(event("UID:d\r\nSUMMARY:D\r\nDTSTART:20240110T090000Z\r\nDTEND:20240110T080000Z\r\nDURATION:PT30M\r\n")),
         {"D@01-10 09:00-01-10 09:30"}},
        {"a time without end lasts nothing", feed(event("UID:z\r\nSUMMARY:Z\r\nDTSTART:20240110T090000Z\r\n")),
         {"Z@01-10 09:00-01-10 09:00"}},
        {"same starts keep feed order",
         feed(event("UID:b\r\nSUMMARY:B\r\nDTSTART:20240110T090000Z\r\n") +
              event("UID:a\r\nSUMMARY:A\r\nDTSTART:20240110T090000Z\r\n")),
         {"B@01-10 09:00-01-10 09:00", "A@01-10 09:00-01-10 09:00"}},
        {"an empty SUMMARY", feed(event("UID:e\r\nSUMMARY:\r\nDTSTART:20240110T090000Z\r\n")),
         {"Sem título@01-10 09:00-01-10 09:00"}},
        {"an unreadable RECURRENCE-ID makes a series of its own",
         feed(event("UID:r\r\nRECURRENCE-ID:ontem\r\nSUMMARY:R\r\nDTSTART:20240110T090000Z\r\n")),
         {"R@01-10 09:00-01-10 09:00"}},
    };
    for (const auto& c : cases) EXPECT_EQ(listing(c.feed, from, to), c.expected) << c.name;
}

TEST(Occurrences, WindowEdges) {
    SystemZone system("UTC");
    const QString text = feed(event("UID:n\r\nSUMMARY:Noite\r\nDTSTART:20240109T230000Z\r\nDTEND:20240110T010000Z\r\n"
                                    "RRULE:FREQ=DAILY\r\n") +
                              event("UID:z\r\nSUMMARY:Zero\r\nDTSTART:20240110T000000Z\r\n"));
    // The occurrence of the evening before still runs at the window's start; a zero-length one
    // exactly at the start is out.
    EXPECT_EQ(listing(text, utc(2024, 1, 10), utc(2024, 1, 10, 12)), (QStringList{"Noite@01-09 23:00-01-10 01:00"}));
    // Ending exactly at `from` or starting exactly at `to` is out.
    EXPECT_EQ(listing(text, utc(2024, 1, 10, 1), utc(2024, 1, 10, 23)), QStringList{});
}

TEST(Occurrences, AllDayEventsEndAtLocalMidnight) {
    // 31 March 2024 has 23 hours in Berlin: a one-day event still ends at midnight and is not
    // listed on 1 April.
    SystemZone system("Europe/Berlin");
    const QDateTime april1 = wall("Europe/Berlin", 2024, 4, 1);
    const QDateTime april2 = wall("Europe/Berlin", 2024, 4, 2);
    for (const QString& end : {QString("DTEND;VALUE=DATE:20240401\r\n"), QString("DURATION:P1D\r\n"), QString()}) {
        const QString text = feed(event("UID:p\r\nSUMMARY:Páscoa\r\nDTSTART;VALUE=DATE:20240331\r\n" + end));
        const auto all = ics::occurrences(text, wall("Europe/Berlin", 2024, 3, 31), april2);
        ASSERT_EQ(all.size(), 1) << end.toStdString();
        EXPECT_TRUE(all[0].isAllDay);
        EXPECT_EQ(str(all[0].end), str(april1)) << end.toStdString();
        EXPECT_TRUE(ics::occurrences(text, april1, april2).isEmpty()) << end.toStdString();
    }
    // A daily all-day series: every day from midnight to midnight, across the change.
    const QString daily = feed(event("UID:d\r\nSUMMARY:Dia\r\nDTSTART;VALUE=DATE:20240330\r\nRRULE:FREQ=DAILY;COUNT=3\r\n"));
    const auto days = ics::occurrences(daily, utc(2024, 3, 1), utc(2024, 5, 1));
    ASSERT_EQ(days.size(), 3);
    for (const auto& o : days) {
        EXPECT_EQ(o.start.toTimeZone(QTimeZone("Europe/Berlin")).time(), QTime(0, 0));
        EXPECT_EQ(o.end.toTimeZone(QTimeZone("Europe/Berlin")).time(), QTime(0, 0));
        EXPECT_EQ(o.start.toTimeZone(QTimeZone("Europe/Berlin")).date().daysTo(
                      o.end.toTimeZone(QTimeZone("Europe/Berlin")).date()), 1);
    }
    // Two days by DTEND; a date EXDATE removes the all-day instance of its day.
    const QString twoDays = feed(event("UID:t\r\nSUMMARY:T\r\nDTSTART;VALUE=DATE:20240330\r\nDTEND;VALUE=DATE:20240401\r\n"
                                       "RRULE:FREQ=WEEKLY;COUNT=2\r\nEXDATE;VALUE=DATE:20240406\r\n"));
    const auto two = ics::occurrences(twoDays, utc(2024, 3, 1), utc(2024, 5, 1));
    ASSERT_EQ(two.size(), 1);
    EXPECT_EQ(str(two[0].end), str(april1));
}

TEST(Occurrences, ADateExceptionLeavesTimedInstances) {
    SystemZone system("UTC");
    const QString text = feed(event("UID:t\r\nSUMMARY:T\r\nDTSTART:20240101T090000\r\nRRULE:FREQ=DAILY;COUNT=3\r\n"
                                    "EXDATE;VALUE=DATE:20240102\r\n"));
    EXPECT_EQ(ics::occurrences(text, utc(2024, 1, 1), utc(2024, 2, 1)).size(), 3);
}

TEST(Occurrences, AUtcStartKeepsItsUtcTimeAcrossTheFeedsDaylightSaving) {
    // New York moves its clocks on 10 March; the 14:00Z meeting stays at 14:00Z.
    const QString text = feed(event("UID:u\r\nSUMMARY:U\r\nDTSTART:20240304T140000Z\r\nDURATION:PT1H\r\n"
                                     "RRULE:FREQ=WEEKLY;COUNT=3\r\n"),
                              "X-WR-TIMEZONE:America/New_York\r\n");
    EXPECT_EQ(listing(text, utc(2024, 3, 1), utc(2024, 4, 1)),
              (QStringList{"U@03-04 14:00-03-04 15:00", "U@03-11 14:00-03-11 15:00", "U@03-18 14:00-03-18 15:00"}));
    // A floating start follows the feed's zone instead.
    const QString floating = feed(event("UID:f\r\nSUMMARY:F\r\nDTSTART:20240304T090000\r\nRRULE:FREQ=WEEKLY;COUNT=2\r\n"),
                                  "X-WR-TIMEZONE:America/New_York\r\n");
    EXPECT_EQ(listing(floating, utc(2024, 3, 1), utc(2024, 4, 1)),
              (QStringList{"F@03-04 14:00-03-04 14:00", "F@03-11 13:00-03-11 13:00"}));
}

TEST(Occurrences, FieldsAndAFeedReadOnce) {
    SystemZone system("UTC");
    const QString text = feed(event("UID:m\r\nSUMMARY:Reunião\\, geral\r\nLOCATION:Sala 1\r\nDESCRIPTION:Linha\\nDois\r\n"
                                     "URL:\r\nDTSTART:20240105T090000Z\r\nDTEND:20240105T100000Z\r\n"
                                     "RRULE:FREQ=DAILY;COUNT=40\r\n"),
                              "X-WR-CALNAME:Equipe\r\n");
    const auto one = ics::occurrences(text, utc(2024, 1, 1), utc(2024, 1, 6));
    ASSERT_EQ(one.size(), 1);
    const ICSOccurrence expected{"m", "Reunião, geral", utc(2024, 1, 5, 9), utc(2024, 1, 5, 10), false,
                                 QString("Sala 1"), QString("Linha\nDois"), QString(""), QString("Equipe")};
    EXPECT_EQ(one[0], expected);

    const ics::Feed parsed = ics::parse(text);
    for (const auto& [from, to] : {std::pair{utc(2024, 1, 1), utc(2024, 1, 10)}, std::pair{utc(2024, 1, 20), utc(2024, 3, 1)},
                                   std::pair{utc(2023, 1, 1), utc(2023, 2, 1)}})
        EXPECT_EQ(ics::occurrences(parsed, from, to), ics::occurrences(text, from, to));
}

TEST(Occurrences, ExtraDatesJoinTheSeries) {
    SystemZone system("America/Sao_Paulo");
    const QDateTime from = utc(2024, 1, 1);
    const QDateTime to = utc(2024, 3, 1);
    struct Case {
        const char* name;
        QString feed;
        QStringList expected;
    };
    const QString weekly4 = "UID:w\r\nSUMMARY:S\r\nDTSTART:20240101T100000Z\r\nDURATION:PT1H\r\n"
                            "RRULE:FREQ=WEEKLY;COUNT=4\r\n";
    const std::vector<Case> cases{
        {"a date-time in a zone, beside a lone start",
         feed(event("UID:z\r\nSUMMARY:Z\r\nDTSTART;TZID=Europe/Berlin:20240102T100000\r\n"
                    "RDATE;TZID=Europe/Berlin:20240205T100000\r\n")),
         {"Z@01-02 09:00-01-02 09:00", "Z@02-05 09:00-02-05 09:00"}},
        {"dates of an all-day event",
         feed(event("UID:d\r\nSUMMARY:D\r\nDTSTART;VALUE=DATE:20240102\r\nRDATE;VALUE=DATE:20240105,20240110\r\n")),
         {"D@01-02 03:00-01-03 03:00", "D@01-05 03:00-01-06 03:00", "D@01-10 03:00-01-11 03:00"}},
        {"periods count by their start and keep the event's length",
         feed(event("UID:p\r\nSUMMARY:P\r\nDTSTART:20240103T100000Z\r\nDTEND:20240103T103000Z\r\n"
                    "RDATE;VALUE=PERIOD:20240110T120000Z/20240110T140000Z,20240111T120000Z/PT1H\r\n")),
         {"P@01-03 10:00-01-03 10:30", "P@01-10 12:00-01-10 12:30", "P@01-11 12:00-01-11 12:30"}},
        {"with a rule, in order, the same instant once and no COUNT of their own",
         feed(event(weekly4 + "RDATE:20240108T100000Z\r\nRDATE:20240103T080000Z,20240215T100000Z\r\n")),
         {"S@01-01 10:00-01-01 11:00", "S@01-03 08:00-01-03 09:00", "S@01-08 10:00-01-08 11:00",
          "S@01-15 10:00-01-15 11:00", "S@01-22 10:00-01-22 11:00", "S@02-15 10:00-02-15 11:00"}},
        {"EXDATE removes one and RECURRENCE-ID moves another",
         feed(event(weekly4 + "RDATE:20240103T080000Z,20240104T080000Z\r\nEXDATE:20240103T080000Z\r\n") +
              event("UID:w\r\nRECURRENCE-ID:20240104T080000Z\r\nSUMMARY:Movida\r\nDTSTART:20240105T080000Z\r\n"
                    "DURATION:PT2H\r\n")),
         {"S@01-01 10:00-01-01 11:00", "Movida@01-05 08:00-01-05 10:00", "S@01-08 10:00-01-08 11:00",
          "S@01-15 10:00-01-15 11:00", "S@01-22 10:00-01-22 11:00"}},
        {"unreadable pieces are left out",
         feed(event("UID:u\r\nSUMMARY:U\r\nDTSTART:20240103T100000Z\r\nRDATE:amanhã,,20240104T100000Z/,/PT1H\r\n")),
         {"U@01-03 10:00-01-03 10:00", "U@01-04 10:00-01-04 10:00"}},
    };
    for (const auto& c : cases) EXPECT_EQ(listing(c.feed, from, to), c.expected) << c.name;
}

TEST(Occurrences, EventsWithoutUidKeepAStableOne) {
    SystemZone system("UTC");
    const auto single = [](const QString& stamp, const QString& summary) {
        return feed(event("DTSTAMP:" + stamp + "\r\nSUMMARY:" + summary +
                          "\r\nDTSTART:20240110T090000Z\r\nDTEND:20240110T100000Z\r\n"));
    };
    const auto first = ics::occurrences(single("20240101T000000Z", "Aula"), utc(2024, 1, 1), utc(2024, 2, 1));
    ASSERT_EQ(first.size(), 1);
    EXPECT_FALSE(first[0].uid.isEmpty());
    EXPECT_EQ(first[0].title, "Aula");
    // The next download stamps the event anew: the same event, the same UID.
    const auto again = ics::occurrences(single("20240105T120000Z", "Aula"), utc(2024, 1, 1), utc(2024, 2, 1));
    ASSERT_EQ(again.size(), 1);
    EXPECT_EQ(again[0].uid, first[0].uid);
    const auto other = ics::occurrences(single("20240101T000000Z", "Prova"), utc(2024, 1, 1), utc(2024, 2, 1));
    ASSERT_EQ(other.size(), 1);
    EXPECT_NE(other[0].uid, first[0].uid);

    // A moved instance without UID belongs to no series: it stands alone, and the series keeps
    // the instance it names.
    const QString series = feed(event("SUMMARY:Semanal\r\nDTSTART:20240101T100000Z\r\nRRULE:FREQ=WEEKLY;COUNT=3\r\n") +
                                event("SUMMARY:Movida\r\nRECURRENCE-ID:20240108T100000Z\r\nDTSTART:20240109T100000Z\r\n"));
    EXPECT_EQ(listing(series, utc(2024, 1, 1), utc(2024, 2, 1)),
              (QStringList{"Semanal@01-01 10:00-01-01 10:00", "Semanal@01-08 10:00-01-08 10:00",
                           "Movida@01-09 10:00-01-09 10:00", "Semanal@01-15 10:00-01-15 10:00"}));
    const auto listed = ics::occurrences(series, utc(2024, 1, 1), utc(2024, 2, 1));
    ASSERT_EQ(listed.size(), 4);
    EXPECT_EQ(listed[0].uid, listed[1].uid);
    EXPECT_NE(listed[2].uid, listed[1].uid);
}

TEST(Occurrences, AllDayRulesIgnoreTimesAndOtherCalendarsGiveTheStart) {
    SystemZone system("UTC");
    // A date has no time: BYHOUR cannot make it several.
    EXPECT_EQ(listing(feed(event("UID:d\r\nSUMMARY:D\r\nDTSTART;VALUE=DATE:20240110\r\n"
                                 "RRULE:FREQ=DAILY;BYHOUR=9,10;BYMINUTE=30;COUNT=2\r\n")),
                      utc(2024, 1, 1), utc(2024, 2, 1)),
              (QStringList{"D@01-10 00:00-01-11 00:00", "D@01-11 00:00-01-12 00:00"}));
    // A rule in the Hebrew calendar would give wrong Gregorian dates: only the start is listed.
    EXPECT_EQ(listing(feed(event("UID:h\r\nSUMMARY:H\r\nDTSTART:20240110T090000Z\r\n"
                                 "RRULE:RSCALE=HEBREW;FREQ=YEARLY;BYMONTH=5L;COUNT=3\r\n")),
                      utc(2024, 1, 1), utc(2030, 1, 1)),
              QStringList{"H@01-10 09:00-01-10 09:00"});
    EXPECT_EQ(listing(feed(event("UID:g\r\nSUMMARY:G\r\nDTSTART:20240110T090000Z\r\n"
                                 "RRULE:RSCALE=gregorian;FREQ=YEARLY;COUNT=2\r\n")),
                      utc(2024, 1, 1), utc(2030, 1, 1)),
              (QStringList{"G@01-10 09:00-01-10 09:00", "G@01-10 09:00-01-10 09:00"}));
}

// A calendar store names instances as its own client library does: the RECURRENCE-ID of a moved
// one, the start of one of a series in the form of the series' DTSTART, nothing for a single
// event; it keeps cancelled events, untitled ones without a stand-in, and moments at the start.
TEST(Occurrences, StoreInstancesCarryTheRecurrenceIdInTheFormOfTheirStart) {
    SystemZone system("America/Sao_Paulo");
    const QDateTime from = utc(2026, 12, 14);
    const QDateTime to = utc(2026, 12, 17);
    ics::Listing store;
    store.keepCancelled = true;
    store.momentsAtStart = true;
    struct Case {
        const char* name;
        QString feed;
        ics::Listing listing;
        QStringList expected;  // "uid|recurrence id|start|titled"
    };
    const std::vector<Case> cases{
        {"a UTC series", feed(event("UID:u\r\nSUMMARY:U\r\nDTSTART:20261214T100000Z\r\nRRULE:FREQ=DAILY;COUNT=2\r\n")),
         store, {"u|20261214T100000Z|2026-12-14T10:00:00Z|1", "u|20261215T100000Z|2026-12-15T10:00:00Z|1"}},
        {"a zoned series names the wall time",
         feed(event("UID:z\r\nSUMMARY:Z\r\nDTSTART;TZID=America/New_York:20261214T090000\r\nRRULE:FREQ=DAILY;COUNT=2\r\n")),
         store, {"z|20261214T090000|2026-12-14T14:00:00Z|1", "z|20261215T090000|2026-12-15T14:00:00Z|1"}},
        {"an all-day series names the day",
         feed(event("UID:a\r\nSUMMARY:A\r\nDTSTART;VALUE=DATE:20261214\r\nRRULE:FREQ=DAILY;COUNT=2\r\n")), store,
         {"a|20261214|2026-12-14T03:00:00Z|1", "a|20261215|2026-12-15T03:00:00Z|1"}},
        {"a series of extra dates only is a series",
         feed(event("UID:r\r\nSUMMARY:R\r\nDTSTART:20261214T100000Z\r\nRDATE:20261215T100000Z\r\n")), store,
         {"r|20261214T100000Z|2026-12-14T10:00:00Z|1", "r|20261215T100000Z|2026-12-15T10:00:00Z|1"}},
        {"a moved instance keeps the recurrence id it was written with",
         feed(event("UID:m\r\nSUMMARY:M\r\nDTSTART:20261214T100000Z\r\nRRULE:FREQ=DAILY;COUNT=2\r\n") +
              event("UID:m\r\nRECURRENCE-ID:20261215T100000Z\r\nSUMMARY:Moved\r\nDTSTART:20261216T120000Z\r\n")),
         store, {"m|20261214T100000Z|2026-12-14T10:00:00Z|1", "m|20261215T100000Z|2026-12-16T12:00:00Z|1"}},
        {"a single untitled moment at the window's start",
         feed(event("UID:s\r\nDTSTART:20261214T000000Z\r\n")), store, {"s||2026-12-14T00:00:00Z|0"}},
        {"feeds leave that moment out", feed(event("UID:s\r\nDTSTART:20261214T000000Z\r\n")), ics::Listing{}, {}},
        {"a cancelled event stays for a store",
         feed(event("UID:c\r\nSUMMARY:C\r\nSTATUS:CANCELLED\r\nDTSTART:20261214T100000Z\r\n")), store,
         {"c||2026-12-14T10:00:00Z|1"}},
        {"and goes for feeds", feed(event("UID:c\r\nSUMMARY:C\r\nSTATUS:CANCELLED\r\nDTSTART:20261214T100000Z\r\n")),
         ics::Listing{}, {}},
    };
    for (const Case& c : cases) {
        QStringList got;
        for (const ics::Instance& i : ics::instances(ics::parse(c.feed), from, to, c.listing))
            got << QStringLiteral("%1|%2|%3|%4")
                       .arg(i.occurrence.uid, i.recurrenceID, i.occurrence.start.toUTC().toString(Qt::ISODate))
                       .arg(int(i.titled));
        EXPECT_EQ(got.join(" ").toStdString(), c.expected.join(" ").toStdString()) << c.name;
    }
}
