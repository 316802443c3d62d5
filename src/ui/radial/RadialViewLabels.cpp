// The labels on the ring, outside it and the tooltip.

#include "ui/radial/RadialViewDrawing.h"

#include "ui/radial/RadialShapes.h"

#include <algorithm>
#include <cmath>

namespace velto {

using namespace radialdraw;

void RadialView::paintLabels(QPainter& p) {
    const RadialRing* ring = m_state.ring();
    if (!ring || ring->style == RadialRing::Style::music) return;
    const RadialGeometry g = m_state.geometry();
    const double s = m_state.scale();
    const double rotation = m_rotation.value();
    const std::optional<int> selected = m_state.selection().segment();
    const bool glass = m_state.style() == RadialStyle::glass;
    const bool shows = m_state.showsLabels() && !m_state.labelsOutside();
    const QString fired = m_state.firedID().value_or(QString());
    const double radius = (g.coreRadius() + g.outerRadius()) / 2 + 2 * s;
    for (std::size_t i = 0; i < ring->items.size() && i < m_labels.size(); ++i) {
        const RadialItem& item = ring->items[i];
        if (item.isPlaceholder) continue;
        const RadialShapes::Placement place = RadialShapes::orbit(rotation, g.angleOfSegment(int(i)), radius, kCenter);
        // A label, grown, glowing or flashing, stays within its bounds' size about its place.
        if (!reaches(around(place.center, 140 * s, 100 * s))) continue;
        const QPointF rest = m_labelRects[i].center();
        const bool isSelected = selected && *selected == int(i);
        const bool isFired = !fired.isEmpty() && fired == item.id;
        p.save();
        p.setOpacity(p.opacity() * place.opacity);
        p.translate(place.center);
        p.scale(place.scale, place.scale);
        p.translate(-rest);
        if (!isSelected && !isFired) {
            blit(p, corner(m_labelRects[i]), m_labels[i]);
            p.restore();
            continue;
        }
        // The selected or fired label grows, glows and takes the accent.
        const double full = isSelected && item.isEnabled ? 1.12 : 1;
        const double grow = isSelected && item.isEnabled ? 1 + 0.12 * std::clamp(m_grow.value(), 0.0, 1.2) : 1;
        const double icon = 30 * s;
        const double total = icon + (shows ? 5 * s + 13 * s : 0);
        const QPointF iconCentre(rest.x(), rest.y() - total / 2 + icon / 2);
        const auto draw = [&](QPainter& q, double g) {
            q.setOpacity(q.opacity() * (item.isEnabled ? 1 : disabledOpacity()));
            if (isFired) halo(q, iconCentre, 26 * s, withAlpha(m_state.accent(), 0.9));
            if (isSelected && item.isEnabled) halo(q, iconCentre, 20 * s * g, kit::white(0.22));
            q.save();
            q.translate(iconCentre);
            q.scale(g, g);
            q.translate(-iconCentre);
            itemIcon(q, item, iconCentre, icon, 11 * s, 19 * s, isSelected ? grey(0.97) : grey(0.92, 0.74), false);
            q.restore();
            if (shows) {
                const QColor accent = glass ? QColor(Qt::white) : m_state.accent();
                fittedText(q, item.title, kit::systemFont(10 * s, isSelected ? kit::Weight::semibold : kit::Weight::medium),
                           QRectF(rest.x() - 45 * s, iconCentre.y() + icon / 2 + 5 * s, 90 * s, 13 * s), 82 * s, 0.85,
                           Qt::ElideRight, isSelected && item.isEnabled ? accent : labelInk());
            }
        };
        if (isFired) {
            // A flash lasts a quarter of a second: drawn as it is.
            draw(p, grow);
            p.restore();
            continue;
        }
        // The selected look is drawn once per item at its full size; while it grows the picture is
        // scaled about the icon.
        m_selectedLabels.resize(ring->items.size());
        QPixmap& picture = m_selectedLabels[i];
        const QRectF area = QRectF(labelBounds(int(i)).toAlignedRect());
        if (picture.isNull()) picture = renderLayer(area, [&](QPainter& q) { draw(q, full); });
        if (grow != full) {
            p.translate(iconCentre);
            p.scale(grow / full, grow / full);
            p.translate(-iconCentre);
        }
        blit(p, area.topLeft(), picture);
        p.restore();
    }
}

void RadialView::paintOutsideLabels(QPainter& p) {
    const RadialRing* ring = m_state.ring();
    if (!ring) return;
    const double s = m_state.scale();
    m_outsidePictures.resize(m_outside.size());
    for (std::size_t i = 0; i < m_outside.size() && i < ring->items.size(); ++i) {
        const double shown = std::clamp(m_outside[i]->value(), 0.0, 1.0);
        if (shown <= 0.001) continue;
        const QRectF r = outsideRect(int(i));
        if (r.isEmpty()) continue;
        const RadialItem& item = ring->items[i];
        // The chip is drawn once at its full size and on whole pixels, so at rest it blits as it is.
        const QRectF area = QRectF(r.adjusted(-8, -6, 8, 10).toAlignedRect());
        if (!reaches(area.adjusted(-8, -8, 8, 8))) continue;
        if (m_outsidePictures[i].isNull())
            m_outsidePictures[i] = renderLayer(area, [&](QPainter& q) {
                chip(q, r, 8 * s, 0.3, 7, 4);
                const double dot = 5 * s * 1.04;
                q.setPen(Qt::NoPen);
                q.setBrush(item.isEnabled ? m_state.accent() : kit::white(0.3));
                q.drawEllipse(QRectF(r.left() + 10 * s * 1.04, r.center().y() - dot / 2, dot, dot));
                q.setFont(kit::systemFont(11.5 * s * (item.isEnabled ? 1.04 : 1), kit::Weight::medium));
                q.setPen(kit::white(item.isEnabled ? 0.92 : 0.45));
                q.drawText(r.adjusted((10 + 5 + 6) * s * 1.04, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                           RadialLabels::shortened(outsideText(item)));
            });
        // It fades and grows in from nine tenths of its size as its item is selected.
        const double grow = 0.9 + 0.1 * m_outside[i]->value();
        p.save();
        p.setOpacity(p.opacity() * shown);
        if (grow != 1) {
            p.translate(r.center());
            p.scale(grow, grow);
            p.translate(-r.center());
        }
        blit(p, area.topLeft(), m_outsidePictures[i]);
        p.restore();
    }
}

void RadialView::paintTooltip(QPainter& p) {
    const QRectF shown = shownTooltipRect();
    if (shown.isEmpty()) return;
    // Drawn once per text, placed on whole points as it slides.
    const QRectF r(QPointF(), m_tip.size);
    const QRectF area = r.adjusted(-12, -8, 12, 14);
    if (!reaches(area.translated(shown.topLeft()).adjusted(-2, -2, 2, 2))) return;
    // Kept per text for the ring: the pointer going round comes back to the same items.
    const QString key = m_tip.text + QString::number(m_tip.disabled);
    QPixmap& picture = m_tipPictures[key];
    if (picture.isNull()) {
        picture = renderLayer(area, [&](QPainter& q) {
            chip(q, r, 8, 0.35, 9, 6);
            q.setPen(Qt::NoPen);
            q.setBrush(m_tip.disabled ? kit::white(0.3) : m_state.accent());
            q.drawEllipse(QRectF(r.left() + 10, r.center().y() - 2.5, 5, 5));
            q.setFont(kit::systemFont(11.5, kit::Weight::medium));
            q.setPen(kit::white(m_tip.disabled ? 0.6 : 0.92));
            q.drawText(r.adjusted(22, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, RadialLabels::shortened(m_tip.text));
        });
    }
    p.save();
    p.setOpacity(p.opacity() * std::clamp(m_tipShown.value(), 0.0, 1.0));
    blit(p, QPointF(std::round(shown.left()), std::round(shown.top())) + area.topLeft(), picture);
    p.restore();
}

}  // namespace velto
