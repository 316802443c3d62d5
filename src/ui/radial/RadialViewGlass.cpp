// The glass light that follows the pointer and the fan's glass blobs.

#include "ui/radial/RadialViewDrawing.h"

#include "ui/radial/RadialShapes.h"

#include <QConicalGradient>

#include <algorithm>
#include <cmath>

namespace velto {

using namespace radialdraw;

void RadialView::paintGlassLight(QPainter& p) {
    const RadialGeometry g = m_state.geometry();
    const double R = g.outerRadius();
    const double s = m_state.scale();
    const double on = std::clamp(m_lightOn.value(), 0.0, 1.0);
    const double angle = m_lightAngle.value();
    const QRectF disc = square(kC, R + 1);
    // Drawn once per ring, each no larger than it covers: the glow, the smoked glass over it, both
    // at once, the rim's even line and its bright arc. The glow and the smoke are round: at any
    // angle they are their pictures moved, cut to the disc. The arc is its picture at angle 0
    // turned about the centre (a turned picture costs its every pixel).
    const QPointF c = kC + RadialGeometry::point(0, 0.62 * R);
    const QRectF lit = QRectF(square(c, 135 * s).toAlignedRect());
    QPainterPath clip;
    clip.addEllipse(square(kC, R));
    // The arc's picture holds only the arc (it has faded out 58° to either side): turned, each of
    // its pixels is worked out again.
    const double arcHalf = (R + 1) * std::sin(qDegreesToRadians(60.0)) + 2;
    const QRectF arc = QRectF(QRectF(kC.x() - arcHalf, disc.top(), 2 * arcHalf, R * 0.5 + 2).toAlignedRect());
    if (m_light.glow.isNull()) {
        const auto glow = [&](QPainter& q) {
            QRadialGradient gradient(c, 105 * s + 30 * s);
            const QColor accent = m_state.accent();
            gradient.setColorAt(0, kit::white(0.85 * 0.55));
            gradient.setColorAt(0.3, withAlpha(accent, 0.6 * 0.55));
            gradient.setColorAt(0.62, withAlpha(accent, 0.18 * 0.55));
            gradient.setColorAt(1, withAlpha(accent, 0));
            q.setPen(Qt::NoPen);
            q.setBrush(gradient);
            q.drawEllipse(square(c, 135 * s));
        };
        const auto smoke = [&](QPainter& q) {
            q.setPen(Qt::NoPen);
            q.setBrush(grey(0.07, 0.62 * 0.5));
            q.drawEllipse(square(c, 135 * s));
        };
        m_light.glow = renderLayer(lit, glow);
        m_light.smoke = renderLayer(lit, smoke);
        m_light.both = renderLayer(lit, [&](QPainter& q) {
            glow(q);
            smoke(q);
        });
        m_light.rim = renderLayer(disc, [&](QPainter& q) {
            q.setPen(QPen(kit::white(0.07), 1));
            q.setBrush(Qt::NoBrush);
            q.drawEllipse(square(kC, R - 0.5));
        });
        // The bright arc about the top, fading out 58° to either side.
        m_light.arc = renderLayer(arc, [&](QPainter& q) {
            QConicalGradient rim(kC, 90);
            rim.setColorAt(0, kit::white(1));
            rim.setColorAt(0.16, kit::white(0));
            rim.setColorAt(0.84, kit::white(0));
            rim.setColorAt(1, kit::white(1));
            q.setPen(QPen(QBrush(rim), 1));
            q.setBrush(Qt::NoBrush);
            q.drawEllipse(square(kC, R - 0.5));
        });
    }
    const auto turned = [&](const QPixmap& picture, const QRectF& at, double opacity) {
        if (opacity <= 0.001) return;
        p.save();
        p.setOpacity(p.opacity() * opacity);
        const QTransform upright = p.transform();
        QTransform turn = upright;
        turn.translate(kC.x(), kC.y());
        turn.rotate(angle);
        turn.translate(-kC.x(), -kC.y());
        // While it turns, on whole points under a band's one clip rectangle, the turned picture is
        // filled only where the arc can show, and the many clear pixels around it, each resampled
        // too, are left alone. The smoothing's rounding differs by a level or two where a fill's row
        // starts elsewhere: at rest the whole picture is filled, as it always was.
        const QPointF offset(upright.dx(), upright.dy());
        if (!m_lightAngle.isRunning() || upright.type() > QTransform::TxTranslate || !p.hasClipping() ||
            offset != QPointF(offset.toPoint())) {
            p.setTransform(turn);
            blit(p, corner(at), picture);
            p.restore();
            return;
        }
        if (m_light.coverAngle != angle || m_light.cover.empty()) {
            m_light.cover = RadialShapes::lightArcCover(kC, R, angle);
            m_light.coverAngle = angle;
        }
        const QRect band = p.clipBoundingRect().toAlignedRect();
        // The hints blit() sets, once for all the fills (the raster engine redoes its state at each).
        p.setRenderHint(QPainter::SmoothPixmapTransform, true);
        p.setRenderHint(QPainter::Antialiasing, false);
        for (const QRect& r : m_light.cover) {
            const QRect part = r & band;
            if (part.isEmpty()) continue;
            p.setTransform(upright);
            p.setClipRect(part, Qt::ReplaceClip);
            p.setTransform(turn);
            p.drawPixmap(corner(at), picture);
        }
        p.restore();
    };
    // Moved in whole points, so that at rest it is copied; a soft glow shows no half point.
    const QPointF shift = RadialGeometry::point(angle, 0.62 * R) - RadialGeometry::point(0, 0.62 * R);
    const QPointF litAt = lit.topLeft() + QPointF(std::round(shift.x()), std::round(shift.y()));
    const QRectF discArea = QRectF(disc.toAlignedRect());
    if (m_light.disc.isNull()) {
        m_light.disc = renderLayer(discArea, [&](QPainter& q) {
            q.setPen(Qt::NoPen);
            q.setBrush(Qt::white);
            q.drawPath(clip);
        });
        m_light.discCut = DiscCut(m_light.disc.toImage());
    }
    const auto moved = [&](int which, const QPixmap& picture, double opacity) {
        p.save();
        p.setOpacity(p.opacity() * opacity);
        if (p.transform().type() > QTransform::TxTranslate) {
            // Growing in: cut as it is drawn.
            p.setClipPath(clip, Qt::IntersectClip);
            blit(p, litAt, picture);
            p.restore();
            return;
        }
        // Cut to the disc once per place, in a picture of its own: a clip of that shape would send
        // each band's copy through the raster engine's threads.
        GlassLight::Cut& cut = m_light.cuts[which];
        const auto draw = [&] {
            p.setRenderHint(QPainter::SmoothPixmapTransform, false);
            p.drawImage(litAt, cut.image);
            p.restore();
        };
        if (cut.at != litAt || cut.image.isNull()) {
            cut.at = litAt;
            if (cut.image.size() != picture.size()) {
                cut.image = QImage(picture.size(), QImage::Format_ARGB32_Premultiplied);
                cut.image.setDevicePixelRatio(picture.devicePixelRatio());
            }
            const QRectF mask = discArea.translated(-litAt);
            const QRect overlap = QRectF(QPointF(), lit.size() + QSizeF(2, 2)).intersected(mask).toAlignedRect();
            // On whole pixels (the usual case) the cut is read off the disc's rows, a copy of the
            // rows' fully covered stretches: a painter would fill every pixel span by span.
            const double dpr = cut.image.devicePixelRatio();
            const QPointF maskAt = mask.topLeft() * dpr;
            if (dpr == std::round(dpr) && m_light.disc.devicePixelRatio() == dpr && maskAt == maskAt.toPoint()) {
                m_light.discCut.cut(cut.image, picture.toImage(), maskAt.toPoint(),
                                    QRect(overlap.topLeft() * int(dpr), overlap.size() * int(dpr)));
                return draw();
            }
            cut.image.fill(Qt::transparent);
            QPainter q(&cut.image);
            // In bands, as the frame is: cutting is no copy, the raster engine fills it span by span.
            const int rows = std::max(1, int(kBandRows / cut.image.devicePixelRatio()));
            for (int top = overlap.top(); top <= overlap.bottom(); top += rows) {
                q.setClipRect(QRect(overlap.left(), top, overlap.width(), std::min(rows, overlap.bottom() + 1 - top)));
                q.setCompositionMode(QPainter::CompositionMode_Source);
                q.drawPixmap(QPointF(), picture);
                q.setCompositionMode(QPainter::CompositionMode_DestinationIn);
                q.drawPixmap(mask.topLeft(), m_light.disc);
            }
        }
        draw();
    };
    if (on >= 0.999) {
        moved(0, m_light.both, 1);
    } else if (on > 0.001) {
        moved(1, m_light.glow, on);
        moved(2, m_light.smoke, 1);
    }
    blit(p, corner(disc), m_light.rim);
    // Over the even line the arc's peak reaches e.
    const double e = 0.08 + (0.5 - 0.08) * on;
    turned(m_light.arc, arc, (e - 0.07) / (1 - 0.07));
}

QRectF RadialView::blobArea() const {
    const QRectF fan = fanRect(*m_fan.segment);
    return fan.united(square(kC, m_state.geometry().outerRadius()).intersected(fan.adjusted(-60, -60, 60, 60)));
}

QImage RadialView::blobMask(double progress) const {
    // The metaball mask at half resolution: an analytic field of the disc and the blobs, cut at 1.
    const RadialGeometry g = m_state.geometry();
    const double s = m_state.scale();
    const QRectF area = blobArea();
    const std::vector<RadialShapes::Circle> circles =
        RadialShapes::gooeyCircles(g, m_fan.segment, m_state.satellites(*m_fan.segment), s, progress, kC);
    const double half = factor() * devicePixelRatioF() / 2;
    const QSize size = (area.size() * half).toSize() + QSize(1, 1);
    QImage mask(size, QImage::Format_ARGB32_Premultiplied);
    mask.fill(Qt::transparent);
    const QRgb rgb = qPremultiply(grey(0.085, 0.95).rgba());
    const double soft = RadialShapes::gooeyBlur(s);
    for (int y = 0; y < size.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(mask.scanLine(y));
        const double py = area.top() + (y + 0.5) / half;
        for (int x = 0; x < size.width(); ++x) {
            const double px = area.left() + (x + 0.5) / half;
            // Inside the disc the disc itself is drawn; only what flows out of it is masked here.
            if (std::hypot(px - kC.x(), py - kC.y()) <= g.outerRadius() - 1) continue;
            double field = 0;
            for (std::size_t i = 0; i < circles.size(); ++i) {
                const double d = std::hypot(px - circles[i].center.x(), py - circles[i].center.y());
                const double r = circles[i].radius + (i == 0 ? 0 : soft * 0.5);
                field += std::exp(-std::max(0.0, d - r) / soft * 2.2);
            }
            if (field >= 0.5) line[x] = rgb;
        }
    }
    return mask;
}

const QImage& RadialView::restingBlobMask() const {
    if (m_blobRest.isNull() || m_blobRestSegment != m_fan.segment) {
        m_blobRest = blobMask(1);
        m_blobRestSegment = m_fan.segment;
    }
    return m_blobRest;
}

void RadialView::paintGlassBlobs(QPainter& p) {
    if (!m_fan.segment) return;
    const double progress = m_blobs.value();
    if (progress <= 0.001) return;
    const QRectF area = blobArea();
    if (m_blobMask.isNull() || m_blobMaskSegment != m_fan.segment) {
        // The glass at rest, brought to full size by the nearest pixel once per fan, so that a part
        // repainted alone blits the same pixels as the whole.
        const double scale = std::max(1.0, factor() * devicePixelRatioF());
        const QSize full = (area.size() * scale).toSize();
        QImage mask = restingBlobMask().scaled(full, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        if (m_backdrop) {
            // The glass that flows out shows what lies under it as the disc does: the backdrop
            // under the tint, cut to the mask (whose opacity it takes).
            QImage glass(full, QImage::Format_ARGB32_Premultiplied);
            glass.setDevicePixelRatio(scale);
            QPainter q(&glass);
            q.translate(-area.topLeft());
            q.setCompositionMode(QPainter::CompositionMode_Source);
            q.fillRect(area, backdropBrush());
            q.setCompositionMode(QPainter::CompositionMode_SourceOver);
            q.fillRect(area, grey(0.07, 0.62));
            q.resetTransform();
            q.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            mask.setDevicePixelRatio(scale);
            q.drawImage(QPointF(), mask);
            q.end();
            mask = glass;
        }
        m_blobMask = QPixmap::fromImage(mask);
        m_blobMask.setDevicePixelRatio(scale);
        m_blobMaskSegment = m_fan.segment;
    }
    p.save();
    if (progress != 1) {
        // Flowing out: the glass at rest grows from the rim toward the satellites.
        const QPointF rim = kC + RadialGeometry::point(m_state.geometry().angleOfSegment(*m_fan.segment),
                                                       m_state.geometry().outerRadius());
        p.translate(rim);
        p.scale(progress, progress);
        p.translate(-rim);
    }
    blit(p, area.topLeft(), m_blobMask);
    p.restore();
}

}  // namespace velto
