// What our writer makes, read by libical, the library the desktop's calendar store parses it with:
// no parse errors, and the same title, times and alarm.

#include "core/calendar/ICSWriter.h"

#include "../calendar/CalendarTestSupport.h"

#include <gtest/gtest.h>
#include <libical/ical.h>

#include <memory>

using namespace velto;
using namespace velto::test;

namespace {

struct ComponentFree {
    void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};
using Component = std::unique_ptr<icalcomponent, ComponentFree>;

Component parsed(const QString& text) { return Component(icalcomponent_new_from_string(text.toUtf8().constData())); }

// A DATE-TIME as an instant; a TZID the component does not define comes from libical's own zones.
QDateTime instant(icalcomponent* event, icalproperty_kind kind) {
    icalproperty* p = icalcomponent_get_first_property(event, kind);
    if (!p) return {};
    const icaltimetype t = kind == ICAL_DTSTART_PROPERTY ? icalcomponent_get_dtstart(event) : icalcomponent_get_dtend(event);
    const icaltimezone* zone = t.zone;
    if (!zone)
        if (icalparameter* tzid = icalproperty_get_first_parameter(p, ICAL_TZID_PARAMETER))
            zone = icaltimezone_get_builtin_timezone(icalparameter_get_tzid(tzid));
    return QDateTime::fromSecsSinceEpoch(icaltime_as_timet_with_zone(t, zone ? zone : icaltimezone_get_utc_timezone()),
                                         Qt::UTC);
}

QDate day(const icaltimetype& t) { return t.is_date ? QDate(t.year, t.month, t.day) : QDate(); }

QString longTitle() {
    const QStringList pieces{"a", "ç", "語", "😀", ",", ";", "\\", "\n"};
    QString out;
    for (int i = 0; i < 200; ++i) out += pieces[i % pieces.size()];
    return out;
}

}  // namespace

TEST(WriterAgainstLibical, EventsReadBackWithoutErrors) {
    const QDateTime stamp = utc(2024, 1, 1);
    const QDateTime start = utc(2024, 7, 1, 7, 0);
    const QDateTime end = utc(2024, 7, 1, 8, 15);
    const QString alarmed = "BEGIN:VEVENT\r\nUID:a@b\r\nDTSTAMP:20240101T000000Z\r\n"
                            "DTSTART;TZID=Europe/Berlin:20240105T090000\r\nDURATION:PT1H\r\nSUMMARY:x\r\n"
                            "BEGIN:VALARM\r\nACTION:DISPLAY\r\nDESCRIPTION:Lembrete\r\n"
                            "TRIGGER;VALUE=DATE-TIME:20240105T080000Z\r\nEND:VALARM\r\nEND:VEVENT\r\n";
    const QString allDayInput = "BEGIN:VEVENT\r\nUID:d@b\r\nDTSTAMP:20240101T000000Z\r\n"
                                "DTSTART;VALUE=DATE:20240105\r\nDTEND;VALUE=DATE:20240106\r\nSUMMARY:x\r\nEND:VEVENT\r\n";
    struct Case {
        const char* name;
        QString text;
        QString title;
        QDateTime start, end;  // timed
        QDate firstDay, endDay;  // all-day
        bool alarm = false;
    };
    const std::vector<Case> cases{
        {"timed", ics::newEvent("n@velto", "Reunião, sala 3; andar\\2\nfim", start, end, stamp),
         "Reunião, sala 3; andar\\2\nfim", start, end},
        {"long non-ASCII title", ics::newEvent("n@velto", longTitle(), start, end, stamp), longTitle(), start, end},
        {"all-day with a long title",
         *ics::changedEvent(allDayInput, longTitle(), start, end, std::pair{QDate(2024, 3, 10), QDate(2024, 3, 12)},
                            QTimeZone()),
         longTitle(), {}, {}, QDate(2024, 3, 10), QDate(2024, 3, 12)},
        {"changed in its zone, with an alarm",
         *ics::changedEvent(alarmed, longTitle(), start, end, {}, QTimeZone("Europe/Berlin")), longTitle(), start, end,
         {}, {}, true},
        {"changed all-day",
         *ics::changedEvent(allDayInput, "Férias", start, end, std::pair{QDate(2024, 3, 10), QDate(2024, 3, 12)},
                            QTimeZone("Europe/Berlin")),
         "Férias", {}, {}, QDate(2024, 3, 10), QDate(2024, 3, 12)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Component event = parsed(c.text);
        ASSERT_TRUE(event);
        ASSERT_EQ(icalcomponent_isa(event.get()), ICAL_VEVENT_COMPONENT);
        EXPECT_EQ(icalcomponent_count_errors(event.get()), 0) << icalcomponent_as_ical_string(event.get());
        EXPECT_EQ(QString::fromUtf8(icalcomponent_get_summary(event.get())), c.title);
        if (c.firstDay.isValid()) {
            EXPECT_EQ(day(icalcomponent_get_dtstart(event.get())), c.firstDay);
            EXPECT_EQ(day(icalcomponent_get_dtend(event.get())), c.endDay);
        } else {
            EXPECT_EQ(instant(event.get(), ICAL_DTSTART_PROPERTY), c.start);
            EXPECT_EQ(instant(event.get(), ICAL_DTEND_PROPERTY), c.end);
        }
        EXPECT_FALSE(icalcomponent_get_first_property(event.get(), ICAL_DURATION_PROPERTY));
        icalcomponent* alarm = icalcomponent_get_first_component(event.get(), ICAL_VALARM_COMPONENT);
        EXPECT_EQ(alarm != nullptr, c.alarm);
        if (alarm) {
            icalproperty* triggerLine = icalcomponent_get_first_property(alarm, ICAL_TRIGGER_PROPERTY);
            ASSERT_TRUE(triggerLine);
            const icaltriggertype trigger = icalproperty_get_trigger(triggerLine);
            EXPECT_EQ(QDateTime::fromSecsSinceEpoch(icaltime_as_timet(trigger.time), Qt::UTC), utc(2024, 1, 5, 8));
        }
    }
}
