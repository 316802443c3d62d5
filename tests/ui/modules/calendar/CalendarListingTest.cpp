// The agenda's logic without drawing: drafts, the days of the grid and the week, countdowns,
// the banner's choice, row texts and menus, durations.

#include "ui/modules/calendar/CalendarListing.h"

#include "core/support/Trimming.h"

#include "core/calendar/CalendarTestSupport.h"

#include <gtest/gtest.h>

#include <ctime>

using namespace velto;

namespace {

QDateTime local(int y, int mo, int d, int h, int mi, int s = 0) { return QDateTime(QDate(y, mo, d), QTime(h, mi, s)); }

CalendarEvent timed(const QDateTime& start, int minutes, const QString& title = "Revisão") {
    CalendarEvent e;
    e.id = title;
    e.title = title;
    e.start = start;
    e.end = start.addSecs(60 * minutes);
    return e;
}

AgendaCalendar brazil() {
    AgendaCalendar c = AgendaCalendar::forLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    return c;
}

}  // namespace

TEST(EventDraft, ANewEventStartsAtTheNextHalfHourTodayAndAtHalfPastNineOtherDays) {
    test::SystemZone zone("America/Sao_Paulo");
    struct Case {
        QDateTime now;
        QDate day;
        QDateTime expected;
    };
    const Case cases[] = {
        {local(2026, 3, 10, 10, 17, 45), QDate(2026, 3, 10), local(2026, 3, 10, 10, 30)},
        {local(2026, 3, 10, 10, 0), QDate(2026, 3, 10), local(2026, 3, 10, 10, 30)},
        {local(2026, 3, 10, 10, 29, 59), QDate(2026, 3, 10), local(2026, 3, 10, 10, 30)},
        {local(2026, 3, 10, 10, 30), QDate(2026, 3, 10), local(2026, 3, 10, 11, 0)},
        {local(2026, 3, 10, 14, 59), QDate(2026, 3, 10), local(2026, 3, 10, 15, 0)},
        {local(2026, 3, 10, 23, 45), QDate(2026, 3, 10), local(2026, 3, 11, 0, 0)},
        {local(2026, 3, 10, 23, 45), QDate(2026, 3, 11), local(2026, 3, 11, 9, 30)},
        {local(2026, 3, 10, 8, 0), QDate(2026, 2, 1), local(2026, 2, 1, 9, 30)},
    };
    for (const Case& c : cases) {
        const EventDraft draft = EventDraft::forDay(c.day, c.now.toUTC());
        EXPECT_EQ(draft.start, c.expected) << c.now.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(draft.minutes, 30);
        EXPECT_TRUE(draft.title.isEmpty());
        EXPECT_FALSE(draft.id.has_value());
    }
}

TEST(EventDraft, AnExistingEventOpensWithItsWholeMinutesButAtLeastFive) {
    const QDateTime start(QDate(2026, 3, 10), QTime(9, 0), Qt::UTC);
    struct Case {
        qint64 seconds;
        int minutes;
    };
    for (const Case& c : {Case{0, 5}, Case{2 * 60, 5}, Case{3 * 60 + 59, 5}, Case{50 * 60 + 59, 50},
                          Case{95 * 60, 95}, Case{86400, 1440}, Case{-600, 5}}) {
        CalendarEvent e = timed(start, 0);
        e.id = "x";
        e.end = start.addSecs(c.seconds);
        const EventDraft draft = EventDraft::forEvent(e);
        EXPECT_EQ(draft.minutes, c.minutes) << c.seconds;
        EXPECT_EQ(draft.id, "x");
        EXPECT_EQ(draft.start, start);
    }
}

TEST(EventDraft, DurationsOfferTheSevenAndTheDraftsOwnAfterThem) {
    using Options = std::vector<std::pair<int, QString>>;
    const Options seven = {{15, "15 min"}, {30, "30 min"}, {45, "45 min"}, {60, "1 h"},
                           {90, "1 h 30"}, {120, "2 h"},   {180, "3 h"}};
    EXPECT_EQ(durationOptions(30), seven);
    Options with50 = seven;
    with50.emplace_back(50, "50 min");
    EXPECT_EQ(durationOptions(50), with50);
    EXPECT_EQ(durationOptions(1440).back(), (std::pair<int, QString>{1440, "1440 min"}));
    EXPECT_EQ(durationOptions(95).back().second, "95 min");
}

TEST(EventDraft, TitlesLoseSpacesAndTabsAtTheEndsOnly) {
    EXPECT_EQ(trimmedSpaces(" \t Revisão \t"), "Revisão");
    EXPECT_EQ(trimmedSpaces("   "), "");
    EXPECT_EQ(trimmedSpaces("\nA\n"), "\nA\n") << "line breaks stay";
    EXPECT_EQ(trimmedSpaces(" a  b "), "a  b");
}

TEST(AgendaCalendar, TheGridHas42DaysFromTheFirstWeekdayOnOrBeforeThe1st) {
    AgendaCalendar monday;
    monday.firstWeekday = 2;
    AgendaCalendar sunday;
    sunday.firstWeekday = 1;
    // June 2026 begins on a Monday.
    auto june = monday.monthDays(QDate(2026, 6, 1));
    ASSERT_EQ(june.size(), 42u);
    EXPECT_EQ(june.front(), QDate(2026, 6, 1));
    EXPECT_EQ(june.back(), QDate(2026, 7, 12));
    auto juneSunday = sunday.monthDays(QDate(2026, 6, 1));
    EXPECT_EQ(juneSunday.front(), QDate(2026, 5, 31));
    // March 2026 begins on a Sunday.
    EXPECT_EQ(sunday.monthDays(QDate(2026, 3, 1)).front(), QDate(2026, 3, 1));
    EXPECT_EQ(monday.monthDays(QDate(2026, 3, 1)).front(), QDate(2026, 2, 23));
    for (size_t i = 1; i < june.size(); ++i) EXPECT_EQ(june[i - 1].addDays(1), june[i]);
}

TEST(AgendaCalendar, WeekdaySymbolsStartAtTheCalendarsFirstWeekday) {
    const AgendaCalendar c = brazil();
    EXPECT_EQ(c.firstWeekday, 1);
    EXPECT_EQ(c.veryShortWeekdaySymbols(1), (QStringList{"D", "S", "T", "Q", "Q", "S", "S"}));
    EXPECT_EQ(c.veryShortWeekdaySymbols(2), (QStringList{"S", "T", "Q", "Q", "S", "S", "D"}));
    EXPECT_EQ(c.veryShortWeekdaySymbols(7).front(), "S");
    EXPECT_EQ(c.monthTitle(QDate(2026, 1, 1)), "janeiro de 2026");
}

TEST(AgendaCalendar, WeekNumbersFollowTheLocalesRuleAcrossTheYear) {
    const AgendaCalendar br = brazil();  // weeks from Sunday; week 1 holds 1 January
    EXPECT_EQ(br.weekOfYear(QDate(2026, 1, 1)), 1);
    EXPECT_EQ(br.weekOfYear(QDate(2025, 12, 28)), 1) << "the Sunday of the week holding 1 January";
    EXPECT_EQ(br.weekOfYear(QDate(2025, 12, 27)), 52);
    EXPECT_EQ(br.weekOfYear(QDate(2026, 3, 10)), 11);
    AgendaCalendar iso;  // Monday, four days
    iso.firstWeekday = 2;
    iso.minimalDaysInFirstWeek = 4;
    EXPECT_EQ(iso.weekOfYear(QDate(2021, 1, 3)), 53);
    EXPECT_EQ(iso.weekOfYear(QDate(2021, 1, 4)), 1);
    EXPECT_EQ(iso.weekOfYear(QDate(2026, 12, 31)), 53);
    EXPECT_EQ(iso.weekStart(QDate(2026, 3, 10)), QDate(2026, 3, 9));
    EXPECT_EQ(br.weekStart(QDate(2026, 3, 10)), QDate(2026, 3, 8));
}

TEST(NextEventBanner, CountdownsCountWholeMinutesCutTowardZero) {
    const QDateTime now(QDate(2026, 3, 10), QTime(10, 0), Qt::UTC);
    struct Case {
        qint64 seconds;
        const char* text;
    };
    const Case cases[] = {
        {0, "menos de 1 min"},  {59, "menos de 1 min"}, {60, "1 min"},      {3599, "59 min"},
        {3600, "1 h 0 min"},    {125 * 60, "2 h 5 min"}, {-600, "menos de 1 min"}, {270, "4 min"},
        {11 * 3600 + 59 * 60, "11 h 59 min"},
    };
    for (const Case& c : cases) EXPECT_EQ(countdown(now.addSecs(c.seconds), now), c.text) << c.seconds;
}

TEST(NextEventBanner, ShowsTheNextEventWithinTwelveHoursWithItsStatusAndButton) {
    const QDateTime now(QDate(2026, 3, 10), QTime(10, 0, 30), Qt::UTC);
    const MeetingLink zoom{MeetingLink::Provider::zoom, QUrl("https://acme.zoom.us/j/1")};

    EXPECT_EQ(bannerLook(std::nullopt, now), std::nullopt);
    EXPECT_EQ(bannerLook(timed(now.addSecs(12 * 3600), 30), now), std::nullopt);
    auto far = bannerLook(timed(now.addSecs(11 * 3600 + 59 * 60), 30), now);
    ASSERT_TRUE(far);
    EXPECT_EQ(far->status, "em 11 h 59 min");
    EXPECT_EQ(far->button, BannerLook::Button::none);

    CalendarEvent meeting = timed(QDateTime(QDate(2026, 3, 10), QTime(10, 5), Qt::UTC), 30);
    meeting.meeting = zoom;
    EXPECT_EQ(bannerLook(meeting, now)->status, "em 4 min");
    EXPECT_EQ(bannerLook(meeting, now)->button, BannerLook::Button::join);
    EXPECT_EQ(bannerLook(meeting, now.addSecs(240))->status, "em menos de 1 min");
    EXPECT_EQ(bannerLook(meeting, meeting.start)->status, "Agora");
    EXPECT_EQ(bannerLook(meeting, meeting.end.addSecs(-1))->button, BannerLook::Button::join);

    CalendarEvent plain = timed(now.addSecs(-600), 30);
    EXPECT_EQ(bannerLook(plain, now)->status, "Agora");
    EXPECT_EQ(bannerLook(plain, now)->button, BannerLook::Button::timer);
    EXPECT_EQ(bannerLook(timed(now.addSecs(600), 30), now)->button, BannerLook::Button::none);
    EXPECT_EQ(calendar_texts::joinAndTimeHelp(zoom), "Entrar no Zoom e contar a duração da reunião");
}

TEST(EventRow, TimeLinesMenusAndDimming) {
    test::SystemZone zone("America/Sao_Paulo");
    const AgendaCalendar c = brazil();
    CalendarEvent e = timed(local(2026, 3, 10, 14, 0).toUTC(), 90, "Revisão");
    EXPECT_EQ(eventTimeLine(e, c), "14:00 – 15:30");
    e.location = QString();
    EXPECT_EQ(eventTimeLine(e, c), "14:00 – 15:30") << "an empty place adds nothing";
    e.location = "Sala 2";
    EXPECT_EQ(eventTimeLine(e, c), "14:00 – 15:30 · Sala 2");
    e.isAllDay = true;
    EXPECT_EQ(eventTimeLine(e, c), "Dia inteiro");

    EXPECT_TRUE(isPast(e, e.end.addSecs(1)));
    EXPECT_FALSE(isPast(e, e.end));
    EXPECT_FALSE(rowShowsJoin(e, e.start));
    e.meeting = MeetingLink{MeetingLink::Provider::teams, QUrl("https://teams.microsoft.com/l/meetup-join/x")};
    EXPECT_TRUE(rowShowsJoin(e, e.start.addSecs(-3600))) << "still to come";
    EXPECT_TRUE(rowShowsJoin(e, e.end.addSecs(-1))) << "in progress";
    EXPECT_FALSE(rowShowsJoin(e, e.end)) << "ended: no join button";
    EXPECT_FALSE(rowShowsJoin(e, e.end.addSecs(60)));

    using A = RowMenuItem::Action;
    EXPECT_EQ(rowMenu(e), (std::vector<RowMenuItem>{{A::join, "Entrar no Microsoft Teams"},
                                                    {A::note, "Nota da reunião"},
                                                    {A::timer, "Cronometrar a reunião"},
                                                    {A::openCalendar, "Abrir no Calendário"}}));
    e.meeting.reset();
    e.canEdit = true;
    EXPECT_EQ(rowMenu(e), (std::vector<RowMenuItem>{{A::note, "Nota da reunião"},
                                                    {A::timer, "Cronometrar a reunião"},
                                                    {A::edit, "Editar"},
                                                    {A::remove, "Excluir"},
                                                    {A::openCalendar, "Abrir no Calendário"}}));
}

TEST(MonthGrid, OnlyTheDayAnEventStartsIsBusyAndCountsAreByStart) {
    test::SystemZone zone("America/Sao_Paulo");
    const QList<CalendarEvent> events = {timed(local(2026, 3, 10, 23, 0).toUTC(), 120, "Virada"),
                                         timed(local(2026, 3, 12, 9, 0).toUTC(), 30, "A"),
                                         timed(local(2026, 3, 12, 10, 0).toUTC(), 30, "B"),
                                         timed(local(2026, 3, 12, 11, 0).toUTC(), 30, "C")};
    EXPECT_EQ(busyDays(events), (std::set<QDate>{QDate(2026, 3, 10), QDate(2026, 3, 12)}));
    EXPECT_EQ(eventsStartingOn(events, QDate(2026, 3, 11)), 0);
    EXPECT_EQ(eventsStartingOn(events, QDate(2026, 3, 12)), 3);
}
