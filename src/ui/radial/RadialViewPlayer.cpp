// The music ring's player face.

#include "ui/radial/RadialViewDrawing.h"

#include "core/support/Clock.h"
#include "ui/radial/PlayerFace.h"
#include "ui/radial/RadialListing.h"
#include "ui/radial/RadialShapes.h"

#include <QConicalGradient>
#include <QLinearGradient>

#include <algorithm>

namespace velto {

using namespace radialdraw;

void RadialView::paintPlayer(QPainter& p) {
    const RadialRing* ring = m_state.ring();
    const MediaInfo& media = *ring->media;
    const RadialGeometry g = m_state.geometry();
    const double s = g.outerRadius() / 160;
    const double c = kCenter;
    const std::optional<int> selected = m_state.selection().segment();
    const QDateTime now = m_clock.now();
    const QString fired = m_state.firedID().value_or(QString());
    const QRectF frame(0, 0, kSide, kSide);
    // Only what lies in the repainted part is drawn: a frame of the record alone draws the record.
    const QRectF dirty = p.hasClipping() ? p.clipBoundingRect() : frame;
    const auto shows = [&dirty](const QRectF& r) { return dirty.intersects(r); };

    // Title and artist.
    if (shows(around(QPointF(c, c - 128 * s), 190 * s, 40 * s))) {
        const double grow = selected == 0 ? 1.05 : 1;
        p.save();
        p.translate(c, c - 128 * s);
        p.scale(grow, grow);
        const bool artist = !media.artist.isEmpty();
        const double h = 15 * s + (artist ? 2 * s + 13 * s : 0);
        fittedText(p, media.title, kit::systemFont(12 * s, kit::Weight::semibold), QRectF(-85 * s, -h / 2, 170 * s, 15 * s), 170 * s,
                   1.0, Qt::ElideRight, Qt::white);
        if (artist)
            fittedText(p, media.artist, kit::systemFont(10 * s, kit::Weight::medium), QRectF(-85 * s, -h / 2 + 17 * s, 170 * s, 13 * s),
                       170 * s, 1.0, Qt::ElideRight, grey(0.92, 0.55));
        p.restore();
    }

    // The record: cached per artwork, turned while it plays and the menu shows.
    const qint64 key = (media.artwork ? media.artwork->cacheKey() : 0) ^ qint64(s * 1000);
    if (key != m_recordKey || m_record.isNull()) {
        m_recordKey = key;
        m_sheen = {};
        const QRectF rect = square(QPointF(c, c), 76 * s);
        m_record = renderLayer(rect, [&media, s, c](QPainter& q) {
            const QPointF o(c, c);
            const QColor nearBlack = kit::srgb(0.043, 0.043, 0.051);
            q.setPen(Qt::NoPen);
            q.setBrush(nearBlack);
            q.drawEllipse(square(o, 76 * s));
            q.setBrush(Qt::NoBrush);
            q.setPen(QPen(kit::srgb(0.082, 0.082, 0.09), 1.2 * s));
            for (int i = 0; i < 14; ++i) q.drawEllipse(square(o, (92 + 4.2 * i) * s / 2 - 0.6 * s));
            const QRectF label = square(o, 43 * s);
            QPainterPath clip;
            clip.addEllipse(label);
            q.save();
            q.setClipPath(clip);
            if (media.artwork) {
                q.drawImage(label, *media.artwork);
            } else {
                QLinearGradient orange(label.topLeft(), label.bottomRight());
                orange.setColorAt(0, kit::srgb(0.95, 0.65, 0.35));
                orange.setColorAt(1, kit::srgb(0.76, 0.25, 0.05));
                q.fillRect(label, orange);
            }
            QLinearGradient gloss(label.topLeft(), label.center());
            gloss.setColorAt(0, kit::white(0.26));
            gloss.setColorAt(1, kit::white(0));
            q.fillRect(label, gloss);
            q.restore();
            q.setPen(QPen(nearBlack, 2 * s));
            q.drawEllipse(label.adjusted(s, s, -s, -s));
            q.setPen(Qt::NoPen);
            q.setBrush(nearBlack);
            q.drawEllipse(square(o, 4 * s));
            q.setPen(QPen(kit::white(0.06), 1));
            q.setBrush(Qt::NoBrush);
            q.drawEllipse(square(o, 76 * s - 0.5));
        });
    }
    if (m_sheen.isNull()) {
        // Two still glints over the turning grooves, drawn once.
        m_sheen = renderLayer(square(QPointF(c, c), 76 * s), [s, c](QPainter& q) {
            QConicalGradient sheen(QPointF(c, c), 90 - 20);
            sheen.setColorAt(0, kit::white(0));
            sheen.setColorAt(0.083, kit::white(0.14));
            sheen.setColorAt(0.166, kit::white(0));
            sheen.setColorAt(0.5, kit::white(0));
            sheen.setColorAt(0.583, kit::white(0.10));
            sheen.setColorAt(0.666, kit::white(0));
            sheen.setColorAt(1, kit::white(0));
            QPainterPath band;
            band.addEllipse(square(QPointF(c, c), 76 * s));
            QPainterPath hole;
            hole.addEllipse(square(QPointF(c, c), 45 * s));
            q.setPen(Qt::NoPen);
            q.setBrush(sheen);
            q.drawPath(band.subtracted(hole));
        });
    }
    if (shows(recordRect())) {
        const bool spinning = media.isPlaying && m_state.isVisible();
        const double angle = PlayerFace::recordAngle(now, spinning);
        p.save();
        p.translate(c, c);
        p.rotate(angle);
        p.translate(-c, -c);
        blit(p, corner(square(QPointF(c, c), 76 * s)), m_record);
        p.restore();
        blit(p, corner(square(QPointF(c, c), 76 * s)), m_sheen);
    }

    // The arcs.
    const std::optional<double> pos = media.positionAt(now);
    const double progress = media.progressAt(now);
    const auto arc = [&](double start, double end, double fill, bool fromStart, bool highlighted) {
        const double w = (highlighted ? 3.5 : 2.5) * s;
        const QPainterPath track = RadialShapes::arc(frame, start, end, 132 * s);
        if (!shows(track.boundingRect().adjusted(-w - 4 * s, -w - 4 * s, w + 4 * s, w + 4 * s))) return;
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(kit::white(0.1), w, Qt::SolidLine, Qt::RoundCap));
        p.drawPath(track);
        const double f = std::clamp(fill, 0.0, 1.0);
        if (f <= 0.005) return;
        const double a0 = fromStart ? start : end - (end - start) * f;
        const double a1 = fromStart ? start + (end - start) * f : end;
        p.setPen(QPen(kit::white(0.3), w + 4 * s, Qt::SolidLine, Qt::RoundCap));
        p.drawPath(RadialShapes::arc(frame, a0, a1, 132 * s));
        p.setPen(QPen(Qt::white, w, Qt::SolidLine, Qt::RoundCap));
        p.drawPath(RadialShapes::arc(frame, a0, a1, 132 * s));
    };
    arc(228, 312, progress, true, selected == 6);
    arc(48, 132, media.volume, false, selected == 2);

    // The times.
    if (shows(around(QPointF(c - 104 * s, c), 80 * s, 40 * s))) {
        const double grow = selected == 6 ? 1.12 : 1;
        p.save();
        p.translate(c - 104 * s, c);
        p.scale(grow, grow);
        QFont top = kit::systemFont(10 * s, kit::Weight::semibold, kit::Design::monospaced);
        QFont bottom = kit::systemFont(9 * s, kit::Weight::regular, kit::Design::monospaced);
        p.setFont(top);
        p.setPen(kit::white(0.9));
        p.drawText(QRectF(-30 * s, -13 * s, 60 * s, 13 * s), Qt::AlignCenter,
                   pos ? PlayerFace::format(*pos) : radial_texts::noPosition);
        p.setFont(bottom);
        p.setPen(grey(0.92, 0.45));
        p.drawText(QRectF(-30 * s, 1 * s, 60 * s, 12 * s), Qt::AlignCenter,
                   media.duration ? PlayerFace::format(*media.duration) : QString());
        p.restore();
    }
    // The speaker.
    if (shows(around(QPointF(c + 104 * s, c), 40 * s, 40 * s))) {
        const double grow = selected == 2 ? 1.15 : 1;
        const QPointF at(c + 104 * s, c);
        kit::drawSymbol(p, around(at, 30 * s * grow, 30 * s * grow),
                        media.volume == 0 ? u"speaker.slash.fill" : u"speaker.wave.2.fill", 13 * s * grow,
                        kit::white(selected == 2 ? 1 : 0.72));
    }
    // The transport buttons.
    const auto button = [&](int k, QPointF at, double size, bool filled) {
        const RadialItem* item = k < int(ring->items.size()) ? &ring->items[size_t(k)] : nullptr;
        const bool sel = selected == k;
        const bool enabled = item ? item->isEnabled : true;
        const double grow = sel && item && enabled ? 1.12 : 1;
        const double d = size * grow;
        const double pts = (filled ? 17 : 14) * s * grow;
        if (!shows(around(at, std::max(d, 2 * (pts + 8)) + 4, std::max(d, 2 * (pts + 8)) + 4))) return;
        p.setPen(Qt::NoPen);
        p.setBrush(kit::white(filled ? (sel ? 0.2 : 0.1) : (sel ? 0.12 : 0)));
        p.drawEllipse(around(at, d, d));
        if (item && !fired.isEmpty() && fired == item->id) halo(p, at, pts + 8, withAlpha(m_state.accent(), 0.9));
        kit::drawSymbol(p, around(at, d, d), item && item->symbol ? *item->symbol : QStringLiteral("circle"), pts,
                        kit::white(!enabled ? 0.3 : sel ? 1 : 0.75));
    };
    button(5, QPointF(c - 71 * s, c + 102 * s), 34 * s, false);
    button(4, QPointF(c, c + 124 * s), 44 * s, true);
    button(3, QPointF(c + 71 * s, c + 102 * s), 34 * s, false);
}

}  // namespace velto
