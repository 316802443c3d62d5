#include "ui/kit/NotchIconButton.h"

#include "ui/kit/ContentImage.h"
#include "ui/kit/NotchPalette.h"
#include "ui/kit/SymbolCatalog.h"

#include <QPainter>

#include <cmath>

namespace velto::kit {

NotchIconButton::NotchIconButton(const QString& symbol, const QString& help, double size,
                                 std::function<void()> action, QWidget* parent)
    : HoverButton(std::move(action), parent), m_symbol(symbol), m_size(size) {
    setToolTip(help);
    setAccessibleName(help);
    const int side = static_cast<int>(std::lround(size));
    setFixedSize(side, side);
}

void NotchIconButton::setSymbol(const QString& symbol) {
    if (symbol == m_symbol) return;
    m_symbol = symbol;
    update();
    contentChanged(this);
}

QSize NotchIconButton::sizeHint() const {
    const int side = static_cast<int>(std::lround(m_size));
    return {side, side};
}

bool NotchIconButton::hitButton(const QPoint& pos) const {
    const QPointF d = QPointF(pos) + QPointF(0.5, 0.5) - QRectF(rect()).center();
    return std::hypot(d.x(), d.y()) <= m_size / 2;
}

void NotchIconButton::paintEvent(QPaintEvent*) {
    const NotchPalette& pal = paletteOf(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Drawn as the kit draws every control that cannot be used now.
    if (!isEnabled()) p.setOpacity(disabledOpacity(pal));
    p.setPen(Qt::NoPen);
    p.setBrush(isHovering() ? pal.surfaceHover : pal.surface);
    p.drawEllipse(QRectF(rect()));
    kit::drawSymbol(p, rect(), m_symbol, m_size * 0.5, isHovering() ? pal.primary : pal.secondary);
}

}  // namespace velto::kit
