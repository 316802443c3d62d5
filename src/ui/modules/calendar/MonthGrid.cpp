#include "ui/modules/calendar/MonthGrid.h"

#include "core/support/Clock.h"
#include "system/calendar/CalendarService.h"
#include "ui/kit/Stack.h"
#include "ui/kit/Text.h"
#include "ui/modules/calendar/CalendarControls.h"
#include "ui/modules/calendar/DayCell.h"

#include <QGridLayout>

namespace velto {

namespace {
PlainSymbolButton* chevron(const QString& symbol, std::function<void()> action) {
    return new PlainSymbolButton(symbol, 10, kit::Weight::bold, kit::Ink(kit::PaletteRole::secondary), QSize(18, 18),
                                 std::move(action));
}
}  // namespace

std::vector<QDate> MonthGrid::days(const QDate& month, const AgendaCalendar& calendar) {
    return calendar.monthDays(month);
}

MonthGrid::MonthGrid(CalendarService& service, kit::Binding<QDate> selectedDay, Clock& clock, AgendaCalendar calendar,
                     QWidget* parent)
    : QWidget(parent), m_service(service), m_selected(std::move(selectedDay)), m_clock(clock),
      m_calendar(std::move(calendar)) {
    const QDate today = m_clock.now().toLocalTime().date();
    m_month = QDate(today.year(), today.month(), 1);

    m_title = new kit::Text(QString(), 12, kit::Weight::semibold);
    m_title->setLineLimit(1);
    m_previous = chevron(QStringLiteral("chevron.left"), [this] { showMonth(m_month.addMonths(-1)); });
    m_next = chevron(QStringLiteral("chevron.right"), [this] { showMonth(m_month.addMonths(1)); });
    auto* header = kit::container(kit::Stack::horizontal(6).add(m_title).spring().add(m_previous).add(m_next));

    auto* grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(0);
    grid->setVerticalSpacing(0);  // the cells keep their own point below
    const QStringList symbols = m_calendar.veryShortWeekdaySymbols(m_calendar.firstWeekday);
    for (int column = 0; column < 7; ++column) {
        auto* symbol = new kit::Text(symbols.value(column), 9, kit::Weight::semibold);
        symbol->setRole(kit::PaletteRole::tertiary);
        symbol->setAlignment(Qt::AlignHCenter);
        grid->addWidget(symbol, 0, column, Qt::AlignHCenter);
        grid->setColumnMinimumWidth(column, 10);
        grid->setColumnStretch(column, 1);
        m_weekdays.push_back(symbol);
    }
    for (int i = 0; i < 42; ++i) {
        auto* cell = new DayCell({}, {});
        cell->setAction([this, cell] { m_selected.set(cell->look().day); });
        grid->addWidget(cell, 1 + i / 7, i % 7);
        m_cells.push_back(cell);
    }
    auto* page = new QWidget;
    page->setLayout(grid);
    kit::Stack::vertical(3).crossAlignment(Qt::Alignment()).add(header).add(page).install(this);
    refresh();
}

QStringList MonthGrid::weekdayHeader() const {
    QStringList out;
    for (kit::Text* t : m_weekdays) out << t->text();
    return out;
}

void MonthGrid::showMonth(const QDate& month) {
    m_month = QDate(month.year(), month.month(), 1);
    refresh();
}

void MonthGrid::refresh() {
    m_title->setText(m_calendar.monthTitle(m_month));
    const std::vector<QDate> shown = days(m_month, m_calendar);
    const QList<CalendarEvent> events =
        m_service.events(shown.front().startOfDay(), shown.back().addDays(1).startOfDay());
    const std::set<QDate> busy = busyDays(events);
    const QDate selected = m_selected.get();
    const QDate today = m_clock.now().toLocalTime().date();
    for (size_t i = 0; i < m_cells.size(); ++i) {
        const QDate day = shown[i];
        m_cells[i]->setLook({day, day.year() == m_month.year() && day.month() == m_month.month(), day == selected,
                             busy.contains(day), day == today});
    }
}

}  // namespace velto
