#include "core/calendar/ICSParser.h"

#include "CalendarTestSupport.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace velto;
using namespace velto::test;
namespace ics = velto::ICSParser;

namespace {

std::optional<QString> summaryOf(const QString& text) {
    const ics::Feed parsed = ics::parse(text);
    if (parsed.events.size() != 1) return QStringLiteral("<%1 events>").arg(parsed.events.size());
    return ics::text(parsed.events.front(), u"SUMMARY");
}

QStringList uidsOf(const QString& text) {
    QStringList uids;
    for (const auto& e : ics::parse(text).events) uids << (e.first(u"UID") ? e.first(u"UID")->value : "?");
    return uids;
}

}  // namespace

TEST(ICSLines, LineEndsAndFolding) {
    struct Case {
        const char* name;
        QString text;
        std::optional<QString> summary;
    };
    const std::vector<Case> cases{
        {"CR LF", "BEGIN:VEVENT\r\nSUMMARY:Equipe\r\nEND:VEVENT\r\n", "Equipe"},
        {"LF", "BEGIN:VEVENT\nSUMMARY:Equipe\nEND:VEVENT\n", "Equipe"},
        {"CR", "BEGIN:VEVENT\rSUMMARY:Equipe\rEND:VEVENT\r", "Equipe"},
        {"mixed", "BEGIN:VEVENT\rSUMMARY:Equipe\nEND:VEVENT\r\n", "Equipe"},
        {"one blank", "BEGIN:VEVENT\r\nSUMMARY:Reunião\r\n semanal\r\nEND:VEVENT\r\n", "Reuniãosemanal"},
        {"two blanks", "BEGIN:VEVENT\r\nSUMMARY:Reunião\r\n  semanal\r\nEND:VEVENT\r\n", "Reunião semanal"},
        {"tab", "BEGIN:VEVENT\r\nSUMMARY:Reunião\r\n\tsemanal\r\nEND:VEVENT\r\n", "Reuniãosemanal"},
        {"folded over three lines", "BEGIN:VEVENT\nSUMMARY:a\n b\n c\nEND:VEVENT\n", "abc"},
        // The continuation joins the empty line, which then has no colon.
        {"empty line before continuation", "BEGIN:VEVENT\r\nSUMMARY:Reunião\r\n\r\n semanal\r\nEND:VEVENT\r\n",
         "Reunião"},
        {"escapes", "BEGIN:VEVENT\nSUMMARY:a\\, b\\; c\\\\d\\ne\nEND:VEVENT\n", "a, b; c\\d\ne"},
        {"lower-case block lines", "begin:vevent\nsummary:x\nend:vevent\n", "x"},
    };
    for (const auto& c : cases) EXPECT_EQ(summaryOf(c.text), c.summary) << c.name;
}

TEST(ICSLines, ContentLines) {
    using Params = QList<std::pair<QString, QString>>;
    struct Case {
        QString line;
        std::optional<ics::Property> expected;
    };
    const std::vector<Case> cases{
        {"dtstart;tzid=Europe/Berlin:20240105T090000",
         ics::Property{"DTSTART", Params{{"TZID", "Europe/Berlin"}}, "20240105T090000"}},
        {R"(DTSTART;TZID="UTC+05:30":20240105T090000)",
         ics::Property{"DTSTART", Params{{"TZID", "UTC+05:30"}}, "20240105T090000"}},
        // A quoted value is cut at its semicolon; the rest has no "=".
        {R"(X-A;P="a;b":v)", ics::Property{"X-A", Params{{"P", "a"}}, "v"}},
        {"X-A;K=1;K=2:v", ics::Property{"X-A", Params{{"K", "2"}}, "v"}},
        {"X-A;FLAG;EMPTY=:v", ics::Property{"X-A", Params{}, "v"}},
        {"X-A;=K=V=W:v", ics::Property{"X-A", Params{{"K", "V=W"}}, "v"}},
        {"SUMMARY:  keeps blanks, \\, and: colons ", ics::Property{"SUMMARY", Params{}, "  keeps blanks, \\, and: colons "}},
        {"SUMMARY:", ics::Property{"SUMMARY", Params{}, ""}},
        {";;X:v", ics::Property{"X", Params{}, "v"}},
        {"straße:v", ics::Property{"STRASSE", Params{}, "v"}},
        {"NOCOLON", std::nullopt},
        {":value", std::nullopt},
        {";:value", std::nullopt},
        {R"(X;P="open:value)", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(ics::property(c.line), c.expected) << c.line.toStdString();
}

TEST(ICSLines, Blocks) {
    // An alarm's lines stay out of its event; the event's own lines after it stay in.
    {
        const auto parsed = ics::parse(
            "BEGIN:VEVENT\nUID:1\nDESCRIPTION:evento\nBEGIN:VALARM\nDESCRIPTION:alarme\nEND:VALARM\n"
            "LOCATION:Sala 2\nEXDATE:20240101T090000Z\nEXDATE:20240108T090000Z\nEND:VEVENT\n");
        ASSERT_EQ(parsed.events.size(), 1);
        const auto& e = parsed.events.front();
        EXPECT_EQ(e.all(u"DESCRIPTION").size(), 1);
        EXPECT_EQ(ics::text(e, u"DESCRIPTION"), "evento");
        EXPECT_EQ(ics::text(e, u"LOCATION"), "Sala 2");
        ASSERT_EQ(e.all(u"EXDATE").size(), 2);
        EXPECT_EQ(e.all(u"EXDATE")[1]->value, "20240108T090000Z");
    }
    struct Case {
        const char* name;
        QString text;
        QStringList uids;
    };
    const std::vector<Case> cases{
        {"missing END drops the last event", "BEGIN:VEVENT\nUID:a\nEND:VEVENT\nBEGIN:VEVENT\nUID:b\n", {"a"}},
        {"second BEGIN discards the first", "BEGIN:VEVENT\nUID:a\nBEGIN:VEVENT\nUID:b\nEND:VEVENT\n", {"b"}},
        {"unmatched END ignored", "END:VEVENT\nBEGIN:VEVENT\nUID:a\nEND:VEVENT\nEND:VEVENT\n", {"a"}},
        // With a trailing blank the value is no event boundary: inside an event it opens a nested block.
        {"BEGIN with trailing blank", "BEGIN:VEVENT\nUID:a\nBEGIN:VEVENT \nUID:b\nEND:VEVENT\n", {"a"}},
        // An alarm left open ends with its event; the next events keep their lines.
        {"unclosed alarm", "BEGIN:VEVENT\nUID:a\nBEGIN:VALARM\nEND:VEVENT\nBEGIN:VEVENT\nUID:b\nEND:VEVENT\n",
         {"a", "b"}},
        {"stray END of a nested block", "BEGIN:VEVENT\nEND:VALARM\nUID:a\nEND:VEVENT\n", {"a"}},
    };
    for (const auto& c : cases) EXPECT_EQ(uidsOf(c.text), c.uids) << c.name;
    // The first event had its UID before the alarm; the second event's UID would be lost if the
    // open alarm carried over.
    const auto parsed = ics::parse("BEGIN:VEVENT\nBEGIN:VALARM\nUID:x\nEND:VEVENT\nBEGIN:VEVENT\nUID:b\nEND:VEVENT\n");
    ASSERT_EQ(parsed.events.size(), 2);
    EXPECT_TRUE(parsed.events[0].properties.isEmpty());
    EXPECT_EQ(parsed.events[1].first(u"UID")->value, "b");
}

TEST(ICSLines, AnAlarmLeftOpenHidesNoLaterEvent) {
    const QString text = QString::fromUtf8(readAll(fixture("calendar/unclosed-alarm.ics")));
    QStringList titles;
    for (const auto& o : ics::occurrences(text, utc(2026, 1, 1), utc(2026, 2, 1))) titles << o.title;
    EXPECT_EQ(titles, (QStringList{"Planejamento", "Revisão", "Entrega"}));
}

TEST(ICSLines, CalendarNameAndZone) {
    SystemZone zone("America/Sao_Paulo");
    const auto parsed = ics::parse(
        "X-WR-CALNAME:Primeira\nX-WR-TIMEZONE:Europe/Berlin\nBEGIN:VEVENT\nUID:1\nX-WR-CALNAME:no evento\n"
        "X-WR-TIMEZONE:Asia/Tokyo\nEND:VEVENT\nX-WR-CALNAME:Trabalho\\, casa\nX-WR-TIMEZONE:Nowhere/Land\n");
    EXPECT_EQ(parsed.calendarName, "Trabalho, casa");
    EXPECT_EQ(parsed.zone.id(), "Europe/Berlin");
    EXPECT_EQ(ics::text(parsed.events.front(), u"X-WR-CALNAME"), "no evento");

    EXPECT_EQ(ics::parse("X-WR-TIMEZONE:Europe/Berlin\nX-WR-TIMEZONE:W. Australia Standard Time\n").zone.id(),
              "Australia/Perth");
    EXPECT_EQ(ics::calendarName("X-WR-CALNAME:\n"), "");

    const auto empty = ics::parse(QString());
    EXPECT_TRUE(empty.events.isEmpty());
    EXPECT_EQ(empty.calendarName, std::nullopt);
    EXPECT_EQ(empty.zone.id(), "America/Sao_Paulo");
}

TEST(ICSLines, Unescape) {
    const std::vector<std::pair<QString, QString>> cases{
        {"a\\nb\\Nc", "a\nb\nc"}, {"\\,\\;\\\\\\:", ",;\\:"}, {"fim\\", "fim"}, {"sem escapes", "sem escapes"},
        {"\\\\n", "\\n"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(ics::unescape(in), out) << in.toStdString();

    const auto parsed = ics::parse("BEGIN:VEVENT\nSUMMARY:\nSUMMARY:segundo\nEND:VEVENT\n");
    EXPECT_EQ(ics::text(parsed.events.front(), u"SUMMARY"), std::nullopt);
}
