#include "ui/panel/NumericText.h"

#include "ui/kit/ContentImage.h"
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace velto {

NumericText::NumericText(const QFont& font, const QColor& color, Qt::Alignment alignment, QWidget* parent)
    : QWidget(parent), m_font(font), m_color(color), m_alignment(alignment), m_progress(this, 1.0) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void NumericText::setText(const QString& text, double value, const kit::Animation& animation) {
    if (text == m_text) {
        m_value = value;
        return;
    }
    m_previous = m_text;
    m_rising = m_countsUp || value >= m_value;
    m_text = text;
    m_value = value;
    updateGeometry();
    if (m_previous.isEmpty() || animation.kind() == kit::Animation::Kind::none) {
        m_progress.setImmediately(1.0);
        update();
        kit::contentChanged(this);
        return;
    }
    m_progress.setImmediately(0.0);
    m_progress.animateTo(1.0, animation);
    kit::contentChanged(this);
}

void NumericText::setColor(const QColor& color) {
    if (color == m_color) return;
    m_color = color;
    update();
    kit::contentChanged(this);
}

void NumericText::setGlow(std::optional<views::GlowLayer> glow) {
    m_glow = glow;
    update();
    kit::contentChanged(this);
}

QSize NumericText::sizeHint() const {
    const QFontMetricsF fm(m_font);
    return {static_cast<int>(std::ceil(fm.horizontalAdvance(m_text))), static_cast<int>(std::ceil(fm.height()))};
}

void NumericText::draw(QPainter& p) const {
    p.setFont(m_font);
    const QFontMetricsF fm(m_font);
    const QRectF area = rect();
    const double t = std::clamp(m_progress.value(), 0.0, 1.0);
    const double baseline = area.top() + (area.height() - fm.height()) / 2 + fm.ascent();
    auto origin = [&](const QString& s) {
        const double w = fm.horizontalAdvance(s);
        if (m_alignment & Qt::AlignRight) return area.right() - w;
        if (m_alignment & Qt::AlignHCenter) return area.left() + (area.width() - w) / 2;
        return area.left();
    };
    auto drawAt = [&](const QString& s, double x, double dy, double opacity) {
        if (opacity <= 0.001) return;
        QColor c = m_color;
        c.setAlphaF(static_cast<float>(c.alphaF() * opacity));
        p.setPen(c);
        p.drawText(QPointF(x, baseline + dy), s);
    };
    if (t >= 1 || m_previous.isEmpty()) {
        drawAt(m_text, origin(m_text), 0, 1);
        return;
    }
    // Characters are paired from the end, where the units of a number are.
    const double shift = fm.height() * 0.6 * (m_rising ? 1 : -1);
    const int n = static_cast<int>(std::max(m_text.size(), m_previous.size()));
    const double newX = origin(m_text), oldX = origin(m_previous);
    for (int k = 1; k <= n; ++k) {
        const qsizetype ni = m_text.size() - k, oi = m_previous.size() - k;
        const QString nc = ni >= 0 ? QString(m_text[ni]) : QString();
        const QString oc = oi >= 0 ? QString(m_previous[oi]) : QString();
        const double nx = ni >= 0 ? newX + fm.horizontalAdvance(m_text.left(ni)) : 0;
        const double ox = oi >= 0 ? oldX + fm.horizontalAdvance(m_previous.left(oi)) : 0;
        if (nc == oc && std::abs(nx - ox) < 0.5) {
            drawAt(nc, nx, 0, 1);
            continue;
        }
        if (!oc.isEmpty()) drawAt(oc, ox, -shift * t, 1 - t);
        if (!nc.isEmpty()) drawAt(nc, nx, shift * (1 - t), t);
    }
}

void NumericText::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    if (!m_glow) {
        draw(p);
        return;
    }
    views::paintGlowing(p, QRectF(rect()).adjusted(-4, -4, 4, 4), {*m_glow}, [this](QPainter& g) { draw(g); });
}

}  // namespace velto
