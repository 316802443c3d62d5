#include "ui/modules/calendar/DayAgenda.h"

#include "core/support/Clock.h"
#include "system/calendar/CalendarService.h"
#include "ui/kit/KeyedList.h"
#include "ui/kit/NotchPalette.h"
#include "ui/kit/Stack.h"
#include "ui/kit/Shapes.h"
#include "ui/kit/Text.h"
#include "ui/modules/calendar/CalendarControls.h"

#include <QContextMenuEvent>
#include <QGraphicsOpacityEffect>
#include <QMenu>
#include <QPainter>

namespace velto {

EventRow::EventRow(const CalendarEvent& event, const QDateTime& now, AgendaCalendar calendar, AgendaActions actions,
                   QWidget* parent)
    : QWidget(parent), m_calendar(std::move(calendar)), m_actions(std::move(actions)) {
    setFixedHeight(kHeight);
    m_bar = new ColourBar;
    m_title = new kit::Text(QString(), 12, kit::Weight::medium);
    m_title->setLineLimit(1);
    m_time = new kit::Text(QString(), 10.5);
    m_time->setRole(kit::PaletteRole::secondary);
    m_time->setLineLimit(1);
    m_join = new PlainSymbolButton(QStringLiteral("video.fill"), 10, kit::Weight::regular,
                                   kit::Ink(calendar_colors::agendaBlue()), QSize(20, 20), [this] { m_actions.join(m_event); });
    auto* texts = kit::container(kit::Stack::vertical(0).crossAlignment(Qt::AlignLeft).add(m_title).add(m_time));
    texts->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto row = kit::Stack::horizontal(8).padding(6, 0, 6, 0).add(m_bar, Qt::Alignment()).add(texts);
    row.stretch(texts).add(m_join);
    row.install(this);
    setEvent(event, now);
}

void EventRow::setEvent(const CalendarEvent& event, const QDateTime& now) {
    m_event = event;
    m_bar->setColor(calendar_colors::of(event.color));
    m_title->setText(event.title);
    m_time->setText(eventTimeLine(event, m_calendar));
    m_join->setVisible(rowShowsJoin(event, now));
    if (event.meeting) m_join->setToolTip(calendar_texts::joinWith(*event.meeting));
    const bool dimmed = isPast(event, now);
    if (dimmed != m_dimmed) {
        m_dimmed = dimmed;
        if (dimmed) {
            auto* fade = new QGraphicsOpacityEffect(this);
            fade->setOpacity(pastOpacity);
            setGraphicsEffect(fade);
        } else {
            setGraphicsEffect(nullptr);
        }
    }
}

QMenu* EventRow::makeMenu() {
    // Not the row's child: the agenda may drop the row while its menu is open.
    auto* menu = new QMenu;
    for (const RowMenuItem& item : rowMenu(m_event)) {
        QAction* action = menu->addAction(item.title);
        const RowMenuItem::Action what = item.action;
        connect(action, &QAction::triggered, menu,
                [actions = m_actions, event = m_event, what] { actions.perform(what, event); });
        if (what == RowMenuItem::Action::remove) action->setProperty("destructive", true);
    }
    return menu;
}

void EventRow::contextMenuEvent(QContextMenuEvent* event) {
    std::unique_ptr<QMenu> menu(makeMenu());
    menu->exec(event->globalPos());
}

void EventRow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(kit::roundedRect(QRectF(rect()), 8), kit::paletteOf(this).surface);
}

DayAgenda::DayAgenda(CalendarService& service, const QDate& day, Clock& clock, AgendaCalendar calendar,
                     AgendaActions actions, QWidget* parent)
    : QWidget(parent), m_service(service), m_day(day), m_clock(clock), m_calendar(std::move(calendar)),
      m_actions(std::move(actions)) {
    m_title = new kit::Text(QString(), 11, kit::Weight::semibold);
    m_title->setRole(kit::PaletteRole::tertiary);
    m_title->setLineLimit(1);
    m_empty = new kit::Text(calendar_texts::noEvents, 12);
    m_empty->setRole(kit::PaletteRole::secondary);
    m_list = new kit::KeyedList(Qt::Vertical, 3);
    auto column = kit::Stack::vertical(4).crossAlignment(Qt::Alignment()).add(m_title).add(m_empty).add(m_list);
    column.stretch(m_list);
    column.spring(0);
    column.install(this);
    refresh();
}

void DayAgenda::setDay(const QDate& day) {
    if (day == m_day) return;
    m_day = day;
    refresh();
}

std::vector<EventRow*> DayAgenda::rows() const {
    std::vector<EventRow*> out;
    for (QWidget* row : m_list->rows())
        if (auto* r = qobject_cast<EventRow*>(row)) out.push_back(r);
    return out;
}

void DayAgenda::refresh() {
    m_title->setText(m_calendar.dayTitle(m_day));
    const QList<CalendarEvent> events = m_service.events(m_day.startOfDay(), m_day.addDays(1).startOfDay());
    const QDateTime now = m_clock.now();
    m_empty->setVisible(events.isEmpty());
    m_list->setVisible(!events.isEmpty());
    std::vector<QString> keys;
    keys.reserve(static_cast<size_t>(events.size()));
    for (const CalendarEvent& e : events)
        if (std::find(keys.begin(), keys.end(), e.id) == keys.end()) keys.push_back(e.id);
    m_list->setKeys(keys, [&](const QString& key) -> QWidget* {
        const auto it = std::find_if(events.begin(), events.end(), [&](const CalendarEvent& e) { return e.id == key; });
        return new EventRow(*it, now, m_calendar, m_actions);
    });
    for (const CalendarEvent& e : events)
        if (auto* row = m_list->rowAs<EventRow>(e.id)) row->setEvent(e, now);
}

}  // namespace velto
