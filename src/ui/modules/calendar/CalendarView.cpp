#include "ui/modules/calendar/CalendarView.h"

#include "core/support/Clock.h"
#include "system/calendar/CalendarService.h"
#include "ui/kit/NotchActionButton.h"
#include "ui/kit/NotchIconButton.h"
#include "ui/kit/NotchSegmented.h"
#include "ui/kit/Stack.h"
#include "ui/modules/calendar/CalendarConnectView.h"
#include "ui/modules/calendar/DayAgenda.h"
#include "ui/modules/calendar/EventEditor.h"
#include "ui/modules/calendar/MonthGrid.h"
#include "ui/modules/calendar/NextEventBanner.h"
#include "ui/modules/calendar/WeekStrip.h"

#include <QVBoxLayout>

namespace velto {

AgendaView::AgendaView(CalendarService& calendar, MeetingActions& meetings, Clock& clock, QWidget* parent)
    : QWidget(parent), m_calendar(calendar), m_clock(clock), m_agendaCalendar(AgendaCalendar::forLocale()) {
    m_selectedDay = m_clock.now().toLocalTime().date();
    m_actions.service = &m_calendar;
    m_actions.meetings = &meetings;
    m_actions.edit = [this](const EventDraft& draft) { setEditing(draft); };

    m_scopePicker = new kit::NotchSegmented<CalendarScope>(
        {{CalendarScope::month, calendar_texts::month, std::nullopt},
         {CalendarScope::week, calendar_texts::week, std::nullopt}},
        kit::Binding<CalendarScope>([this] { return m_scope; }, [this](const CalendarScope& s) { setScope(s); }));
    m_left = new QWidget;
    m_left->setFixedWidth(kLeftColumnWidth);
    kit::Stack::vertical(6).crossAlignment(Qt::Alignment()).add(m_scopePicker, Qt::AlignLeft).install(m_left);

    m_banner = new NextEventBanner(m_calendar, m_clock, m_actions);
    m_day = new DayAgenda(m_calendar, m_selectedDay, m_clock, m_agendaCalendar, m_actions);
    m_list = new QWidget;
    // The banner brings its own spacing below it, so it takes no room while it shows nothing.
    auto list = kit::Stack::vertical(0).crossAlignment(Qt::Alignment()).add(m_banner).add(m_day);
    list.stretch(m_day);
    list.install(m_list);
    m_right = new QWidget;
    auto right = kit::Stack::vertical(6).crossAlignment(Qt::Alignment()).add(m_list);
    right.stretch(m_list);
    right.install(m_right);

    auto columns = kit::Stack::horizontal(kColumnSpacing).add(m_left, Qt::AlignTop).add(m_right, Qt::Alignment());
    columns.stretch(m_right);
    columns.install(this);

    m_newEvent = new kit::NotchIconButton(QStringLiteral("plus"), calendar_texts::newEvent, 22,
                                          [this] { setEditing(EventDraft::forDay(m_selectedDay, m_clock.now())); });
    m_openCalendar = new kit::NotchIconButton(QStringLiteral("arrow.up.forward.app"), calendar_texts::openCalendar, 22,
                                              [this] { m_calendar.openCalendarApp(); });
    m_corner = kit::container(kit::Stack::horizontal(4).add(m_newEvent).add(m_openCalendar), this);
    m_corner->adjustSize();

    connect(&m_calendar, &CalendarService::refreshed, this, &AgendaView::refresh);
    setScope(CalendarScope::month);
}

AgendaView::~AgendaView() = default;

MonthGrid* AgendaView::monthGrid() const { return m_month.data(); }
WeekStrip* AgendaView::weekStrip() const { return m_week.data(); }
EventEditor* AgendaView::editor() const { return m_editor.data(); }

void AgendaView::setSelectedDay(const QDate& day) {
    if (!day.isValid() || day == m_selectedDay) return;
    m_selectedDay = day;
    m_day->setDay(day);
    refresh();
}

void AgendaView::setScope(CalendarScope scope) {
    if (scope == m_scope && (m_month || m_week)) return;
    m_scope = scope;
    // Each switch builds the navigation anew: the month grid opens on the current month again.
    delete m_month.data();
    delete m_week.data();
    auto selected = kit::Binding<QDate>([this] { return m_selectedDay; }, [this](const QDate& d) { setSelectedDay(d); });
    auto* column = static_cast<QBoxLayout*>(m_left->layout());
    if (scope == CalendarScope::month) {
        m_month = new MonthGrid(m_calendar, selected, m_clock, m_agendaCalendar);
        column->addWidget(m_month);
    } else {
        m_week = new WeekStrip(m_calendar, selected, m_clock, m_agendaCalendar);
        column->addWidget(m_week);
    }
    column->addStretch();
    // Only the last stretch stays.
    for (int i = column->count() - 2; i >= 0; --i)
        if (column->itemAt(i)->spacerItem()) delete column->takeAt(i);
    m_scopePicker->refresh();
}

void AgendaView::setEditing(std::optional<EventDraft> draft) {
    if (draft == m_editing) return;
    m_editing = std::move(draft);
    if (m_editor) {
        m_editor->hide();
        m_editor->deleteLater();
        m_editor = nullptr;
    }
    if (m_editing) {
        m_editor = new EventEditor(*m_editing, m_calendar, [this] { setEditing(std::nullopt); });
        static_cast<QBoxLayout*>(m_right->layout())->addWidget(m_editor, 1);
    }
    m_list->setVisible(!m_editing);
    // While a draft is open no second one can start.
    m_corner->setVisible(!m_editing);
    if (!m_editing) refresh();
}

void AgendaView::refresh() {
    if (m_month) m_month->refresh();
    if (m_week) m_week->refresh();
    m_day->refresh();
}

void AgendaView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    placeCorner();
    m_calendar.start();
}

void AgendaView::resizeEvent(QResizeEvent*) { placeCorner(); }

void AgendaView::placeCorner() {
    m_corner->adjustSize();
    m_corner->move(width() - m_corner->width(), 0);
    m_corner->raise();
}

CalendarRootView::CalendarRootView(CalendarService& calendar, MeetingActions& meetings, PermissionsCenter& permissions,
                                   Clock& clock, QWidget* parent)
    : QWidget(parent), m_calendar(calendar), m_meetings(meetings), m_permissions(permissions), m_clock(clock) {
    new QVBoxLayout(this);
    layout()->setContentsMargins(0, 0, 0, 0);
    connect(&m_calendar, &CalendarService::accessChanged, this, &CalendarRootView::refresh);
    connect(&m_calendar, &CalendarService::subscriptionsChanged, this, &CalendarRootView::refresh);
    refresh();
}

CalendarRootView::~CalendarRootView() = default;

CalendarConnectView* CalendarRootView::connectView() const { return m_connect.data(); }
AgendaView* CalendarRootView::agenda() const { return m_agenda.data(); }

void CalendarRootView::refresh() {
    const bool connected = m_calendar.isConnected();
    if (connected && !m_agenda) {
        delete m_connect.data();
        m_agenda = new AgendaView(m_calendar, m_meetings, m_clock);
        layout()->addWidget(m_agenda);
    } else if (!connected && !m_connect) {
        delete m_agenda.data();
        m_connect = new CalendarConnectView(m_calendar, m_permissions);
        layout()->addWidget(m_connect);
    }
}

}  // namespace velto
