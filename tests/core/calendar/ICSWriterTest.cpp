#include "core/calendar/ICSParser.h"
#include "core/calendar/ICSWriter.h"

#include "CalendarTestSupport.h"

#include <gtest/gtest.h>

using namespace velto;
using namespace velto::test;
namespace reader = velto::ICSParser;

namespace {

QString crlf(QString text) { return text.replace(QLatin1String("\n"), QLatin1String("\r\n")); }

// The one occurrence the reader finds in an event.
std::optional<ICSOccurrence> readBack(const QString& vevent) {
    const auto found = reader::occurrences(feed(vevent), utc(1990, 1, 1), utc(2100, 1, 1));
    if (found.size() != 1) return std::nullopt;
    return found.front();
}

// Every physical line ends in CR LF, holds at most 75 octets and only whole UTF-8 characters.
void expectFoldedLines(const QString& text) {
    QByteArray utf8 = text.toUtf8();
    ASSERT_TRUE(utf8.endsWith("\r\n"));
    utf8.chop(1);
    for (QByteArray line : utf8.split('\n')) {
        ASSERT_TRUE(line.endsWith('\r')) << line.toStdString();
        line.chop(1);
        EXPECT_FALSE(line.contains('\r')) << line.toStdString();
        EXPECT_LE(line.size(), 75) << line.toStdString();
        EXPECT_EQ(QString::fromUtf8(line).toUtf8(), line) << "a character split in " << line.toStdString();
    }
}

// The octets of each physical line of the SUMMARY.
std::vector<qsizetype> summaryLineSizes(const QString& text) {
    std::vector<qsizetype> sizes;
    for (const QByteArray& line : text.toUtf8().split('\n')) {
        const QByteArray bare = line.endsWith('\r') ? line.chopped(1) : line;
        if (bare.startsWith("SUMMARY") || (!sizes.empty() && bare.startsWith(' '))) sizes.push_back(bare.size());
        else if (!sizes.empty()) break;
    }
    return sizes;
}

QString repeated(const QString& piece, int times) {
    QString out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

// 200 characters of one, two, three and four octets (the last a surrogate pair in QString).
QString longNonAsciiTitle() {
    const QStringList pieces{"a", "ç", "ã", "語", "😀", "é", "✓", " "};
    QString out;
    for (int i = 0; i < 200; ++i) out += pieces[i % pieces.size()];
    return out;
}

const QDateTime stamp = utc(2024, 1, 1, 8, 0, 0);

}  // namespace

TEST(ICSWriter, NewEventsReadBackThroughTheReader) {
    SystemZone system("America/Sao_Paulo");
    const QStringList titles{"Reunião de equipe", "a,b;c\\d\ne, fim;", longNonAsciiTitle(), ""};
    for (const QString& title : titles) {
        SCOPED_TRACE(title.toStdString());
        const QDateTime start = utc(2024, 3, 10, 13, 30);
        const QDateTime end = utc(2024, 3, 10, 15, 0, 30);
        const QString timed = ics::newEvent("uid-1@velto", title, start, end, stamp);
        expectFoldedLines(timed);
        EXPECT_TRUE(timed.startsWith("BEGIN:VEVENT\r\n"));
        EXPECT_TRUE(timed.endsWith("END:VEVENT\r\n"));
        EXPECT_TRUE(timed.contains("\r\nDTSTART:20240310T133000Z\r\n"));
        EXPECT_TRUE(timed.contains("\r\nDTEND:20240310T150030Z\r\n"));
        EXPECT_TRUE(timed.contains("\r\nDTSTAMP:20240101T080000Z\r\n"));
        const auto t = readBack(timed);
        ASSERT_TRUE(t);
        EXPECT_EQ(t->uid, "uid-1@velto");
        // The reader names an event without a title; an empty one is written empty.
        EXPECT_EQ(t->title, title.isEmpty() ? QString("Sem título") : title);
        EXPECT_EQ(t->start, start);
        EXPECT_EQ(t->end, end);
        EXPECT_FALSE(t->isAllDay);

        // An all-day event is written by changing one: its start stays a date.
        const QString allDay = *ics::changedEvent("BEGIN:VEVENT\r\nUID:uid-2@velto\r\nDTSTART;VALUE=DATE:20240101\r\n"
                                                  "END:VEVENT\r\n",
                                                  title, start, end, std::pair{QDate(2024, 3, 10), QDate(2024, 3, 12)},
                                                  QTimeZone());
        expectFoldedLines(allDay);
        EXPECT_TRUE(allDay.contains("\r\nDTSTART;VALUE=DATE:20240310\r\n"));
        EXPECT_TRUE(allDay.contains("\r\nDTEND;VALUE=DATE:20240312\r\n"));
        const auto a = readBack(allDay);
        ASSERT_TRUE(a);
        EXPECT_EQ(a->uid, "uid-2@velto");
        EXPECT_EQ(a->title, title.isEmpty() ? QString("Sem título") : title);
        EXPECT_EQ(a->start, QDate(2024, 3, 10).startOfDay().toUTC());
        EXPECT_EQ(a->end, QDate(2024, 3, 12).startOfDay().toUTC());
        EXPECT_TRUE(a->isAllDay);
    }
}

TEST(ICSWriter, TextIsEscapedAndFoldedAtOctetsNotCharacters) {
    struct Case {
        const char* name;
        QString title;
        QString summaryLine;  // unfolded, as written
        std::vector<qsizetype> lineSizes;
    };
    const std::vector<Case> cases{
        {"escapes", "a,b;c\\d\ne\r\nf\rg", "SUMMARY:a\\,b\\;c\\\\d\\ne\\nf\\ng", {27}},
        {"control characters left out, tab kept", QString("a\tb") + QChar(0x07) + "c" + QChar(0x7f), "SUMMARY:a\tbc",
         {12}},
        {"exactly 75 octets", repeated("a", 67), "SUMMARY:" + repeated("a", 67), {75}},
        {"76 octets", repeated("a", 68), "SUMMARY:" + repeated("a", 68), {75, 2}},
        {"two-octet character across the limit", repeated("a", 66) + "é", "SUMMARY:" + repeated("a", 66) + "é",
         {74, 3}},
        {"four-octet character across the limit", repeated("a", 65) + "😀", "SUMMARY:" + repeated("a", 65) + "😀",
         {73, 5}},
        {"an escape across the limit", repeated("a", 66) + ",", "SUMMARY:" + repeated("a", 66) + "\\,", {75, 2}},
        {"three lines of two-octet characters", repeated("ä", 100), "SUMMARY:" + repeated("ä", 100),
         {74, 75, 61}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString text = ics::newEvent("u", c.title, utc(2024, 1, 1, 9), utc(2024, 1, 1, 10), stamp);
        expectFoldedLines(text);
        EXPECT_EQ(summaryLineSizes(text), c.lineSizes);
        const auto parsed = reader::parse(feed(text));
        ASSERT_EQ(parsed.events.size(), 1);
        const reader::Property* summary = parsed.events.front().first(u"SUMMARY");
        ASSERT_TRUE(summary);
        EXPECT_EQ("SUMMARY:" + summary->value, c.summaryLine);
    }
}

TEST(ICSWriter, ChangedEventReplacesTheTimesAndTitleOnly) {
    SystemZone system("America/Sao_Paulo");
    const QTimeZone berlin("Europe/Berlin");
    const QDateTime start = utc(2024, 7, 1, 7, 0);   // 09:00 in Berlin
    const QDateTime end = utc(2024, 7, 1, 8, 15);    // 10:15
    using Days = std::optional<std::pair<QDate, QDate>>;
    const Days march{{QDate(2024, 3, 10), QDate(2024, 3, 12)}};
    struct Case {
        const char* name;
        QString input;
        Days days;
        QTimeZone zone;
        std::optional<QString> expected;
    };
    const QString folded = "DESCRIPTION:Uma descrição longa que o servidor dobrou em mais de uma linha\n"
                           "  e mais esta\n";
    const std::vector<Case> cases{
        {"UTC, other lines and their folds kept",
         crlf("BEGIN:VEVENT\nUID:a@b\nDTSTAMP:20240101T000000Z\nDTSTART:20240105T090000Z\n"
              "DTEND:20240105T100000Z\nSUMMARY:Antigo\n" + folded +
              "X-EVOLUTION-THING;X-A=\"q;u:o\":valor;com:dois\nEND:VEVENT\n"),
         {}, berlin,
         crlf("BEGIN:VEVENT\nUID:a@b\nDTSTAMP:20240101T000000Z\nDTSTART:20240701T070000Z\n"
              "DTEND:20240701T081500Z\nSUMMARY:Novo\\, título\n" + folded +
              "X-EVOLUTION-THING;X-A=\"q;u:o\":valor;com:dois\nEND:VEVENT\n")},
        {"TZID kept, times in its zone, X- parameters kept",
         crlf("BEGIN:VEVENT\nUID:a@b\nDTSTART;X-ORIGIN=feed;TZID=Europe/Berlin:20240105T090000\n"
              "DTEND;TZID=Europe/Berlin;X-E=1:20240105T100000\nSUMMARY;LANGUAGE=pt:Antigo\nEND:VEVENT\n"),
         {}, berlin,
         crlf("BEGIN:VEVENT\nUID:a@b\nDTSTART;TZID=Europe/Berlin;X-ORIGIN=feed:20240701T090000\n"
              "DTEND;TZID=Europe/Berlin;X-E=1:20240701T101500\nSUMMARY;LANGUAGE=pt:Novo\\, título\nEND:VEVENT\n")},
        {"quoted TZID kept as written",
         crlf("BEGIN:VEVENT\nDTSTART;TZID=\"Europe/Berlin\":20240105T090000\nDTEND:20240105T100000Z\n"
              "SUMMARY:x\nEND:VEVENT\n"),
         {}, berlin,
         crlf("BEGIN:VEVENT\nDTSTART;TZID=\"Europe/Berlin\":20240701T090000\n"
              "DTEND;TZID=\"Europe/Berlin\":20240701T101500\nSUMMARY:Novo\\, título\nEND:VEVENT\n")},
        {"TZID the caller could not resolve: UTC",
         crlf("BEGIN:VEVENT\nDTSTART;TZID=/vendor/Zone/Unknown:20240105T090000\n"
              "DTEND;TZID=/vendor/Zone/Unknown:20240105T100000\nSUMMARY:x\nEND:VEVENT\n"),
         {}, QTimeZone(),
         crlf("BEGIN:VEVENT\nDTSTART:20240701T070000Z\nDTEND:20240701T081500Z\nSUMMARY:Novo\\, título\n"
              "END:VEVENT\n")},
        {"floating: UTC",
         crlf("BEGIN:VEVENT\nDTSTART:20240105T090000\nDTEND:20240105T100000\nSUMMARY:x\nEND:VEVENT\n"), {}, berlin,
         crlf("BEGIN:VEVENT\nDTSTART:20240701T070000Z\nDTEND:20240701T081500Z\nSUMMARY:Novo\\, título\n"
              "END:VEVENT\n")},
        {"DATE stays a DATE, from the days given",
         crlf("BEGIN:VEVENT\nDTSTART;VALUE=DATE:20240105\nDTEND;VALUE=DATE:20240106\nSUMMARY:x\nEND:VEVENT\n"),
         march, berlin,
         crlf("BEGIN:VEVENT\nDTSTART;VALUE=DATE:20240310\nDTEND;VALUE=DATE:20240312\nSUMMARY:Novo\\, título\n"
              "END:VEVENT\n")},
        {"DATE without VALUE, no days given: the local days the times reach",
         crlf("BEGIN:VEVENT\nDTSTART:20240105\nSUMMARY:x\nEND:VEVENT\n"), {}, berlin,
         crlf("BEGIN:VEVENT\nDTSTART;VALUE=DATE:20240701\nDTEND;VALUE=DATE:20240702\nSUMMARY:Novo\\, título\n"
              "END:VEVENT\n")},
        {"folded SUMMARY replaced whole",
         crlf("BEGIN:VEVENT\nDTSTART:20240105T090000Z\nSUMMARY:Reunião\n  semanal\n\tda equipe\nDTEND:20240105T1000"
              "00Z\nEND:VEVENT\n"),
         {}, berlin,
         crlf("BEGIN:VEVENT\nDTSTART:20240701T070000Z\nSUMMARY:Novo\\, título\nDTEND:20240701T081500Z\n"
              "END:VEVENT\n")},
        {"VALARM kept as it was",
         crlf("BEGIN:VEVENT\nDTSTART:20240105T090000Z\nDTEND:20240105T100000Z\nSUMMARY:x\nBEGIN:VALARM\n"
              "ACTION:EMAIL\nTRIGGER;VALUE=DATE-TIME:20240105T080000Z\nSUMMARY:Lembrete\nDURATION:PT5M\n"
              "REPEAT:2\nEND:VALARM\nEND:VEVENT\n"),
         {}, berlin,
         crlf("BEGIN:VEVENT\nDTSTART:20240701T070000Z\nDTEND:20240701T081500Z\nSUMMARY:Novo\\, título\n"
              "BEGIN:VALARM\nACTION:EMAIL\nTRIGGER;VALUE=DATE-TIME:20240105T080000Z\nSUMMARY:Lembrete\n"
              "DURATION:PT5M\nREPEAT:2\nEND:VALARM\nEND:VEVENT\n")},
        {"missing SUMMARY and DTEND added before the alarm, not inside it",
         crlf("BEGIN:VEVENT\nUID:a\nDTSTART:20240105T090000Z\nBEGIN:VALARM\nSUMMARY:Lembrete\nEND:VALARM\n"
              "END:VEVENT\n"),
         {}, berlin,
         crlf("BEGIN:VEVENT\nUID:a\nDTSTART:20240701T070000Z\nDTEND:20240701T081500Z\nSUMMARY:Novo\\, título\n"
              "BEGIN:VALARM\nSUMMARY:Lembrete\nEND:VALARM\nEND:VEVENT\n")},
        {"DURATION dropped, DTEND in its place",
         crlf("BEGIN:VEVENT\nDTSTART:20240105T090000Z\nSUMMARY:x\nDURATION:PT1H\nUID:a\nEND:VEVENT\n"), {}, berlin,
         crlf("BEGIN:VEVENT\nDTSTART:20240701T070000Z\nSUMMARY:Novo\\, título\nDTEND:20240701T081500Z\nUID:a\n"
              "END:VEVENT\n")},
        {"DURATION beside DTEND dropped",
         crlf("BEGIN:VEVENT\nDURATION:PT1H\nDTSTART:20240105T090000Z\nDTEND:20240105T100000Z\nSUMMARY:x\n"
              "END:VEVENT\n"),
         {}, berlin,
         crlf("BEGIN:VEVENT\nDTSTART:20240701T070000Z\nDTEND:20240701T081500Z\nSUMMARY:Novo\\, título\n"
              "END:VEVENT\n")},
        {"repeated properties written once",
         crlf("BEGIN:VEVENT\nSUMMARY:x\nDTSTART:20240105T090000Z\nSUMMARY:y\nDTSTART:20240106T090000Z\n"
              "DTEND:20240105T100000Z\nDTEND:20240106T100000Z\nEND:VEVENT\n"),
         {}, berlin,
         crlf("BEGIN:VEVENT\nSUMMARY:Novo\\, título\nDTSTART:20240701T070000Z\nDTEND:20240701T081500Z\n"
              "END:VEVENT\n")},
        {"a whole calendar: the first event alone, the zone's DTSTART untouched",
         crlf("BEGIN:VCALENDAR\nVERSION:2.0\nBEGIN:VTIMEZONE\nTZID:Europe/Berlin\nBEGIN:STANDARD\n"
              "DTSTART:19701025T030000\nTZOFFSETFROM:+0200\nTZOFFSETTO:+0100\nEND:STANDARD\nEND:VTIMEZONE\n"
              "BEGIN:VEVENT\nUID:first\nDTSTART;TZID=Europe/Berlin:20240105T090000\nDTEND;TZID=Europe/Berlin:"
              "20240105T100000\nSUMMARY:x\nEND:VEVENT\nBEGIN:VEVENT\nUID:second\nDTSTART:20240105T090000Z\n"
              "SUMMARY:y\nEND:VEVENT\nEND:VCALENDAR\n"),
         {}, berlin,
         crlf("BEGIN:VEVENT\nUID:first\nDTSTART;TZID=Europe/Berlin:20240701T090000\n"
              "DTEND;TZID=Europe/Berlin:20240701T101500\nSUMMARY:Novo\\, título\nEND:VEVENT\n")},
        {"LF line ends come back as CR LF",
         "BEGIN:VEVENT\nUID:a\nDTSTART:20240105T090000Z\nDTEND:20240105T100000Z\nSUMMARY:x\nEND:VEVENT\n", {}, berlin,
         crlf("BEGIN:VEVENT\nUID:a\nDTSTART:20240701T070000Z\nDTEND:20240701T081500Z\nSUMMARY:Novo\\, título\n"
              "END:VEVENT\n")},
        {"no VEVENT", crlf("BEGIN:VCALENDAR\nBEGIN:VTODO\nSUMMARY:x\nEND:VTODO\nEND:VCALENDAR\n"), {}, berlin, {}},
        {"empty", "", {}, berlin, {}},
        {"VEVENT never closed", crlf("BEGIN:VEVENT\nDTSTART:20240105T090000Z\nSUMMARY:x\n"), {}, berlin, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto changed = ics::changedEvent(c.input, "Novo, título", start, end, c.days, c.zone);
        EXPECT_EQ(changed, c.expected);
        if (!changed) continue;
        // What the reader then finds: the new title and times, whole days for a date.
        const auto o = readBack(*changed);
        ASSERT_TRUE(o);
        EXPECT_EQ(o->title, "Novo, título");
        const bool date = changed->contains("VALUE=DATE:");
        EXPECT_EQ(o->isAllDay, date);
        if (date) {
            const auto [first, last] = c.days.value_or(std::pair{QDate(2024, 7, 1), QDate(2024, 7, 2)});
            EXPECT_EQ(o->start, first.startOfDay().toUTC());
            EXPECT_EQ(o->end, last.startOfDay().toUTC());
        } else {
            EXPECT_EQ(o->start, start);
            EXPECT_EQ(o->end, end);
        }
    }
}

TEST(ICSWriter, ChangedEventFoldsWhatItWrites) {
    const QString input = crlf("BEGIN:VEVENT\nDTSTART;TZID=Europe/Berlin;X-VERY-LONG-PARAMETER-NAME=" +
                               repeated("v", 60) + ":20240105T090000\nSUMMARY:x\nEND:VEVENT\n");
    const auto changed = ics::changedEvent(input, longNonAsciiTitle(), utc(2024, 7, 1, 7), utc(2024, 7, 1, 8), {},
                                           QTimeZone("Europe/Berlin"));
    ASSERT_TRUE(changed);
    expectFoldedLines(*changed);
    const auto o = readBack(*changed);
    ASSERT_TRUE(o);
    EXPECT_EQ(o->title, longNonAsciiTitle());
    EXPECT_EQ(o->start, utc(2024, 7, 1, 7));
    const auto parsed = reader::parse(feed(*changed));
    ASSERT_EQ(parsed.events.size(), 1);
    const reader::Property* dtstart = parsed.events.front().first(u"DTSTART");
    ASSERT_TRUE(dtstart);
    ASSERT_TRUE(dtstart->param(u"X-VERY-LONG-PARAMETER-NAME"));
    EXPECT_EQ(*dtstart->param(u"X-VERY-LONG-PARAMETER-NAME"), repeated("v", 60));
}
