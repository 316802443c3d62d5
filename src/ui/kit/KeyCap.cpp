#include "ui/kit/KeyCap.h"

#include "ui/kit/ContentImage.h"
#include "ui/kit/Fonts.h"
#include "ui/kit/GlassCard.h"
#include "ui/kit/NotchCard.h"
#include "ui/kit/NotchPalette.h"
#include "ui/kit/Shapes.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace velto::kit {

namespace {
QFont capFont() { return kit::systemFont(11, kit::Weight::semibold, kit::Design::rounded); }
constexpr int kPadding = 6;
}  // namespace

KeyCap::KeyCap(const QString& text, QWidget* parent) : QWidget(parent), m_text(text) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void KeyCap::setText(const QString& text) {
    if (text == m_text) return;
    m_text = text;
    updateGeometry();
    update();
    contentChanged(this);
}

QSize KeyCap::sizeHint() const {
    const double w = m_text.isEmpty() ? 0 : std::ceil(QFontMetricsF(capFont()).horizontalAdvance(m_text));
    return {static_cast<int>(w) + 2 * kPadding, kHeight};
}

void KeyCap::paintEvent(QPaintEvent*) {
    const NotchPalette& pal = paletteOf(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    p.fillPath(kit::roundedRect(r, 5), pal.surface);
    // The border lies inside the cap: its line is inset by half its width.
    QPen pen(pal.separator, 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    p.strokePath(kit::roundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 4.5), pen);
    p.setFont(capFont());
    p.setPen(pal.secondary);
    p.drawText(r, Qt::AlignCenter, m_text);
}

}  // namespace velto::kit
