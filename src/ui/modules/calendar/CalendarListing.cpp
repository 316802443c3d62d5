#include "ui/modules/calendar/CalendarListing.h"

#include "ui/kit/NotchPalette.h"
#include "ui/panel/ClockText.h"

#include <unicode/calendar.h>
#include <unicode/dtfmtsym.h>

#include <cmath>
#include <memory>

namespace velto {

namespace calendar_texts {
QString joinWith(const MeetingLink& link) { return QStringLiteral("Entrar no ") + MeetingLink::rawValue(link.provider); }
QString joinAndTimeHelp(const MeetingLink& link) {
    return joinWith(link) + QStringLiteral(" e contar a duração da reunião");
}
}  // namespace calendar_texts

namespace calendar_colors {
QColor agendaBlue() { return kit::srgb(0.45, 0.68, 1.0); }
QColor of(const CalendarEvent::Color& color) { return kit::srgb(color.r, color.g, color.b); }
}  // namespace calendar_colors

namespace {
icu::Locale icuLocale(const QLocale& locale) {
    if (locale.language() == QLocale::C) return icu::Locale("en_US_POSIX");
    return icu::Locale(locale.name().toUtf8().constData());
}
QDateTime atNoon(const QDate& day) { return QDateTime(day, QTime(12, 0)); }
}  // namespace

AgendaCalendar AgendaCalendar::forLocale(const QLocale& locale) {
    AgendaCalendar out;
    out.locale = locale;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Calendar> calendar(icu::Calendar::createInstance(icuLocale(locale), status));
    if (U_SUCCESS(status) && calendar) {
        out.firstWeekday = static_cast<int>(calendar->getFirstDayOfWeek(status));
        out.minimalDaysInFirstWeek = calendar->getMinimalDaysInFirstWeek();
    }
    if (out.firstWeekday < 1 || out.firstWeekday > 7) out.firstWeekday = 1;
    if (out.minimalDaysInFirstWeek < 1 || out.minimalDaysInFirstWeek > 7) out.minimalDaysInFirstWeek = 1;
    return out;
}

QDate AgendaCalendar::weekStart(const QDate& day) const {
    return day.addDays(-((weekday(day) - firstWeekday + 7) % 7));
}

int AgendaCalendar::weekOfYear(const QDate& day) const {
    // Week 1 is the first week with at least `minimalDaysInFirstWeek` days of the year.
    auto firstWeek = [&](int year) {
        const QDate jan1(year, 1, 1);
        const QDate start = weekStart(jan1);
        const qint64 daysInYear = 7 - start.daysTo(jan1);
        return daysInYear >= minimalDaysInFirstWeek ? start : start.addDays(7);
    };
    const QDate next = firstWeek(day.year() + 1);
    if (day >= next) return 1;
    QDate first = firstWeek(day.year());
    if (day < first) first = firstWeek(day.year() - 1);
    return static_cast<int>(first.daysTo(day) / 7) + 1;
}

std::vector<QDate> AgendaCalendar::monthDays(const QDate& month) const {
    const QDate first = weekStart(QDate(month.year(), month.month(), 1));
    std::vector<QDate> days;
    days.reserve(42);
    for (int i = 0; i < 42; ++i) days.push_back(first.addDays(i));
    return days;
}

QStringList AgendaCalendar::veryShortWeekdaySymbols(int starting) const {
    QStringList symbols;
    UErrorCode status = U_ZERO_ERROR;
    icu::DateFormatSymbols formats(icuLocale(locale), status);
    int32_t count = 0;
    const icu::UnicodeString* names =
        U_SUCCESS(status) ? formats.getWeekdays(count, icu::DateFormatSymbols::STANDALONE, icu::DateFormatSymbols::NARROW)
                          : nullptr;
    // ICU's list starts with an empty entry, then Sunday.
    for (int i = 1; i <= 7; ++i) {
        if (names && i < count)
            symbols << QString(reinterpret_cast<const QChar*>(names[i].getBuffer()), names[i].length());
        else
            symbols << QLocale(locale).standaloneDayName(i == 1 ? 7 : i - 1, QLocale::NarrowFormat);
    }
    const int from = std::clamp(starting, 1, 7) - 1;
    return symbols.mid(from) + symbols.mid(0, from);
}

QString AgendaCalendar::monthTitle(const QDate& month) const { return ClockText::withSkeleton("MMMMy", atNoon(month), locale); }
QString AgendaCalendar::weekdayAndDay(const QDate& day) const { return ClockText::withSkeleton("EEEd", atNoon(day), locale); }
QString AgendaCalendar::dayTitle(const QDate& day) const { return ClockText::weekdayDayMonth(atNoon(day), locale); }
QString AgendaCalendar::shortTime(const QDateTime& at) const { return ClockText::shortTime(at.toLocalTime(), locale); }

EventDraft EventDraft::forDay(const QDate& day, const QDateTime& now) {
    EventDraft draft;
    const QDateTime local = now.toLocalTime();
    QDateTime base = day == local.date() ? local : QDateTime(day, QTime(9, 0));
    if (!base.isValid()) base = day.startOfDay().addSecs(9 * 3600);
    const int m = base.time().minute();
    const QDateTime rounded = base.addSecs(60 * (m >= 30 ? 60 - m : 30 - m));
    QDateTime start(rounded.date(), QTime(rounded.time().hour(), rounded.time().minute(), 0));
    draft.start = start.isValid() ? start : rounded;
    return draft;
}

EventDraft EventDraft::forEvent(const CalendarEvent& event) {
    EventDraft draft;
    draft.id = event.id;
    draft.title = event.title;
    draft.start = event.start;
    const qint64 minutes = event.start.secsTo(event.end) / 60;
    draft.minutes = static_cast<int>(std::max<qint64>(5, minutes));
    return draft;
}

QString durationText(int minutes) {
    if (minutes < 60) return QStringLiteral("%1 min").arg(minutes);
    QString text = QStringLiteral("%1 h").arg(minutes / 60);
    if (minutes % 60 != 0) text += QStringLiteral(" 30");
    return text;
}

std::vector<std::pair<int, QString>> durationOptions(int current) {
    std::vector<std::pair<int, QString>> options;
    bool listed = false;
    for (int minutes : {15, 30, 45, 60, 90, 120, 180}) {
        options.emplace_back(minutes, durationText(minutes));
        listed = listed || minutes == current;
    }
    if (!listed) options.emplace_back(current, QString::number(current) + QStringLiteral(" min"));
    return options;
}

QString countdown(const QDateTime& to, const QDateTime& from) {
    const qint64 m = from.msecsTo(to) / 60000;  // toward zero
    if (m < 1) return QStringLiteral("menos de 1 min");
    if (m <= 59) return QStringLiteral("%1 min").arg(m);
    return QStringLiteral("%1 h %2 min").arg(m / 60).arg(m % 60);
}

std::optional<BannerLook> bannerLook(const std::optional<CalendarEvent>& next, const QDateTime& now) {
    if (!next) return std::nullopt;
    if (static_cast<double>(now.msecsTo(next->start)) / 1000.0 >= bannerHorizon) return std::nullopt;
    BannerLook look;
    look.event = *next;
    const bool happening = next->start <= now && now < next->end;
    look.status = happening ? calendar_texts::now : QStringLiteral("em ") + countdown(next->start, now);
    if (next->meeting) look.button = BannerLook::Button::join;
    else if (happening) look.button = BannerLook::Button::timer;
    return look;
}

QString eventTimeLine(const CalendarEvent& event, const AgendaCalendar& calendar) {
    if (event.isAllDay) return calendar_texts::allDay;
    QString line = calendar.shortTime(event.start) + QStringLiteral(" – ") + calendar.shortTime(event.end);
    if (event.location && !event.location->isEmpty()) line += QStringLiteral(" · ") + *event.location;
    return line;
}

bool isPast(const CalendarEvent& event, const QDateTime& now) { return event.end < now; }

bool rowShowsJoin(const CalendarEvent& event, const QDateTime& now) {
    return event.meeting.has_value() && event.end > now;
}

std::vector<RowMenuItem> rowMenu(const CalendarEvent& event) {
    using A = RowMenuItem::Action;
    std::vector<RowMenuItem> items;
    if (event.meeting) items.push_back({A::join, calendar_texts::joinWith(*event.meeting)});
    items.push_back({A::note, calendar_texts::meetingNote});
    items.push_back({A::timer, calendar_texts::timeMeeting});
    if (event.canEdit) {
        items.push_back({A::edit, calendar_texts::edit});
        items.push_back({A::remove, calendar_texts::remove});
    }
    items.push_back({A::openCalendar, calendar_texts::openInCalendar});
    return items;
}

std::set<QDate> busyDays(const QList<CalendarEvent>& events) {
    std::set<QDate> days;
    for (const CalendarEvent& e : events) days.insert(e.start.toLocalTime().date());
    return days;
}

int eventsStartingOn(const QList<CalendarEvent>& events, const QDate& day) {
    int count = 0;
    for (const CalendarEvent& e : events)
        if (e.start.toLocalTime().date() == day) ++count;
    return count;
}

}  // namespace velto
