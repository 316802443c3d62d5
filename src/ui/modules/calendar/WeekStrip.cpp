#include "ui/modules/calendar/WeekStrip.h"

#include "core/support/AppLocale.h"
#include "core/support/Clock.h"
#include "system/calendar/CalendarService.h"
#include "ui/kit/ContentImage.h"
#include "ui/kit/Fonts.h"
#include "ui/kit/NotchPalette.h"
#include "ui/kit/Stack.h"
#include "ui/kit/Shapes.h"
#include "ui/kit/Text.h"
#include "ui/modules/calendar/CalendarControls.h"

#include <QLocale>
#include <QPainter>

namespace velto {

WeekDayRow::WeekDayRow(std::function<void()> action, QWidget* parent) : HoverButton(std::move(action), parent) {
    setMinimumHeight(kMinimumHeight);
    setMaximumHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void WeekDayRow::setLook(const Look& look) {
    if (look == m_look) return;
    m_look = look;
    update();
    kit::contentChanged(this);
}

void WeekDayRow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const kit::NotchPalette& pal = kit::paletteOf(this);
    // The row proper, up to 18 points, over the gap to the next row.
    const QRectF row(0, 0, width(), std::min(18, std::max(kMinimumHeight, height() - 4)));
    if (m_look.selected) p.fillPath(kit::roundedRect(row, 5), pal.surfaceHover);
    p.setPen(m_look.selected ? pal.primary : pal.secondary);
    const QRectF inner = row.adjusted(8, 0, -8, 0);
    p.setFont(kit::systemFont(11, m_look.isToday ? kit::Weight::bold : kit::Weight::medium));
    p.drawText(inner, Qt::AlignVCenter | Qt::AlignLeft, m_look.text);
    if (m_look.count >= 1) {
        p.setFont(kit::systemFont(10.5, kit::Weight::semibold));
        p.drawText(inner, Qt::AlignVCenter | Qt::AlignRight, appLocale().toString(m_look.count));
    }
}

WeekStrip::WeekStrip(CalendarService& service, kit::Binding<QDate> selectedDay, Clock& clock, AgendaCalendar calendar,
                     QWidget* parent)
    : QWidget(parent), m_service(service), m_selected(std::move(selectedDay)), m_clock(clock),
      m_calendar(std::move(calendar)) {
    auto move = [this](int days) { m_selected.set(m_selected.get().addDays(days)); };
    m_previous = new PlainSymbolButton(QStringLiteral("chevron.left"), 10, kit::Weight::bold,
                                       kit::Ink(kit::PaletteRole::secondary), QSize(18, 18), [move] { move(-7); });
    m_next = new PlainSymbolButton(QStringLiteral("chevron.right"), 10, kit::Weight::bold,
                                   kit::Ink(kit::PaletteRole::secondary), QSize(18, 18), [move] { move(7); });
    m_title = new kit::Text(QString(), 12, kit::Weight::semibold);
    auto column = kit::Stack::vertical(0).crossAlignment(Qt::Alignment());
    column.add(kit::container(kit::Stack::horizontal().add(m_previous).spring().add(m_title).spring().add(m_next)));
    column.space(4);
    for (int i = 0; i < 7; ++i) {
        auto* row = new WeekDayRow({});
        row->setAction([this, row] { m_selected.set(row->look().day); });
        column.add(row);
        m_rows.push_back(row);
    }
    column.install(this);
    refresh();
}

QDate WeekStrip::weekStart() const { return m_calendar.weekStart(m_selected.get()); }

void WeekStrip::refresh() {
    const QDate start = weekStart();
    m_title->setText(calendar_texts::weekPrefix + appLocale().toString(m_calendar.weekOfYear(start)));
    const QList<CalendarEvent> events = m_service.events(start.startOfDay(), start.addDays(7).startOfDay());
    const QDate selected = m_selected.get();
    const QDate today = m_clock.now().toLocalTime().date();
    for (int i = 0; i < 7; ++i) {
        const QDate day = start.addDays(i);
        m_rows[static_cast<size_t>(i)]->setLook(
            {day, m_calendar.weekdayAndDay(day), eventsStartingOn(events, day), day == selected, day == today});
    }
}

}  // namespace velto
