#pragma once

// What the Agenda shows, worked out without drawing: its texts, the event draft of the editor,
// the days of the month grid and the week strip, the banner's countdown, the event rows' lines
// and menus, and the editor's durations.

#include "core/support/AppLocale.h"
#include "system/calendar/CalendarEvent.h"

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace velto {

namespace calendar_texts {
inline const QString moduleID = QStringLiteral("calendar");
inline const QString title = QStringLiteral("Agenda");
inline const QString symbol = QStringLiteral("calendar");
inline const QString month = QStringLiteral("Mês");
inline const QString week = QStringLiteral("Semana");
inline const QString newEvent = QStringLiteral("Novo compromisso");
inline const QString editEvent = QStringLiteral("Editar compromisso");
inline const QString openCalendar = QStringLiteral("Abrir Calendário");
inline const QString noEvents = QStringLiteral("Nenhum compromisso.");
inline const QString allDay = QStringLiteral("Dia inteiro");
inline const QString now = QStringLiteral("Agora");
inline const QString join = QStringLiteral("Entrar");
inline const QString timeIt = QStringLiteral("Cronometrar");
inline const QString timeItHelp = QStringLiteral("Contar a duração desta reunião no notch");
inline const QString meetingNote = QStringLiteral("Nota da reunião");
inline const QString timeMeeting = QStringLiteral("Cronometrar a reunião");
inline const QString edit = QStringLiteral("Editar");
inline const QString remove = QStringLiteral("Excluir");
inline const QString openInCalendar = QStringLiteral("Abrir no Calendário");
inline const QString titlePlaceholder = QStringLiteral("Título");
inline const QString startLabel = QStringLiteral("Início");
inline const QString durationLabel = QStringLiteral("Duração");
inline const QString calendarPrefix = QStringLiteral("Calendário: ");
inline const QString cancel = QStringLiteral("Cancelar");
inline const QString save = QStringLiteral("Salvar");
inline const QString needsTitle = QStringLiteral("Dê um título ao compromisso.");
inline const QString weekPrefix = QStringLiteral("Semana ");
// "Entrar no Zoom"
QString joinWith(const MeetingLink& link);
// "Entrar no Zoom e contar a duração da reunião"
QString joinAndTimeHelp(const MeetingLink& link);
}  // namespace calendar_texts

// The fixed colour of the agenda: busy marks, the countdown and the join icon.
namespace calendar_colors {
QColor agendaBlue();
QColor of(const CalendarEvent::Color& color);
}  // namespace calendar_colors

// The user's calendar as the agenda counts it: weekday numbers run 1 (Sunday) to 7 (Saturday).
struct AgendaCalendar {
    int firstWeekday = 1;
    int minimalDaysInFirstWeek = 1;
    QLocale locale;

    // The locale's own rules (pt_BR: weeks from Sunday, week 1 holds 1 January).
    static AgendaCalendar forLocale(const QLocale& locale = appLocale());

    // 1 Sunday … 7 Saturday.
    static int weekday(const QDate& day) { return day.dayOfWeek() % 7 + 1; }
    // The first day of the week holding `day`.
    QDate weekStart(const QDate& day) const;
    // The week of the year of `day` by the calendar's rules; the days of a week that holds the
    // next year's week 1 are in week 1.
    int weekOfYear(const QDate& day) const;
    // The 42 days the month grid shows for the month holding `month`: from the first day of the
    // week holding its 1st.
    std::vector<QDate> monthDays(const QDate& month) const;
    // The very short stand-alone weekday symbols, from weekday `starting` (1 = Sunday) on.
    QStringList veryShortWeekdaySymbols(int starting) const;

    // "janeiro de 2026", "seg., 5", "segunda-feira, 5 de janeiro".
    QString monthTitle(const QDate& month) const;
    QString weekdayAndDay(const QDate& day) const;
    QString dayTitle(const QDate& day) const;
    QString shortTime(const QDateTime& at) const;
};

// The event being created or edited.
struct EventDraft {
    std::optional<QString> id;  // none for a new event
    QString title;
    QDateTime start;
    int minutes = 30;

    bool operator==(const EventDraft&) const = default;

    // A new event on `day`: today from the next half hour strictly after the current minute,
    // another day at 09:30; 30 minutes, no title.
    static EventDraft forDay(const QDate& day, const QDateTime& now);
    // An existing event: its length in whole minutes, at least 5.
    static EventDraft forEvent(const CalendarEvent& event);
};

// The editor's durations: 15 min … 3 h, then the draft's own when it is none of them.
std::vector<std::pair<int, QString>> durationOptions(int current);
QString durationText(int minutes);

// "menos de 1 min", "5 min", "2 h 5 min": whole minutes, cut toward zero.
QString countdown(const QDateTime& to, const QDateTime& from);

// The next-event banner for the event the service names.
struct BannerLook {
    enum class Button { join, timer, none };
    CalendarEvent event;
    QString status;  // "Agora" or "em 25 min"
    Button button = Button::none;
};
// None without an event or when it starts 12 hours or more from now.
std::optional<BannerLook> bannerLook(const std::optional<CalendarEvent>& next, const QDateTime& now);
inline constexpr double bannerHorizon = 43200;

// An event row: its time line, whether it is dimmed and whether it shows the join button.
QString eventTimeLine(const CalendarEvent& event, const AgendaCalendar& calendar);
bool isPast(const CalendarEvent& event, const QDateTime& now);
// The join button shows only while the meeting has not ended.
bool rowShowsJoin(const CalendarEvent& event, const QDateTime& now);

// A row's context menu, in order.
struct RowMenuItem {
    enum class Action { join, note, timer, edit, remove, openCalendar };
    Action action;
    QString title;
    bool operator==(const RowMenuItem&) const = default;
};
std::vector<RowMenuItem> rowMenu(const CalendarEvent& event);

// The days on which an event starts; how many start on each day.
std::set<QDate> busyDays(const QList<CalendarEvent>& events);
int eventsStartingOn(const QList<CalendarEvent>& events, const QDate& day);

}  // namespace velto
