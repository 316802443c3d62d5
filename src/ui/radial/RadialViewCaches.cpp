// The dial's cached pictures: drawn once for a ring and its key, copied at every frame.

#include "ui/radial/RadialViewDrawing.h"

#include <algorithm>

namespace velto {

using namespace radialdraw;

// ----- caches -----

QPixmap RadialView::renderLayer(const QRectF& dialRect, const std::function<void(QPainter&)>& paint) const {
    // Device pixels of the dial at its resting size, so that the cache blits one to one.
    // Never below one pixel per point: a pixmap denser than its device is scaled down when drawn.
    const double scale = std::max(1.0, factor() * devicePixelRatioF());
    const QRectF area(dialRect.toAlignedRect());
    QPixmap pix((area.size() * scale).toSize() + QSize(2, 2));
    pix.setDevicePixelRatio(scale);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.translate(-area.topLeft());
    paint(p);
    return pix;
}

void RadialView::renderBase() {
    m_baseStale = false;
    m_base = renderLayer(m_baseRect, [this](QPainter& p) { paintBase(p); });
    if (!m_blended) {
        // Unblended the disc lies on the window's black: put on it once, as each frame would, the
        // base is then copied into a frame whole.
        QPixmap ground(m_base.size());
        ground.setDevicePixelRatio(m_base.devicePixelRatio());
        ground.fill(Qt::black);
        QPainter p(&ground);
        p.drawPixmap(QPointF(), m_base);
        p.end();
        m_base = ground;
    }
}

void RadialView::ensureCaches() {
    // A move to a screen of another density redraws the caches for it.
    if (m_cachesValid && m_cacheDpr == devicePixelRatioF()) {
        if (m_baseStale) renderBase();
        return;
    }
    m_cacheDpr = devicePixelRatioF();
    m_cacheSize = size();
    m_cachesValid = true;
    m_outsidePictures.clear();
    m_tipPictures.clear();
    m_coreRims[0] = m_coreRims[1] = QPixmap();
    m_selectedLabels.clear();
    m_indicator = {};
    m_highlights.clear();
    m_highlightAreas.clear();
    m_satellitePictures.clear();
    const RadialGeometry g = m_state.geometry();
    const double s = m_state.scale();
    m_baseRect = square(kC, g.outerRadius() + 40 * s).adjusted(0, 0, 0, 16 * s);
    // A backdrop read for another style or size no longer covers what the glass covers.
    if (m_backdrop && m_backdropRect != backdropArea()) {
        m_backdrop.reset();
        m_backdropBrush.reset();
    }
    renderBase();
    m_separators = renderLayer(square(kC, g.outerRadius()), [this](QPainter& p) { paintSeparators(p); });
    m_coreRect = square(kC, g.coreRadius());
    m_labels.clear();
    m_labelRects.clear();
    const RadialRing* ring = m_state.ring();
    const bool music = ring && ring->style == RadialRing::Style::music;
    if (ring && !(music && ring->media)) {
        m_core = renderLayer(m_coreRect, [this, ring, &g, s](QPainter& p) {
            p.setPen(Qt::NoPen);
            p.setBrush(kit::white(0.035));
            p.drawEllipse(m_coreRect);
            const double c = kCenter;
            if (ring->style == RadialRing::Style::music) {
                const QRectF art = square(kC, 42 * s);
                p.save();
                QPainterPath clip;
                clip.addEllipse(art);
                p.setClipPath(clip);
                if (ring->centerImage) {
                    const QSizeF size = QSizeF(ring->centerImage->size()).scaled(art.size(), Qt::KeepAspectRatioByExpanding);
                    p.drawImage(around(kC, size.width(), size.height()), *ring->centerImage);
                } else {
                    p.fillRect(art, grey(0.16));
                    kit::drawSymbol(p, art, u"music.note", 22 * s, kit::white(0.7));
                }
                p.restore();
                p.setPen(QPen(black(0.4), 1));
                p.setBrush(Qt::NoBrush);
                p.drawEllipse(art.adjusted(0.5, 0.5, -0.5, -0.5));
                return;
            }
            if (ring->logoOnly && ring->centerImage) {
                p.drawImage(square(kC, 23 * s), *ring->centerImage);
                return;
            }
            const bool detail = ring->centerDetail.has_value();
            const double icon = (detail ? 26 : 32) * s;
            const double spacing = (detail ? 3 : 5) * s;
            const double labelH = 13 * s, detailH = 11 * s;
            const double total = icon + spacing + labelH + (detail ? spacing + detailH : 0);
            double y = c - total / 2;
            const QRectF iconRect(c - icon / 2, y, icon, icon);
            if (ring->centerImage) p.drawImage(iconRect, *ring->centerImage);
            else kit::drawSymbol(p, iconRect, ring->centerSymbol, icon - 11 * s, kit::white(0.92));
            y += icon + spacing;
            fittedText(p, ring->centerLabel, kit::systemFont(10.5 * s, kit::Weight::medium), QRectF(c - 40 * s, y, 80 * s, labelH),
                       78 * s, 0.75, Qt::ElideRight, grey(0.92, 0.6));
            if (detail) {
                y += labelH + spacing;
                fittedText(p, *ring->centerDetail, kit::systemFont(9 * s, kit::Weight::medium), QRectF(c - 40 * s, y, 80 * s, detailH),
                           76 * s, 0.8, Qt::ElideMiddle, withAlpha(m_state.accent(), 0.85));
            }
        });
    }
    if (!ring || music) return;
    const bool glass = m_state.style() == RadialStyle::glass;
    for (std::size_t i = 0; i < ring->items.size(); ++i) {
        const RadialItem& item = ring->items[i];
        const QPointF at = kC + RadialGeometry::point(g.angleOfSegment(int(i)), (g.coreRadius() + g.outerRadius()) / 2 + 2 * s);
        const QRectF rect = around(at, 100 * s, 72 * s);
        m_labelRects.push_back(rect);
        if (item.isPlaceholder) {
            m_labels.emplace_back();
            continue;
        }
        const bool shows = m_state.showsLabels() && !m_state.labelsOutside();
        const QColor accent = glass ? QColor(Qt::white) : m_state.accent();
        m_labels.push_back(renderLayer(rect, [&item, at, shows, accent, s](QPainter& p) {
            p.setOpacity(item.isEnabled ? 1 : disabledOpacity());
            const double icon = 30 * s;
            const double total = icon + (shows ? 5 * s + 13 * s : 0);
            const QPointF iconCentre(at.x(), at.y() - total / 2 + icon / 2);
            itemIcon(p, item, iconCentre, icon, 11 * s, 19 * s, grey(0.92, 0.74), false);
            if (shows)
                fittedText(p, item.title, kit::systemFont(10 * s, kit::Weight::medium),
                           QRectF(at.x() - 45 * s, iconCentre.y() + icon / 2 + 5 * s, 90 * s, 13 * s), 82 * s, 0.85,
                           Qt::ElideRight, labelInk());
            Q_UNUSED(accent);
        }));
    }
}

QRectF RadialView::indicatorArea() const {
    const QRectF r = indicatorRect();
    return r.isEmpty() ? QRectF() : QRectF(r.adjusted(-10, -8, 10, 14).toAlignedRect());
}

void RadialView::ensureIndicator(const QRectF& area) {
    // Kept while it shows the same ring among as many.
    const QPointF drawnFor(m_indicatorAt.value(), double(m_state.rings().size()));
    if (!m_indicator.isNull() && m_indicatorFor == drawnFor) return;
    m_indicator = renderLayer(area, [this](QPainter& q) { drawIndicator(q, m_indicatorAt.value()); });
    m_indicatorFor = drawnFor;
}

void RadialView::ensureFrame() {
    const qreal dpr = devicePixelRatioF();
    const QSize pixels = (QSizeF(size()) * dpr).toSize();
    if (m_frame.size() == pixels && m_frame.devicePixelRatio() == dpr) return;
    m_frame = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    m_frame.setDevicePixelRatio(dpr);
}

void RadialView::prepare(bool frame) {
    if (isVisible()) return;
    ensureCaches();
    if (const QRectF area = indicatorArea(); !area.isEmpty()) ensureIndicator(area);
    if (m_state.style() == RadialStyle::glass && m_light.glow.isNull()) {
        // The glass light's pictures are drawn by its first paint: one that lands nowhere.
        QImage nowhere(1, 1, QImage::Format_ARGB32_Premultiplied);
        QPainter p(&nowhere);
        p.setTransform(dialTransform());
        paintGlassLight(p);
    }
    if (!frame || (m_frame.size() == (QSizeF(size()) * devicePixelRatioF()).toSize() && m_frame.devicePixelRatio() == devicePixelRatioF()))
        return;
    ensureFrame();
    m_frame.fill(Qt::transparent);
}

std::vector<std::pair<QString, QPixmap>> RadialView::cachedPictures() const {
    std::vector<std::pair<QString, QPixmap>> out;
    const auto add = [&out](const QString& name, const QPixmap& picture) {
        if (!picture.isNull()) out.emplace_back(name, picture);
    };
    add(QStringLiteral("base"), m_base);
    add(QStringLiteral("separators"), m_separators);
    add(QStringLiteral("core"), m_core);
    for (std::size_t i = 0; i < m_labels.size(); ++i) add(QStringLiteral("label%1").arg(i), m_labels[i]);
    add(QStringLiteral("indicator"), m_indicator);
    add(QStringLiteral("light.glow"), m_light.glow);
    add(QStringLiteral("light.smoke"), m_light.smoke);
    add(QStringLiteral("light.both"), m_light.both);
    add(QStringLiteral("light.rim"), m_light.rim);
    add(QStringLiteral("light.arc"), m_light.arc);
    return out;
}

}  // namespace velto
