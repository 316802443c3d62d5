#pragma once

// What the dial's drawing files share: its centre, colours, shadows, chips and fitted text.
// Private to ui/radial/RadialView*.cpp. Main thread.

#include "ui/kit/Fonts.h"
#include "ui/kit/NotchPalette.h"
#include "ui/kit/SymbolCatalog.h"
#include "ui/radial/RadialLabels.h"
#include "ui/radial/RadialView.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>

namespace velto::radialdraw {


using Sel = RadialGeometry::Selection;
inline constexpr QPointF kC(RadialView::kCenter, RadialView::kCenter);

inline QColor grey(double level, double alpha = 1) { return kit::srgb(level, level, level, alpha); }
// A disabled item is faded as the panel's disabled controls are: its label still reads at 3:1.
inline double disabledOpacity() { return kit::disabledOpacity(kit::NotchPalette::dark()); }
inline QColor labelInk() { return RadialView::labelColor(true); }
inline QColor black(double a) { return kit::black(a); }
inline QColor withAlpha(QColor c, double alpha) {
    c.setAlphaF(float(std::clamp(alpha, 0.0, 1.0) * c.alphaF()));
    return c;
}
inline QRectF around(QPointF c, double w, double h) { return QRectF(c.x() - w / 2, c.y() - h / 2, w, h); }
// Where a cached picture of `r` is drawn: cached pictures cover whole points, so that at rest they
// are copied, not resampled (a resampled picture also wakes Qt's drawing threads).
inline QPointF corner(const QRectF& r) { return QPointF(r.toAlignedRect().topLeft()); }
// A picture drawn moved by whole pixels is copied; only one turned or scaled is resampled, and the
// raster engine copies only with the smoothing hint off.
// Its edges are not smoothed: each picture fades out inside its margin, and a picture drawn with
// smoothed edges is filled in several spans a row.
inline void blit(QPainter& p, QPointF at, const QPixmap& picture) {
    const bool transformed = p.transform().type() > QTransform::TxTranslate;
    const bool smooth = p.testRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform, transformed);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.drawPixmap(at, picture);
    p.setRenderHint(QPainter::Antialiasing, smooth);
}
inline QRectF square(QPointF c, double r) { return around(c, 2 * r, 2 * r); }
// A part's rectangle with its shadow's margin; nothing for a part not drawn: an empty rectangle
// grown would reach from the dial's corner, and a repaint is of the bounds of all it is asked.
inline QRectF margined(const QRectF& r, double left, double top, double right, double bottom) {
    return r.isEmpty() ? QRectF() : r.adjusted(-left, -top, right, bottom);
}

// The raster engine hands a fill of 96 spans or more to its threads and waits for them, which
// costs more in wake-ups than the filling; drawn in bands of fewer rows, a plain fill stays here.
inline constexpr int kBandRows = 60;

// A soft shadow without a blur pass: a few widening translucent copies of the shape.
inline void softShadow(QPainter& p, const QPainterPath& shape, double alpha, double radius, QPointF offset) {
    if (alpha <= 0) return;
    p.save();
    p.setPen(Qt::NoPen);
    constexpr int steps = 4;
    for (int i = steps; i >= 1; --i) {
        const double grow = radius * i / steps;
        QPainterPathStroker stroker;
        stroker.setWidth(2 * grow);
        stroker.setJoinStyle(Qt::RoundJoin);
        const QPainterPath wide = stroker.createStroke(shape).united(shape);
        p.setBrush(black(alpha / steps * 0.9));
        p.drawPath(wide.translated(offset));
    }
    p.restore();
}

// A circle's soft shadow, from a radial gradient.
inline void discShadow(QPainter& p, QPointF c, double r, double alpha, double radius, QPointF offset) {
    const QPointF o = c + offset;
    QRadialGradient g(o, r + radius);
    const double inner = std::max(0.0, (r - radius) / (r + radius));
    g.setColorAt(0, black(alpha));
    g.setColorAt(inner, black(alpha));
    g.setColorAt(1, black(0));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(square(o, r + radius));
}

// Text of at most `maxWidth`: shrunk down to `minFactor` of its size first, then cut.
inline void fittedText(QPainter& p, const QString& text, QFont font, const QRectF& box, double maxWidth, double minFactor,
                Qt::TextElideMode elide, const QColor& color, int flags = Qt::AlignCenter) {
    QFontMetricsF m(font);
    double w = m.horizontalAdvance(text);
    if (w > maxWidth && w > 0) {
        const double f = std::max(minFactor, maxWidth / w);
        font.setPointSizeF(font.pointSizeF() * f);
        m = QFontMetricsF(font);
    }
    const QString shown = m.elidedText(text, elide, maxWidth);
    p.setFont(font);
    p.setPen(color);
    p.drawText(box, flags, shown);
}

// The icon of an item: picture, badge or symbol, in the order the caller asks for.
inline void itemIcon(QPainter& p, const RadialItem& item, QPointF c, double imageSide, double badgePts, double symbolPts,
              const QColor& color, bool badgeFirst) {
    const auto badge = [&] {
        p.setFont(kit::systemFont(badgePts, kit::Weight::bold));
        p.setPen(color);
        p.drawText(around(c, imageSide * 2, imageSide), Qt::AlignCenter, *item.badge);
    };
    const auto image = [&] { p.drawImage(around(c, imageSide, imageSide), *item.image); };
    if (badgeFirst && item.badge) badge();
    else if (item.image) image();
    else if (item.badge) badge();
    else kit::drawSymbol(p, around(c, symbolPts * 2, symbolPts * 2), item.symbol.value_or(QStringLiteral("circle")),
                         symbolPts, color);
}

// A soft halo behind an icon, standing in for a glow.
inline void halo(QPainter& p, QPointF c, double radius, const QColor& color) {
    if (color.alphaF() <= 0) return;
    QRadialGradient g(c, radius);
    g.setColorAt(0, color);
    g.setColorAt(0.45, withAlpha(color, 0.45));
    g.setColorAt(1, withAlpha(color, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(square(c, radius));
}

// The dark chip behind outside labels and the tooltip.
inline void chip(QPainter& p, const QRectF& r, double corner, double shadowAlpha, double shadowRadius, double shadowDy) {
    QPainterPath path;
    path.addRoundedRect(r, corner, corner);
    softShadow(p, path, shadowAlpha, shadowRadius * 0.5, QPointF(0, shadowDy));
    p.setPen(Qt::NoPen);
    p.setBrush(grey(0.16, 0.9));
    p.drawPath(path);
    p.setPen(QPen(kit::white(0.1), 0.5));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(r.adjusted(0.25, 0.25, -0.25, -0.25), corner, corner);
}

inline QString outsideText(const RadialItem& item) {
    // A short hint reads better outside the ring than the title, unless it carries keys.
    if (item.hint && item.hint->size() <= 26 && !item.hint->contains(QStringLiteral("  "))) return *item.hint;
    return item.title;
}

inline QString tooltipText(const RadialItem& item) {
    if (!item.isEnabled && item.disabledReason) return *item.disabledReason;
    if (item.hint) return *item.hint;
    return item.title;
}

inline QSizeF tooltipSize(const QString& text) {
    const QFontMetricsF m(kit::systemFont(11.5, kit::Weight::medium));
    return QSizeF(10 + 5 + 7 + m.horizontalAdvance(RadialLabels::shortened(text)) + 10, 26);
}

inline QSizeF outsideSize(const QString& text, bool selected, double s) {
    const QFontMetricsF m(kit::systemFont(11.5 * s, kit::Weight::medium));
    return QSizeF(10 * s + (selected ? 11 * s : 0) + m.horizontalAdvance(RadialLabels::shortened(text)) + 10 * s, 26 * s);
}


}  // namespace velto::radialdraw
