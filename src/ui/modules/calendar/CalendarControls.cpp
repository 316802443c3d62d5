#include "ui/modules/calendar/CalendarControls.h"

#include "ui/kit/ContentImage.h"
#include "ui/kit/NotchActionButton.h"
#include "ui/kit/NotchIconButton.h"
#include "ui/kit/Fonts.h"
#include "ui/kit/NotchPalette.h"
#include "ui/kit/Shapes.h"
#include "ui/kit/SymbolCatalog.h"
#include "ui/modules/calendar/CalendarListing.h"

#include <QActionGroup>
#include <QMenu>
#include <QPainter>

namespace velto {

ColourBar::ColourBar(std::optional<int> height, QWidget* parent) : QWidget(parent) {
    setFixedWidth(3);
    if (height) setFixedHeight(*height);
    else setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
}

void ColourBar::setColor(const QColor& color) {
    if (color == m_color) return;
    m_color = color;
    update();
    kit::contentChanged(this);
}

void ColourBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(kit::roundedRect(QRectF(rect()), 2), m_color);
}

PlainSymbolButton::PlainSymbolButton(const QString& symbol, double points, kit::Weight weight, kit::Ink ink,
                                     QSize size, std::function<void()> action, QWidget* parent)
    : HoverButton(std::move(action), parent), m_symbol(symbol), m_points(points), m_weight(weight), m_ink(ink),
      m_size(size) {
    setFixedSize(size);
    setCursor(Qt::PointingHandCursor);
}

void PlainSymbolButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor color = m_ink.resolve(this);
    if (isHovering()) color = kit::brightened(color, 0.15);
    if (isDown()) color.setAlphaF(color.alphaF() * 0.7f);
    // The symbol font has one weight: a bold symbol is drawn a little larger.
    const double points = m_weight == kit::Weight::bold ? m_points * 1.1 : m_points;
    kit::drawSymbol(p, QRectF(rect()), m_symbol, points, color);
}

DurationPicker::DurationPicker(std::function<int()> get, std::function<void(int)> set, QWidget* parent)
    : HoverButton({}, parent), m_get(std::move(get)), m_set(std::move(set)) {
    setAccessibleName(calendar_texts::durationLabel);
    setFixedSize(sizeHint());
    setAction([this] { popUp(); });
}

std::vector<std::pair<int, QString>> DurationPicker::options() const { return durationOptions(m_get()); }

QString DurationPicker::label() const {
    const int current = m_get();
    for (const auto& [minutes, text] : options())
        if (minutes == current) return text;
    return durationText(current);
}

void DurationPicker::choose(int minutes) {
    m_set(minutes);
    update();
    kit::contentChanged(this);
}

QSize DurationPicker::sizeHint() const { return {kWidth, 24}; }

void DurationPicker::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const kit::NotchPalette& pal = kit::paletteOf(this);
    p.fillPath(kit::roundedRect(QRectF(rect()), 6), isHovering() ? pal.surfaceHover : pal.surface);
    p.setFont(kit::systemFont(11, kit::Weight::medium));
    p.setPen(pal.primary);
    const QRectF textRect = QRectF(rect()).adjusted(8, 0, -20, 0);
    p.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft, p.fontMetrics().elidedText(label(), Qt::ElideRight, int(textRect.width())));
    kit::drawSymbol(p, QRectF(width() - 20, 0, 16, height()), QStringLiteral("chevron.down"), 9, pal.secondary);
}

void DurationPicker::popUp() {
    QMenu menu(this);
    auto* group = new QActionGroup(&menu);
    const int current = m_get();
    for (const auto& [minutes, text] : options()) {
        QAction* action = menu.addAction(text);
        action->setCheckable(true);
        action->setChecked(minutes == current);
        action->setActionGroup(group);
        const int value = minutes;
        connect(action, &QAction::triggered, this, [this, value] { choose(value); });
    }
    menu.exec(mapToGlobal(QPoint(0, height())));
}

}  // namespace velto
