// The disc itself: its base, separators, highlight, centre, satellites and the selection indicator.

#include "ui/radial/RadialViewDrawing.h"

#include "ui/radial/RadialDial.h"
#include "ui/radial/RadialShapes.h"

#include <QLinearGradient>

#include <algorithm>
#include <cmath>

namespace velto {

using namespace radialdraw;

QColor RadialView::labelColor(bool enabled) {
    QColor ink = grey(0.92, 0.62);
    if (!enabled) ink.setAlphaF(float(ink.alphaF() * disabledOpacity()));
    return ink;
}

QColor RadialView::discColor(RadialStyle style, const QColor& below) {
    const QColor fill = style == RadialStyle::glass ? grey(0.09, 0.9) : grey(0.11, 0.92);
    return kit::over(grey(0.07, 0.62), kit::over(fill, below));
}

void RadialView::paintBase(QPainter& p) const {
    const RadialGeometry g = m_state.geometry();
    const double R = g.outerRadius();
    const QRectF disc = square(kC, R);
    const bool glass = m_state.style() == RadialStyle::glass;
    discShadow(p, kC, R, glass ? 0.4 : 0.42, glass ? 22 : 24, QPointF(0, glass ? 14 : 12));
    discShadow(p, kC, R, 0.3, glass ? 3 : 4, QPointF(0, 1));
    // What lies under the dial, blurred, under the tint; without it the tint over a dark fill.
    p.setPen(Qt::NoPen);
    if (m_backdrop) p.setBrush(backdropBrush());
    else p.setBrush(glass ? grey(0.09, 0.9) : grey(0.11, 0.92));
    p.drawEllipse(disc);
    p.setBrush(grey(0.07, 0.62));  // as discColor() lays them
    p.drawEllipse(disc);
    if (glass) {
        QLinearGradient sheen(disc.left() + 0.28 * disc.width(), disc.top() + 0.05 * disc.height(),
                              disc.left() + 0.72 * disc.width(), disc.top() + 0.95 * disc.height());
        sheen.setColorAt(0, kit::white(0.10));
        sheen.setColorAt(0.5, kit::white(0.02));
        sheen.setColorAt(1, kit::white(0));
        p.setBrush(sheen);
        p.drawEllipse(disc);
        return;
    }
    p.setPen(QPen(kit::white(0.08), 1));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(disc.adjusted(0.5, 0.5, -0.5, -0.5));
}

void RadialView::paintSeparators(QPainter& p) const {
    const RadialRing* ring = m_state.ring();
    if (!ring || ring->style == RadialRing::Style::music) return;
    const RadialGeometry g = m_state.geometry();
    const double s = m_state.scale();
    p.setPen(QPen(kit::white(0.055), 1));
    for (double a : RadialDial::separatorAngles(int(ring->items.size()), g.sweep()))
        p.drawLine(kC + RadialGeometry::point(a, g.coreRadius() + 6 * s), kC + RadialGeometry::point(a, g.outerRadius() - 4 * s));
}

void RadialView::paintHighlight(QPainter& p) {
    const std::optional<int> seg = highlightSegment(m_state.selection());
    if (!seg) return;
    const bool enabled = m_state.ring()->items[size_t(*seg)].isEnabled;
    if (m_sweep.isRunning()) {
        if (reaches(bandRect(m_sweep.value()))) drawHighlight(p, m_sweep.value(), enabled);
        return;
    }
    // At rest on its sector the band is a picture drawn once per sector, and its place worked out once.
    const std::size_t count = m_state.ring()->items.size();
    m_highlights.resize(count);
    m_highlightAreas.resize(count);
    QRectF& area = m_highlightAreas[size_t(*seg)];
    const double angle = m_state.geometry().angleOfSegment(*seg);
    if (area.isNull()) area = QRectF(bandRect(angle).toAlignedRect());
    if (!reaches(area)) return;
    QPixmap& picture = m_highlights[size_t(*seg)];
    if (picture.isNull()) picture = renderLayer(area, [&](QPainter& q) { drawHighlight(q, angle, enabled); });
    blit(p, area.topLeft(), picture);
}

void RadialView::drawHighlight(QPainter& p, double angle, bool enabled) const {
    const RadialGeometry g = m_state.geometry();
    const double s = m_state.scale();
    const auto [from, to] = RadialDial::highlight(0, g.sweep());
    const double start = angle + from, end = angle + to;
    const QRectF frame(0, 0, kSide, kSide);
    const QPainterPath sector = RadialShapes::sector(frame, start, end, g.coreRadius() + 4 * s, g.outerRadius() - 4 * s);
    const QColor accent = m_state.accent();
    p.setPen(Qt::NoPen);
    p.setBrush(withAlpha(accent, enabled ? 0.09 : 0.04));
    p.drawPath(sector);
    p.setPen(QPen(withAlpha(accent, enabled ? 0.32 : 0.12), 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(sector);
    p.setPen(QPen(withAlpha(accent, enabled ? 1 : 0.3), 2, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(RadialShapes::arc(frame, start - 0.6 + 9, end + 0.6 - 9, g.coreRadius()));
}

void RadialView::paintCentre(QPainter& p) {
    const RadialRing* ring = m_state.ring();
    if (!ring) return;
    const bool face = ring->style == RadialRing::Style::music && ring->media;
    if (!face && !reaches(m_coreRect.adjusted(-2, -2, 2, 2))) return;
    const RadialShapes::Placement fade = RadialShapes::dialFade(m_rotation.value(), face);
    p.save();
    p.setOpacity(p.opacity() * fade.opacity);
    p.translate(kC);
    p.scale(fade.scale, fade.scale);
    p.rotate(fade.rotation);
    p.translate(-kC);
    if (face) {
        paintPlayer(p);
    } else {
        blit(p, corner(m_coreRect), m_core);
        // Its rim, brighter when nothing is selected: drawn once each way.
        const bool none = m_state.selection().kind == Sel::Kind::none;
        QPixmap& rim = m_coreRims[none ? 1 : 0];
        if (rim.isNull())
            rim = renderLayer(m_coreRect, [this, none](QPainter& q) {
                q.setPen(QPen(kit::white(none ? 0.16 : 0.08), 1));
                q.setBrush(Qt::NoBrush);
                q.drawEllipse(m_coreRect.adjusted(0.5, 0.5, -0.5, -0.5));
            });
        blit(p, corner(m_coreRect), rim);
    }
    p.restore();
}

void RadialView::paintSatellites(QPainter& p) {
    const RadialRing* ring = m_state.ring();
    if (!m_fan.segment || !ring || *m_fan.segment >= int(ring->items.size())) return;
    // Popping past their size or selected, the satellites stay a little beyond the fan's rest.
    if (!reaches(fanRect(*m_fan.segment).adjusted(-16, -16, 16, 16))) return;
    const RadialItem& parent = ring->items[size_t(*m_fan.segment)];
    const RadialGeometry g = m_state.geometry();
    const double s = m_state.scale();
    const bool glass = m_state.style() == RadialStyle::glass;
    const double D = (glass ? 50 : 40) * s;
    const std::vector<double> angles = g.satelliteAngles(*m_fan.segment, int(parent.children.size()));
    const Sel sel = m_state.selection();
    const QString fired = m_state.firedID().value_or(QString());
    const QColor accent = m_state.accent();
    for (std::size_t j = 0; j < parent.children.size() && j < angles.size(); ++j) {
        const RadialItem& child = parent.children[j];
        const bool selected = sel.kind == Sel::Kind::satellite && sel.segmentIndex == *m_fan.segment && sel.satelliteIndex == int(j);
        const double pop = j < m_fan.pops.size() ? m_fan.pops[j]->value() : 1;
        const double scale = 0.4 + 0.6 * pop;
        const QPointF at = kC + RadialGeometry::point(angles[j], g.satelliteRadius());
        p.save();
        p.setOpacity(p.opacity() * std::clamp(pop, 0.0, 1.0) * (child.isEnabled ? 1 : 0.35));
        p.translate(at);
        p.scale(scale, scale);
        p.translate(-at);
        const double grown = selected ? 1.12 : 1;
        if (!fired.isEmpty() && fired == child.id) {
            p.save();
            p.translate(at);
            p.scale(grown, grown);
            p.translate(-at);
            halo(p, at, D / 2 + 10, accent);
            p.restore();
        }
        // Each satellite's face is drawn once each way, selected a little larger; popping in, the
        // picture is scaled.
        QPixmap& picture = m_satellitePictures[{*m_fan.segment, int(j), selected}];
        const QRectF area = QRectF(square(at, (D / 2 + 10) * grown).toAlignedRect());
        if (picture.isNull())
            picture = renderLayer(area, [&](QPainter& q) {
                q.translate(at);
                q.scale(grown, grown);
                q.translate(-at);
                const QRectF face = around(at, D, D);
                if (glass) {
                    if (selected) {
                        QRadialGradient light(at, 0.6 * D);
                        light.setColorAt(0, kit::white(0.34));
                        light.setColorAt(1, kit::white(0));
                        q.setPen(Qt::NoPen);
                        q.setBrush(light);
                        q.drawEllipse(face);
                    }
                    q.setPen(QPen(kit::white(selected ? 0.3 : 0.07), 1));
                    q.setBrush(Qt::NoBrush);
                    q.drawEllipse(face.adjusted(0.5, 0.5, -0.5, -0.5));
                } else {
                    discShadow(q, at, D / 2, 0.35, 4, QPointF(0, 4));
                    q.setPen(Qt::NoPen);
                    q.setBrush(selected ? withAlpha(accent, 0.22) : grey(0.11, 0.92));
                    q.drawEllipse(face);
                    q.setPen(QPen(selected ? withAlpha(accent, 0.7) : kit::white(0.1), 1));
                    q.setBrush(Qt::NoBrush);
                    q.drawEllipse(face.adjusted(0.5, 0.5, -0.5, -0.5));
                }
                itemIcon(q, child, at, 24 * s, 10.5 * s, 15 * s, kit::white(selected ? 1 : 0.85), true);
            });
        blit(p, area.topLeft(), picture);
        p.restore();
    }
}

void RadialView::drawIndicator(QPainter& p, double at) const {
    const QRectF r = indicatorRect();
    if (r.isEmpty()) return;
    const double s = m_state.scale();
    QPainterPath pill;
    pill.addRoundedRect(r, r.height() / 2, r.height() / 2);
    softShadow(p, pill, 0.3, 4, QPointF(0, 3));
    p.setPen(Qt::NoPen);
    p.setBrush(grey(0.08, 0.35));
    p.drawPath(pill);
    p.setPen(QPen(kit::white(0.1), 0.5));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(r.adjusted(0.25, 0.25, -0.25, -0.25), r.height() / 2, r.height() / 2);
    double x = r.left() + 10 * s;
    p.setPen(Qt::NoPen);
    for (int k = 0; k < int(m_state.rings().size()); ++k) {
        // Between two rings the marks share the current mark's width and brightness.
        const double current = std::clamp(1 - std::abs(at - k), 0.0, 1.0);
        const double w = (7 + 11 * current) * s;
        p.setBrush(kit::white(0.3 + 0.7 * current));
        p.drawRoundedRect(QRectF(x, r.center().y() - 3.5 * s, w, 7 * s), 3.5 * s, 3.5 * s);
        x += w + 8 * s;
    }
}

void RadialView::paintIndicator(QPainter& p) {
    const QRectF area = indicatorArea();
    if (area.isEmpty() || !reaches(area)) return;
    if (m_indicatorAt.isRunning()) {
        // Gliding: drawn live, and cached again once at rest.
        m_indicator = {};
        drawIndicator(p, m_indicatorAt.value());
        return;
    }
    ensureIndicator(area);
    blit(p, area.topLeft(), m_indicator);
}

}  // namespace velto
