#include "core/calendar/ICSParser.h"

#include "CalendarTestSupport.h"

#include <gtest/gtest.h>

using namespace velto;
using namespace velto::test;
namespace ics = velto::ICSParser;

namespace {

// A zone with Central European daylight saving, under any name.
QString europeanBlock(const QString& tzid, const QString& standard = "+0100", const QString& daylight = "+0200") {
    return "BEGIN:VTIMEZONE\r\nTZID:" + tzid +
           "\r\nBEGIN:STANDARD\r\nDTSTART:16011028T030000\r\nRRULE:FREQ=YEARLY;BYDAY=-1SU;BYMONTH=10\r\n"
           "TZOFFSETFROM:" + daylight + "\r\nTZOFFSETTO:" + standard +
           "\r\nEND:STANDARD\r\nBEGIN:DAYLIGHT\r\nDTSTART:16010325T020000\r\n"
           "RRULE:FREQ=YEARLY;BYDAY=-1SU;BYMONTH=3\r\nTZOFFSETFROM:" + standard + "\r\nTZOFFSETTO:" + daylight +
           "\r\nEND:DAYLIGHT\r\nEND:VTIMEZONE\r\n";
}

QString timedEvent(const QString& uid, const QString& tzid, const QString& wall, const QString& more = {}) {
    return "BEGIN:VEVENT\r\nUID:" + uid + "\r\nDTSTART;TZID=" + tzid + ":" + wall + "\r\n" + more + "END:VEVENT\r\n";
}

QStringList starts(const QString& text, const QDateTime& from = utc(2000, 1, 1), const QDateTime& to = utc(2030, 1, 1)) {
    QStringList out;
    for (const auto& o : ics::occurrences(text, from, to)) out << QString::fromStdString(str(o.start));
    return out;
}

}  // namespace

TEST(FeedZones, ABlockGivesTheOffsetOnEveryDate) {
    SystemZone system("America/Sao_Paulo");
    struct Case {
        const char* name;
        QString feed;
        QStringList expected;
    };
    // Exchange's display name alone reads as a fixed +01:00; its block has summer time.
    const QString exchange = "GMT +0100 (Standard) / GMT +0200 (Daylight)";
    // Brazil's old summer time: from the first Sunday of November to the third Sunday of February.
    const QString brasilia = "BEGIN:VTIMEZONE\r\nTZID:(UTC-03:00) Brasília\r\nBEGIN:STANDARD\r\n"
                             "DTSTART:16010101T000000\r\nRRULE:FREQ=YEARLY;BYDAY=3SU;BYMONTH=2\r\n"
                             "TZOFFSETFROM:-0200\r\nTZOFFSETTO:-0300\r\nEND:STANDARD\r\nBEGIN:DAYLIGHT\r\n"
                             "DTSTART:16010101T000000\r\nRRULE:FREQ=YEARLY;BYDAY=1SU;BYMONTH=11\r\n"
                             "TZOFFSETFROM:-0300\r\nTZOFFSETTO:-0200\r\nEND:DAYLIGHT\r\nEND:VTIMEZONE\r\n";
    // The United States moved their changes in 2007: two daylight observances, the older ended by UNTIL.
    const QString eastern =
        "BEGIN:VTIMEZONE\r\nTZID:Leste\r\n"
        "BEGIN:DAYLIGHT\r\nDTSTART:19870405T020000\r\nRRULE:FREQ=YEARLY;BYMONTH=4;BYDAY=1SU;UNTIL=20060402T070000Z\r\n"
        "TZOFFSETFROM:-0500\r\nTZOFFSETTO:-0400\r\nEND:DAYLIGHT\r\n"
        "BEGIN:DAYLIGHT\r\nDTSTART:20070311T020000\r\nRRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=2SU\r\n"
        "TZOFFSETFROM:-0500\r\nTZOFFSETTO:-0400\r\nEND:DAYLIGHT\r\n"
        "BEGIN:STANDARD\r\nDTSTART:19671029T020000\r\nRRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU;UNTIL=20061029T060000Z\r\n"
        "TZOFFSETFROM:-0400\r\nTZOFFSETTO:-0500\r\nEND:STANDARD\r\n"
        "BEGIN:STANDARD\r\nDTSTART:20071104T020000\r\nRRULE:FREQ=YEARLY;BYMONTH=11;BYDAY=1SU\r\n"
        "TZOFFSETFROM:-0400\r\nTZOFFSETTO:-0500\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n";
    // Changes listed one by one (RDATE), no rule.
    const QString listed = "BEGIN:VTIMEZONE\r\nTZID:Ilha\r\nBEGIN:STANDARD\r\nDTSTART:20200101T000000\r\n"
                           "TZOFFSETFROM:+0300\r\nTZOFFSETTO:+0300\r\nEND:STANDARD\r\nBEGIN:DAYLIGHT\r\n"
                           "DTSTART:20240401T020000\r\nRDATE:20250401T020000,20260401T020000\r\nTZOFFSETFROM:+0300\r\n"
                           "TZOFFSETTO:+0400\r\nEND:DAYLIGHT\r\nBEGIN:STANDARD\r\nDTSTART:20241001T030000\r\n"
                           "RDATE;VALUE=DATE-TIME:20251001T030000\r\nTZOFFSETFROM:+0400\r\nTZOFFSETTO:+0300\r\n"
                           "END:STANDARD\r\nEND:VTIMEZONE\r\n";
    const std::vector<Case> cases{
        {"Exchange's display name, winter and summer",
         feed(europeanBlock(exchange) + timedEvent("w", exchange, "20240110T100000") +
              timedEvent("s", exchange, "20240710T100000")),
         {"2024-01-10T09:00:00Z", "2024-07-10T08:00:00Z"}},
        {"a block after the events that use it",
         feed(timedEvent("s", "Escritório", "20240710T100000") + europeanBlock("Escritório")),
         {"2024-07-10T08:00:00Z"}},
        {"a city the zone database names differently, in the old summer time",
         feed(brasilia + timedEvent("v", "\"(UTC-03:00) Brasília\"", "20181210T100000") +
              timedEvent("i", "\"(UTC-03:00) Brasília\"", "20180710T100000")),
         {"2018-07-10T13:00:00Z", "2018-12-10T12:00:00Z"}},
        {"rules that changed in 2007",
         feed(eastern + timedEvent("a", "Leste", "20060320T100000") + timedEvent("b", "Leste", "20070320T100000") +
              timedEvent("c", "Leste", "20061101T100000") + timedEvent("d", "Leste", "20071101T100000")),
         {"2006-03-20T15:00:00Z", "2006-11-01T15:00:00Z", "2007-03-20T14:00:00Z", "2007-11-01T14:00:00Z"}},
        {"changes listed by RDATE",
         feed(listed + timedEvent("a", "Ilha", "20240301T100000") + timedEvent("b", "Ilha", "20240601T100000") +
              timedEvent("c", "Ilha", "20241101T100000") + timedEvent("d", "Ilha", "20250601T100000")),
         {"2024-03-01T07:00:00Z", "2024-06-01T06:00:00Z", "2024-11-01T07:00:00Z", "2025-06-01T06:00:00Z"}},
        // Names the system knows keep their zone, whatever a block says.
        {"a Windows name beats its block",
         feed(europeanBlock("W. Europe Standard Time", "+0500", "+0600") +
              timedEvent("w", "W. Europe Standard Time", "20240710T100000")),
         {"2024-07-10T08:00:00Z"}},
        {"an identifier beats its block",
         feed(europeanBlock("America/New_York") + timedEvent("n", "America/New_York", "20240710T100000")),
         {"2024-07-10T14:00:00Z"}},
        // Without a block, what the name suggests, else the feed's zone.
        {"no block: the offset in the name",
         feed(timedEvent("g", exchange, "20240710T100000")), {"2024-07-10T09:00:00Z"}},
        {"no block, no known name: the feed's zone",
         feed(timedEvent("x", "Sala 3", "20240710T100000"), "X-WR-TIMEZONE:Asia/Tokyo\r\n"), {"2024-07-10T01:00:00Z"}},
        // A block without a usable observance is no zone.
        {"an observance without TZOFFSETTO or start",
         feed("BEGIN:VTIMEZONE\r\nTZID:Vazio\r\nBEGIN:STANDARD\r\nDTSTART:19700101T000000\r\nTZOFFSETFROM:+0500\r\n"
              "END:STANDARD\r\nBEGIN:DAYLIGHT\r\nTZOFFSETTO:+0600\r\nEND:DAYLIGHT\r\nBEGIN:STANDARD\r\n"
              "DTSTART:19700101T000000\r\nTZOFFSETTO:+2500\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n" +
              timedEvent("v", "Vazio", "20240710T100000")),
         {"2024-07-10T13:00:00Z"}},
        // Before its first onset a zone has the offset that onset changes from.
        {"before the first onset", feed(listed + timedEvent("a", "Ilha", "20190301T100000")), {"2019-03-01T07:00:00Z"}},
    };
    for (const Case& c : cases) EXPECT_EQ(starts(c.feed), c.expected) << c.name;
}

TEST(FeedZones, ASeriesKeepsItsWallTimeAcrossTheBlocksChanges) {
    SystemZone system("UTC");
    const QString text = feed(europeanBlock("Escritório") +
                              timedEvent("w", "Escritório", "20240104T093000", "RRULE:FREQ=WEEKLY;COUNT=52\r\n"));
    const auto listed = ics::occurrences(text, utc(2024, 1, 1), utc(2025, 1, 1));
    ASSERT_EQ(listed.size(), 52);
    // The same instants as Berlin's, which has the same rules.
    const QTimeZone berlin("Europe/Berlin");
    for (const auto& o : listed) EXPECT_EQ(o.start.toTimeZone(berlin).time(), QTime(9, 30)) << str(o.start);
    // And the change happens on the last Sunday of March at 01:00Z, 02:00 wall time.
    EXPECT_EQ(starts(feed(europeanBlock("Escritório") + timedEvent("a", "Escritório", "20240331T015900") +
                          timedEvent("b", "Escritório", "20240331T030000") +
                          timedEvent("c", "Escritório", "20241027T025900") +
                          timedEvent("d", "Escritório", "20241027T030000"))),
              (QStringList{"2024-03-31T00:59:00Z", "2024-03-31T01:00:00Z", "2024-10-27T00:59:00Z",
                           "2024-10-27T02:00:00Z"}));
}

TEST(FeedZones, BrokenBlocksAreReadAsFarAsTheyGo) {
    SystemZone system("UTC");
    // A block that names itself in its own dates, one left open, a nested block and a rule
    // that changes the offset every second: each still reads, and nothing is listed twice.
    const QString text = feed(
        "BEGIN:VTIMEZONE\r\nTZID:Eu\r\nBEGIN:STANDARD\r\nDTSTART;TZID=Eu:20000101T000000\r\nTZOFFSETFROM:+0100\r\n"
        "TZOFFSETTO:+0100\r\nRDATE;TZID=Eu:20100101T000000\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n"
        "BEGIN:VTIMEZONE\r\nTZID:Aberto\r\nBEGIN:STANDARD\r\nDTSTART:20000101T000000\r\nTZOFFSETFROM:+0200\r\n"
        "TZOFFSETTO:+0200\r\nEND:VTIMEZONE\r\n"
        "BEGIN:VTIMEZONE\r\nTZID:Segundos\r\nBEGIN:X-OUTRO\r\nTZOFFSETTO:+0900\r\nEND:X-OUTRO\r\nBEGIN:DAYLIGHT\r\n"
        "DTSTART:20000101T000000\r\nRRULE:FREQ=SECONDLY\r\nTZOFFSETFROM:+0300\r\nTZOFFSETTO:+0400\r\n"
        "END:DAYLIGHT\r\nBEGIN:STANDARD\r\nDTSTART:20000101T000001\r\nRRULE:FREQ=SECONDLY;INTERVAL=2\r\n"
        "TZOFFSETFROM:+0400\r\nTZOFFSETTO:+0300\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n" +
        timedEvent("a", "Eu", "20240710T100000") + timedEvent("b", "Aberto", "20240710T100000") +
        timedEvent("c", "Segundos", "20240710T100000"));
    const QStringList got = starts(text);
    ASSERT_EQ(got.size(), 3);
    EXPECT_EQ(got[1], "2024-07-10T08:00:00Z");
    EXPECT_EQ(got[2], "2024-07-10T09:00:00Z");
    // "Segundos" changes its offset all the time: any of its two offsets will do.
    EXPECT_TRUE(got[0] == "2024-07-10T06:00:00Z" || got[0] == "2024-07-10T07:00:00Z") << got[0].toStdString();
}

TEST(FeedZones, ABlockMadeToStallTheReaderCostsBoundedWork) {
    SystemZone system("UTC");
    // A thousand observances whose rules never select a second: each costs its step budget once
    // per year asked, and the zone still reads from their onsets.
    QString block = "BEGIN:VTIMEZONE\r\nTZID:Pesada\r\n";
    for (int i = 0; i < 1200; ++i)
        block += QStringLiteral("BEGIN:STANDARD\r\nDTSTART:%1\r\nRRULE:FREQ=SECONDLY;BYMONTH=2;BYMONTHDAY=30;COUNT=9\r\n"
                                "TZOFFSETFROM:+0400\r\nTZOFFSETTO:+0500\r\nEND:STANDARD\r\n")
                     .arg(QDate(1601, 1, 1).addDays(i).toString("yyyyMMdd'T'000000"));
    block += "END:VTIMEZONE\r\n";
    QString events;
    for (int year = 2020; year < 2030; ++year)
        events += timedEvent(QString::number(year), "Pesada", QStringLiteral("%1").arg(year) + "0710T100000");
    const QStringList got = starts(feed(block + events));
    ASSERT_EQ(got.size(), 10);
    for (const QString& s : got) EXPECT_TRUE(s.endsWith("-07-10T05:00:00Z")) << s.toStdString();
}
