#include "core/calendar/ICSParser.h"

#include "CalendarTestSupport.h"

#include <gtest/gtest.h>

using namespace velto;
using namespace velto::test;
namespace ics = velto::ICSParser;

namespace {

std::optional<ics::ParsedDate> readDate(const QString& line, const QTimeZone& zone) {
    const auto p = ics::property(line);
    if (!p) return std::nullopt;
    return ics::date(*p, zone);
}

int offsetAt(const QTimeZone& zone, const QDateTime& when) { return zone.offsetFromUtc(when); }

}  // namespace

TEST(ICSDates, Values) {
    SystemZone system("America/Sao_Paulo");
    const QTimeZone tokyo("Asia/Tokyo");
    struct Case {
        QString line;
        std::optional<QDateTime> instant;  // none: unreadable
        bool allDay;
        QByteArray zone;
    };
    const std::vector<Case> cases{
        // Dates are midnight of the system's zone, whatever the line says.
        {"DTSTART:20240105", utc(2024, 1, 5, 3), true, "America/Sao_Paulo"},
        {"DTSTART;VALUE=DATE;TZID=Asia/Tokyo:20240105", utc(2024, 1, 5, 3), true, "America/Sao_Paulo"},
        {"DTSTART;VALUE=date:20240105T120000", utc(2024, 1, 5, 3), true, "America/Sao_Paulo"},
        {"DTSTART;TZID=Europe/Berlin:20240105T090000", utc(2024, 1, 5, 8), false, "Europe/Berlin"},
        {"DTSTART;TZID=W. Europe Standard Time:20240105T090000", utc(2024, 1, 5, 8), false, "Europe/Berlin"},
        {"DTSTART;TZID=w. europe standard time:20240105T090000", utc(2024, 1, 5, 8), false, "Europe/Berlin"},
        {R"(DTSTART;TZID="Europe/Berlin":20240105T090000)", utc(2024, 1, 5, 8), false, "Europe/Berlin"},
        // A UTC time belongs to UTC, so a series of it keeps its UTC time.
        {"DTSTART:20240105T090000Z", utc(2024, 1, 5, 9), false, "UTC"},
        {"DTSTART;TZID=Europe/Berlin:20240105T090000Z", utc(2024, 1, 5, 9), false, "UTC"},
        // Floating times belong to the feed's zone, also under a TZID that resolves nowhere.
        {"DTSTART:20240105T090000", utc(2024, 1, 5, 0), false, "Asia/Tokyo"},
        {"DTSTART;TZID=Nowhere/Land:20240105T090000", utc(2024, 1, 5, 0), false, "Asia/Tokyo"},
        {"DTSTART: \t20240105T090000 ", utc(2024, 1, 5, 0), false, "Asia/Tokyo"},
        {"DTSTART:20240105T090000.750", utc(2024, 1, 5, 0), false, "Asia/Tokyo"},
        // A wall time in a daylight-saving gap moves on by the gap; a repeated one is the earlier.
        {"DTSTART;TZID=America/New_York:20240310T023000", utc(2024, 3, 10, 7, 30), false, "America/New_York"},
        {"DTSTART;TZID=America/New_York:20241103T013000", utc(2024, 11, 3, 5, 30), false, "America/New_York"},
        {"DTSTART;TZID=Australia/Sydney:20241006T023000", utc(2024, 10, 5, 16, 30), false, "Australia/Sydney"},
        {"DTSTART;TZID=Australia/Sydney:20240407T023000", utc(2024, 4, 6, 15, 30), false, "Australia/Sydney"},
        {"DTSTART:20240105t090000", std::nullopt, false, ""},
        {"DTSTART:20240105T0900", std::nullopt, false, ""},
        {"DTSTART:2024-01-05T09:00:00", std::nullopt, false, ""},
        {"DTSTART:20240105Z", std::nullopt, false, ""},
        {"DTSTART:", std::nullopt, false, ""},
        {"DTSTART:T", std::nullopt, false, ""},
        {"DTSTART:20241305T090000", std::nullopt, false, ""},
        {"DTSTART:20240105T240000", std::nullopt, false, ""},
        {"DTSTART:20240105T096000", std::nullopt, false, ""},
        {"DTSTART:20230229", std::nullopt, false, ""},
        {"DTSTART:00000105", std::nullopt, false, ""},
        {"DTSTART:2024+105T090000", std::nullopt, false, ""},
        {"DTSTART:20240105T09+000", std::nullopt, false, ""},
        {"DTSTART:20240105T090000T1", std::nullopt, false, ""},
    };
    for (const auto& c : cases) {
        const auto d = readDate(c.line, tokyo);
        if (!c.instant) {
            EXPECT_EQ(d, std::nullopt) << c.line.toStdString();
            continue;
        }
        ASSERT_TRUE(d) << c.line.toStdString();
        EXPECT_EQ(str(d->date), str(*c.instant)) << c.line.toStdString();
        EXPECT_EQ(d->allDay, c.allDay) << c.line.toStdString();
        EXPECT_EQ(d->zone.id(), c.zone) << c.line.toStdString();
    }
}

TEST(ICSDates, EveryWindowsNameResolvesOnTheZoneDatabase) {
    const auto table = ics::windowsZones();
    ASSERT_EQ(table.size(), 141u);
    for (const WindowsZone& row : table) {
        const QTimeZone expected(row.zone);
        ASSERT_TRUE(expected.isValid()) << row.zone;
        const auto zone = ics::timeZone(QString::fromLatin1(row.name));
        ASSERT_TRUE(zone) << row.name;
        for (const QDateTime& when : {utc(2025, 1, 15), utc(2025, 7, 15), utc(2012, 4, 1)})
            EXPECT_EQ(offsetAt(*zone, when), offsetAt(expected, when)) << row.name;
    }
}

TEST(ICSDates, ZoneNames) {
    struct Case {
        QString name;
        QByteArray zone;             // the identifier expected, or
        std::optional<int> offset;   // a fixed offset expected
    };
    const std::vector<Case> cases{
        {"Europe/Berlin", "Europe/Berlin", {}},
        {" \"Europe/Berlin\" ", "Europe/Berlin", {}},
        {"Etc/GMT+2", "Etc/GMT+2", {}},
        {"Asia/Calcutta", "Asia/Calcutta", {}},
        {"Mid-Atlantic Standard Time", "Etc/GMT+2", {}},
        {"India Standard Time", "Asia/Kolkata", {}},
        {"/mozilla.org/20050126_1/America/New_York", "America/New_York", {}},
        {"/softwarestudio.org/Olson_20011030_5/America/Argentina/Buenos_Aires", "America/Argentina/Buenos_Aires", {}},
        {"(UTC+05:30) Chennai, Kolkata, Mumbai, New Delhi", "Asia/Kolkata", {}},
        {"(UTC-03:00) Brasilia", {}, -3 * 3600},
        {"(UTC+03:00) Nenhuma Cidade", {}, 3 * 3600},
        {"GMT+5", {}, 5 * 3600},
        {"GMT-11", {}, -11 * 3600},
        {"UTC-0330", {}, -(3 * 3600 + 30 * 60)},
        {"UTC -03:30", {}, -(3 * 3600 + 30 * 60)},
        {"Hora GMT+0200 (verão)", {}, 2 * 3600},
    };
    for (const auto& c : cases) {
        const auto zone = ics::timeZone(c.name);
        ASSERT_TRUE(zone) << c.name.toStdString();
        if (!c.zone.isEmpty()) EXPECT_EQ(zone->id(), c.zone) << c.name.toStdString();
        if (c.offset) {
            EXPECT_EQ(offsetAt(*zone, utc(2025, 1, 15)), *c.offset) << c.name.toStdString();
            EXPECT_EQ(offsetAt(*zone, utc(2025, 7, 15)), *c.offset) << c.name.toStdString();
        }
    }
    // Unknown names give nothing, never UTC in their place.
    for (const QString name : {"", "\" \"", "Nowhere/Land", "PST", "XYZ5", "utc-0330", "gmt+5", "Etc/Unknown",
                               "../../../etc/passwd", "UTC+0560", "GMT+20",
                               "(UTC) Nowhere"})
        EXPECT_EQ(ics::timeZone(name), std::nullopt) << name.toStdString();
}

TEST(ICSDates, Durations) {
    const std::vector<std::pair<QString, std::optional<qint64>>> cases{
        {"PT1H30M", 5400},   {"-PT15M", -900},   {"P1W", 604800},       {"P1DT12H", 129600},
        {"P1M", 60},         {"PT1M", 60},       {"P", 0},              {"T", 0},
        {"", 0},             {"PT1H5", 3600},    {"pt1h30m", 5400},     {"+P2D", 172800},
        {"--PT1S", -1},      {"PH", std::nullopt}, {"PT1.5H", std::nullopt}, {"PT1H 30M", std::nullopt},
        {"P1Y", std::nullopt}, {"PT99999999999999999999S", std::nullopt}, {"P999999999999999W", std::nullopt},
    };
    for (const auto& [text, seconds] : cases) EXPECT_EQ(ics::parseDuration(text), seconds) << text.toStdString();
}
