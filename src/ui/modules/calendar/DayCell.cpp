#include "ui/modules/calendar/DayCell.h"

#include "core/support/AppLocale.h"
#include "ui/kit/ContentImage.h"
#include "ui/kit/Fonts.h"
#include "ui/kit/NotchPalette.h"
#include "ui/modules/calendar/CalendarListing.h"

#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>

namespace velto {

DayCell::DayCell(const Look& look, std::function<void()> action, QWidget* parent)
    : HoverButton(std::move(action), parent), m_look(look) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setMinimumHeight(kMinimumHeight);
    setMaximumHeight(kHeight);
}

void DayCell::setLook(const Look& look) {
    if (look == m_look) return;
    m_look = look;
    update();
    kit::contentChanged(this);
}

QColor DayCell::numberColor() const {
    const kit::NotchPalette& pal = kit::paletteOf(this);
    // Today's number stands on the primary circle: dark on the dark theme's light circle.
    if (m_look.isToday) return pal.isDark ? QColor(Qt::black) : QColor(Qt::white);
    return m_look.inMonth ? pal.primary : pal.tertiary;
}

std::optional<QColor> DayCell::circleColor() const {
    const kit::NotchPalette& pal = kit::paletteOf(this);
    if (m_look.isToday) return pal.primary;
    if (m_look.selected) return pal.surfaceHover;
    return std::nullopt;
}

void DayCell::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The number's 19 × 17 frame, the dot's 3 points below it and 1 to the next row. In a row
    // too short for that the number keeps what it needs and the dot sits at the row's foot.
    const double row = std::min<double>(height(), kHeight);
    const double dot = row >= 18 ? 3 : 2;
    const double frameHeight = row >= kHeight ? 17.0 : std::min(17.0, row - 1);
    const QRectF frame((width() - 19) / 2.0, 0, 19, frameHeight);
    const double dotTop = std::min(frame.bottom(), row - dot);
    const QString number = appLocale().toString(m_look.day.day());
    // The number stands inside its disc with a little room all round: the disc widens into a
    // capsule for two wide digits (up to the cell's width) and the number shrinks when even that
    // is too narrow or the row too short.
    QFont font = kit::systemFont(frameHeight >= 16 ? 10.5 : 10, m_look.isToday ? kit::Weight::bold : kit::Weight::medium);
    const double side = frameHeight;
    const double widest = std::max<double>(side, width() - 1);
    QRectF ink = QFontMetricsF(font).tightBoundingRect(number);
    double discWidth = std::min(widest, std::max(side, ink.width() + 6));
    while ((ink.width() + 5 > discWidth || ink.height() + 4 > side) && font.pointSizeF() > 6) {
        font.setPointSizeF(font.pointSizeF() - 0.5);
        ink = QFontMetricsF(font).tightBoundingRect(number);
        discWidth = std::min(widest, std::max(side, ink.width() + 6));
    }
    const QPointF centre(frame.center().x(), frame.top() + side / 2);
    if (const auto circle = circleColor()) {
        p.setPen(Qt::NoPen);
        p.setBrush(*circle);
        p.drawRoundedRect(QRectF(centre.x() - discWidth / 2, frame.top(), discWidth, side), side / 2, side / 2);
    }
    // Placed by its ink, not its line: digits sit on the baseline, well above the descent.
    p.setFont(font);
    p.setPen(numberColor());
    p.drawText(QPointF(centre.x() - ink.width() / 2 - ink.left(), centre.y() - ink.height() / 2 - ink.top()), number);
    if (m_look.busy) {
        p.setPen(Qt::NoPen);
        p.setBrush(calendar_colors::agendaBlue());
        p.drawEllipse(QRectF(frame.center().x() - dot / 2, dotTop, dot, dot));
    }
}

}  // namespace velto
