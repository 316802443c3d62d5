#include "ui/kit/NotchActionButton.h"

#include "ui/kit/ContentImage.h"
#include "ui/kit/Fonts.h"
#include "ui/kit/NotchPalette.h"
#include "ui/kit/RepeatingClock.h"
#include "ui/kit/Shapes.h"
#include "ui/kit/SymbolCatalog.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>
#include <numbers>

namespace velto::kit {

QColor brightened(const QColor& color, double amount) {
    const QColor c = color.toRgb();
    auto up = [amount](float v) { return static_cast<float>(std::clamp(v + amount, 0.0, 1.0)); };
    return QColor::fromRgbF(up(c.redF()), up(c.greenF()), up(c.blueF()), c.alphaF());
}

void drawSpinner(QPainter& p, const QRectF& rect, double phase, const QColor& color) {
    const double side = std::min(rect.width(), rect.height());
    const QPointF c = rect.center();
    const int spokes = 8;
    const int lead = static_cast<int>(std::floor(phase * spokes)) % spokes;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < spokes; ++i) {
        // The leading spoke is the strongest, the ones behind it fade out.
        const int age = (lead - i + spokes) % spokes;
        QColor ink = color;
        ink.setAlphaF(static_cast<float>(color.alphaF() * (1.0 - 0.11 * age)));
        QPen pen(ink, side * 0.13, Qt::SolidLine, Qt::RoundCap);
        p.setPen(pen);
        const double a = 2 * std::numbers::pi * i / spokes - std::numbers::pi / 2;
        const QPointF dir(std::cos(a), std::sin(a));
        p.drawLine(c + dir * side * 0.25, c + dir * side * 0.45);
    }
    p.restore();
}

namespace {
// The symbol box of the action button: 11-point symbols and the mini spinner share it.
constexpr double kActionSymbolPoints = 11;
constexpr double kMiniSpinner = 10;
constexpr int kActionPadding = 11;
constexpr int kActionSpacing = 6;
}  // namespace

NotchActionButton::NotchActionButton(const QString& title, const QString& symbol, bool isProminent, bool isBusy,
                                     std::function<void()> action, QWidget* parent)
    : HoverButton(std::move(action), parent), m_title(title), m_symbol(symbol), m_prominent(isProminent),
      m_busy(false), m_spin(new kit::RepeatingClock(this, 1.0)) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(m_title);
    setBusy(isBusy);
}

NotchActionButton::~NotchActionButton() { delete m_spin; }

void NotchActionButton::setTitle(const QString& title) {
    if (title == m_title) return;
    m_title = title;
    setAccessibleName(m_title);
    updateGeometry();
    update();
    contentChanged(this);
}

void NotchActionButton::setSymbol(const QString& symbol) {
    m_symbol = symbol;
    update();
    contentChanged(this);
}

void NotchActionButton::setProminent(bool prominent) {
    m_prominent = prominent;
    update();
    contentChanged(this);
}

void NotchActionButton::setBusy(bool busy) {
    m_busy = busy;
    // Busy blocks clicks and press tracking; the look stays apart from the spinner.
    setEnabled(!busy);
    if (busy) {
        m_spin->start();
        setPressedLook(false);
    } else {
        m_spin->stop();
    }
    update();
    contentChanged(this);
}

QSize NotchActionButton::sizeHint() const {
    const QFontMetricsF fm(kit::systemFont(12, kit::Weight::medium));
    const double symbol = std::ceil(kit::symbolExtent(kActionSymbolPoints));
    const double w = kActionPadding + symbol + kActionSpacing + std::ceil(fm.horizontalAdvance(m_title)) + kActionPadding;
    return {static_cast<int>(w), kHeight};
}

bool NotchActionButton::hitButton(const QPoint& pos) const { return kit::capsule(rect()).contains(QPointF(pos) + QPointF(0.5, 0.5)); }

void NotchActionButton::setPressedLook(bool pressed) {
    m_pressed = pressed;
    if (pressed) m_scale.animateTo(0.96, kit::Animation::easeOut(0.08));
    else m_scale.animateTo(1.0, kit::Animation::spring(0.25, 1.0));
    contentChanged(this);
}

void NotchActionButton::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) setPressedLook(true);
    QAbstractButton::mousePressEvent(e);
}

void NotchActionButton::mouseReleaseEvent(QMouseEvent* e) {
    // The press ends wherever the pointer is released; the click is the button's own decision.
    if (e->button() == Qt::LeftButton) setPressedLook(false);
    QAbstractButton::mouseReleaseEvent(e);
}

void NotchActionButton::paintEvent(QPaintEvent*) {
    const NotchPalette& pal = paletteOf(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A button that cannot be used now is drawn faded, its title still readable.
    if (!isEnabled()) p.setOpacity(disabledOpacity(pal));
    const QRectF r = rect();
    const double s = m_scale.value();
    p.translate(r.center());
    p.scale(s, s);
    p.translate(-r.center());

    const QPainterPath shape = kit::capsule(r);
    const double lift = m_prominent && isHovering() ? 0.04 : 0.0;
    if (m_prominent) {
        QLinearGradient g(r.topLeft(), r.bottomLeft());
        g.setColorAt(0, kit::brightened(pal.accent, lift));
        g.setColorAt(1, kit::brightened(pal.accentEnd, lift));
        p.fillPath(shape, g);
    } else {
        p.fillPath(shape, isHovering() ? pal.surfaceHover : pal.surface);
    }

    const QColor ink = m_prominent ? pal.onAccent : pal.primary;
    const QFont font = kit::systemFont(12, kit::Weight::medium);
    const QFontMetricsF fm(font);
    const double symbol = std::ceil(kit::symbolExtent(kActionSymbolPoints));
    const double titleWidth = std::ceil(fm.horizontalAdvance(m_title));
    const double contentWidth = symbol + kActionSpacing + titleWidth;
    double x = r.center().x() - contentWidth / 2;
    const QRectF symbolBox(x, r.center().y() - symbol / 2, symbol, symbol);
    if (m_busy) {
        const QRectF spinner(symbolBox.center().x() - kMiniSpinner / 2, symbolBox.center().y() - kMiniSpinner / 2,
                             kMiniSpinner, kMiniSpinner);
        kit::drawSpinner(p, spinner, m_spin->phase(), ink);
    } else {
        kit::drawSymbol(p, symbolBox, m_symbol, kActionSymbolPoints, ink);
    }
    x += symbol + kActionSpacing;
    p.setFont(font);
    p.setPen(ink);
    p.drawText(QRectF(x, r.top(), titleWidth + 1, r.height()), Qt::AlignLeft | Qt::AlignVCenter, m_title);
}

}  // namespace velto::kit
