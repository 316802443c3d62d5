#include "ui/panel/TouchKey.h"

#include "ui/kit/Fonts.h"
#include "ui/kit/NotchPalette.h"
#include "ui/kit/Shapes.h"
#include "ui/kit/SymbolCatalog.h"

#include <QLinearGradient>
#include <QPainter>

namespace velto {

namespace {
constexpr double kRadius = 9;
}

ProfileKey::ProfileKey(const ProfileItem& item, std::function<void()> action, QWidget* parent)
    : HoverButton(std::move(action), parent), m_item(item) {
    const QString tip = tooltip(item);
    setToolTip(tip);
    setAccessibleName(item.title);
    setAccessibleDescription(tip);
    // The flash follows the action: lit at once, then fading.
    connect(this, &QAbstractButton::clicked, this, [this] {
        m_flash.setImmediately(1.0);
        m_flash.animateTo(0.0, kit::Animation::easeOut(0.35));
    });
}

QString ProfileKey::tooltip(const ProfileItem& item) {
    if (item.action.asShortcut()) {
        if (const auto hint = item.hint()) return item.title + QStringLiteral(" (") + *hint + QStringLiteral(")");
    }
    return item.title;
}

double ProfileKey::light() const { return std::max(m_hover.value(), m_flash.value()); }

void ProfileKey::enterEvent(QEnterEvent* e) {
    HoverButton::enterEvent(e);
    m_hover.animateTo(1.0, kit::Animation::easeOut(0.12));
}

void ProfileKey::leaveEvent(QEvent* e) {
    HoverButton::leaveEvent(e);
    m_hover.animateTo(0.0, kit::Animation::easeOut(0.12));
}

TouchKey::TouchKey(const ProfileItem& item, int width, int height, std::function<void()> action, QWidget* parent)
    : ProfileKey(item, std::move(action), parent), m_size(width, height) {
    setFixedSize(m_size);
    setCursor(Qt::PointingHandCursor);
}

bool TouchKey::hitButton(const QPoint& pos) const { return kit::roundedRect(QRectF(rect()), kRadius).contains(pos); }

void TouchKey::paintEvent(QPaintEvent*) {
    const kit::NotchPalette& pal = kit::paletteOf(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(rect());
    const QPainterPath shape = kit::roundedRect(r, kRadius);
    const double lit = light();
    p.fillPath(shape, pal.surfaceHover);
    if (lit > 0) {
        QLinearGradient fill(r.topLeft(), r.bottomLeft());
        fill.setColorAt(0, pal.accent);
        fill.setColorAt(1, pal.accentEnd);
        p.setOpacity(lit);
        p.fillPath(shape, fill);
        p.setOpacity(1);
    }
    // The thin edge fades out under the pointer.
    const double edge = 0.06 * (1 - hover());
    if (edge > 0.001) {
        p.setPen(QPen(kit::white(edge), 1));
        p.drawPath(kit::roundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), kRadius - 0.5));
    }
    auto mix = [lit](const QColor& a, const QColor& b) {
        return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * lit), float(a.greenF() + (b.greenF() - a.greenF()) * lit),
                                float(a.blueF() + (b.blueF() - a.blueF()) * lit), float(a.alphaF() + (b.alphaF() - a.alphaF()) * lit));
    };
    const QColor ink = mix(pal.primary, pal.onAccent);
    // Symbol 15 high, 3 apart from a one-line title, the pair centred in the tile.
    QFont titleFont = kit::systemFont(9.5, kit::Weight::medium);
    QFontMetricsF metrics(titleFont);
    const double textHeight = metrics.height();
    const double top = (r.height() - (15 + 3 + textHeight)) / 2;
    kit::drawSymbol(p, QRectF(0, top, r.width(), 15), item().symbol, 13, ink);
    // Shrinks to 0.8 of its size before it is cut.
    const double room = r.width() - 6;
    double points = 9.5;
    while (points > 9.5 * 0.8 && QFontMetricsF(titleFont).horizontalAdvance(item().title) > room) {
        points -= 0.25;
        titleFont = kit::systemFont(points, kit::Weight::medium);
    }
    p.setFont(titleFont);
    p.setPen(ink);
    const QString shown = QFontMetricsF(titleFont).elidedText(item().title, Qt::ElideRight, room);
    p.drawText(QRectF(3, top + 18, room, textHeight), Qt::AlignHCenter | Qt::AlignVCenter, shown);
}

}  // namespace velto
