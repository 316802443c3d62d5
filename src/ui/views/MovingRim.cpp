#include "ui/views/MovingRim.h"

#include "ui/kit/NotchPalette.h"
#include "ui/kit/RepeatingClock.h"

#include <QApplication>
#include <QLineF>
#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace velto {

using std::numbers::pi;

namespace RimTravel {

double eased(double phase) { return (1 - std::cos(2 * pi * phase)) / 2; }

QPointF position(double phase, QSizeF size, double topInset) {
    const double e = eased(phase);
    const double W = std::max(size.width(), 1.0), H = std::max(size.height(), 1.0);
    const double T = std::min(topInset + 24, 0.9 * H);
    const double S = std::max(H - T, 1.0);
    const double d = e * (W + 2 * S);
    if (d < S) return {0, T + d};
    if (d - S < W) return {d - S, H};
    return {W, T + S + W - (d - S)};
}

}  // namespace RimTravel

// --- MovingRim ---

namespace {
// Side of the squares the outline's line is cut into: small enough that a frame repaints little
// more than the line, large enough that a frame handles few pieces.
constexpr int kPieceSize = 32;
// Frames without a paint below reaching the line before the rim rests: half a second.
constexpr int kQuietFrames = 30;

// The light's opacity at a fraction of its radius: white at the centre, 0.55 halfway, clear at
// the rim (three evenly spaced stops).
double lightAt(double t) {
    if (t < 0.5) return 1 - 0.9 * t;
    if (t < 1) return 1.1 * (1 - t);
    return 0;
}

double distanceTo(QPointF p, const QRect& rect) {
    const QRectF r(rect);
    const double dx = std::max({r.left() - p.x(), 0.0, p.x() - r.right()});
    const double dy = std::max({r.top() - p.y(), 0.0, p.y() - r.bottom()});
    return std::hypot(dx, dy);
}
}  // namespace

MovingRim::MovingRim(const kit::NotchShape& shape, double topInset, double period, bool reduceMotion, QWidget* parent)
    : QWidget(parent), m_shape(shape), m_topInset(topInset), m_reduceMotion(reduceMotion),
      m_travel(new kit::RepeatingClock(this, period, [this] { advance(); })) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    // With reduced motion the light rests at the bottom centre.
    if (!m_reduceMotion) {
        m_travel->start();
        qApp->installEventFilter(this);  // the paints of the widgets below (see eventFilter)
    }
}

MovingRim::~MovingRim() {
    qApp->removeEventFilter(this);
    delete m_travel;
}

void MovingRim::setShape(const kit::NotchShape& shape) {
    if (shape == m_shape) return;
    m_shape = shape;
    invalidatePieces();
}

void MovingRim::setTopInset(double inset) {
    if (inset == m_topInset) return;
    m_topInset = inset;
    invalidatePieces();
}

void MovingRim::resizeEvent(QResizeEvent*) { invalidatePieces(); }

void MovingRim::invalidatePieces() {
    m_piecesValid = false;
    m_drawnCentre.reset();
    m_quietFrames = 0;
    setResting(false);
    update();
}

QRegion MovingRim::linePixels() const {
    ensurePieces();
    return m_linePixels;
}

// Resting needs the rim's own pixels to be what the window shows: no effect draws it or anything
// above it, which would blend or move what lies under the line.
bool MovingRim::canRest() const {
    if (!isVisible() || !window()) return false;
    for (const QWidget* w = this; w; w = w->parentWidget()) {
        if (w->graphicsEffect()) return false;
        if (w->isWindow()) break;
    }
    ensurePieces();
    return !m_linePixels.isEmpty();
}

void MovingRim::setResting(bool resting) {
    if (resting == m_resting) return;
    m_resting = resting;
    m_underValid = QRegion();
    m_requested = QRegion();
    if (resting) {
        // The widgets below leave the line's pixels to the rim once it is opaque there.
        setMask(m_linePixels);
        setAttribute(Qt::WA_OpaquePaintEvent, true);
    } else {
        setAttribute(Qt::WA_OpaquePaintEvent, false);
        clearMask();
        update();
    }
}

// The paints of the widgets below. Before the rim rests they tell whether what lies under the line
// keeps still: a paint beyond what the rim asked for (the content's entrance, a control's hover)
// that reaches the line starts the count of quiet frames again, as taking what lies under the line
// at every frame would cost more than the rim saves. Once it rests, a widget below that repaints
// next to the line has changed what lies under it: its paint leaves out the line's pixels the rim
// covers, so its whole box (and the line's width around it) is taken again. Widgets below paint
// before the rim in one pass, so the rim's paint in the same pass already sees it.
bool MovingRim::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Paint || m_takingUnder || watched == this || !watched->isWidgetType()) return false;
    auto* widget = static_cast<QWidget*>(watched);
    QWidget* top = window();
    if (widget->window() != top) return false;
    if (!m_piecesValid) {
        m_quietFrames = 0;
        return false;
    }
    const QPoint offset = widget->mapTo(top, QPoint()) - mapTo(top, QPoint());
    QRegion painted = static_cast<QPaintEvent*>(event)->region().translated(offset);
    if (!m_resting) painted -= m_requested;
    if (painted.isEmpty()) return false;
    const QRegion stale = m_linePixels & painted.boundingRect().adjusted(-2, -2, 2, 2);
    if (stale.isEmpty()) return false;
    if (!m_resting) {
        m_quietFrames = 0;
        return false;
    }
    m_underValid -= stale;
    update(stale);
    return false;
}

// Each widget below the rim in the order the window draws them: every parent alone, outermost
// first, each followed by its children that lie below the path to the rim, with theirs.
void MovingRim::takeUnder(const QRegion& region) {
    const double dpr = std::max(1.0, devicePixelRatioF());
    const QSize pixels = (QSizeF(size()) * dpr).toSize();
    if (m_under.size() != pixels || m_under.devicePixelRatio() != dpr) {
        m_under = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        m_under.setDevicePixelRatio(dpr);
        m_underValid = QRegion();
    }
    const QRegion wanted = region & rect();
    if (wanted.isEmpty()) return;
    {
        QPainter c(&m_under);
        c.setCompositionMode(QPainter::CompositionMode_Source);
        for (const QRect& r : wanted) c.fillRect(r, Qt::transparent);
    }
    std::vector<QWidget*> path;  // the rim, then its parents up to the window
    for (QWidget* w = this; w; w = w->parentWidget()) {
        path.push_back(w);
        if (w->isWindow()) break;
    }
    QWidget* top = path.back();
    const QPoint inTop = mapTo(top, QPoint());
    auto draw = [&](QWidget* w, QWidget::RenderFlags flags) {
        const QPoint at = inTop - (w == top ? QPoint() : w->mapTo(top, QPoint()));
        const QRegion there = wanted.translated(at) & w->rect();
        if (there.isEmpty()) return;
        w->render(&m_under, there.boundingRect().topLeft() - at, there, flags);
    };
    m_takingUnder = true;
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    for (std::size_t i = path.size() - 1; i >= 1; --i) {
        QWidget* level = path[i];
        const bool background = level->autoFillBackground() ||
                                (level->isWindow() && !level->testAttribute(Qt::WA_TranslucentBackground));
        QWidget::RenderFlags flags = QWidget::IgnoreMask;
        if (background) flags |= QWidget::DrawWindowBackground;
        draw(level, flags);
        for (QObject* object : level->children()) {
            if (object == path[i - 1]) break;
            auto* child = qobject_cast<QWidget*>(object);
            if (child && !child->isHidden() && !child->isWindow()) draw(child, QWidget::DrawChildren);
        }
    }
    setAttribute(Qt::WA_OpaquePaintEvent, true);
    m_takingUnder = false;
    m_underValid += wanted;
}

double MovingRim::phase() const { return m_reduceMotion ? 0.25 : m_travel->phase(); }
bool MovingRim::isMoving() const { return m_travel->isRunning(); }

QPointF MovingRim::lightCentre() const { return RimTravel::position(phase(), QSizeF(size()), m_topInset); }

double MovingRim::fadeStart(double topInset, double height) {
    const double f = height >= 1 ? (topInset + 8) / height : topInset + 8;
    return std::min(f, 0.9);
}

QRegion MovingRim::band() const {
    ensurePieces();
    return m_band;
}

QRegion MovingRim::reach(QPointF centre) const {
    ensurePieces();
    const double r = lightRadius(QSizeF(size()));
    QRegion region;
    for (const Piece& piece : m_pieces)
        if (distanceTo(centre, piece.rect) < r) region += piece.rect;
    return region;
}

// The outline's line stroked once (1.5 points, butt caps, miter joins), faded out in the band
// of the camera housing, and cut into the pieces that hold any of it.
void MovingRim::ensurePieces() const {
    // A hidden rim gets its resize event only when shown: its size is checked here as well.
    if (m_piecesValid && m_piecesSize == size()) return;
    m_piecesValid = true;
    m_piecesSize = size();
    m_pieces.clear();
    m_repainted.clear();
    m_repaintedRegion = QRegion();
    m_drawnCentre.reset();
    m_band = QRegion();
    m_linePixels = QRegion();
    const QSizeF size = QSizeF(this->size());
    if (size.isEmpty()) return;
    const double dpr = std::max(1.0, devicePixelRatioF());
    // The line's scratch image is kept while the outline grows and shrinks (each frame of opening
    // and closing builds the pieces anew): a new one only when it is outgrown, made at the size
    // of the parent the rim stays within.
    const QSize extent = (size * dpr).toSize();
    if (m_line.width() < extent.width() || m_line.height() < extent.height()) {
        const QSize room = parentWidget() ? (QSizeF(parentWidget()->size()) * dpr).toSize() : QSize();
        m_line = QImage(extent.expandedTo(room), QImage::Format_ARGB32_Premultiplied);
    }
    // The line lies along the sides and the bottom, within the flare and the corner of each edge
    // (the top edge is always faded out): only the squares there are drawn and searched.
    const kit::NotchShape::Radii radii = m_shape.effectiveRadii(QRectF(QPointF(), size));
    // The fade, in pixel rows: clear above `clearTo`, untouched from `wholeFrom` on. The gradient's
    // colour table is coarser than a row, so two rows either side are left to the gradient itself.
    const double f = fadeStart(m_topInset, size.height());
    const double fadeEnd = std::min(f + 0.18, 1.0);
    const int clearTo = std::max(0, static_cast<int>(std::floor(f * size.height() * dpr)) - 2);
    const int wholeFrom = fadeEnd >= 1 ? extent.height() : static_cast<int>(std::ceil(fadeEnd * size.height() * dpr)) + 2;
    // Above the bottom corners the line is the sides alone, within the flare's width of each edge;
    // the corners and the bottom edge lie in the bottom rows.
    const int sideMargin = static_cast<int>(std::ceil((radii.top + 3) * dpr));
    const int cornersFrom = extent.height() - static_cast<int>(std::ceil((radii.bottom + 3) * dpr));
    auto lineFree = [&](const QRect& square) {
        if (square.bottom() < clearTo) return true;  // wholly in the band the fade clears
        return square.bottom() < cornersFrom && square.left() >= sideMargin && square.right() < extent.width() - sideMargin;
    };
    // Whether a pixel lies in a square that is drawn (the others keep an older outline's pixels).
    auto drawn = [&](int x, int y) {
        const QRect square = QRect(x - x % kPieceSize, y - y % kPieceSize, kPieceSize, kPieceSize) & QRect(QPoint(), extent);
        return !lineFree(square);
    };
    std::vector<QRect> squares;
    QRegion work;
    for (int top = 0; top < extent.height(); top += kPieceSize) {
        for (int left = 0; left < extent.width(); left += kPieceSize) {
            const QRect square = QRect(left, top, kPieceSize, kPieceSize) & QRect(QPoint(), extent);
            if (lineFree(square)) continue;
            squares.push_back(square);
            work += square;
        }
    }
    QImage& line = m_line;
    {
        QPainter b(&line);
        b.setClipRegion(work);  // in pixels: the image has no pixel ratio of its own
        b.scale(dpr, dpr);
        b.setCompositionMode(QPainter::CompositionMode_Source);
        b.fillRect(QRectF(QPointF(), size), Qt::transparent);
        b.setCompositionMode(QPainter::CompositionMode_SourceOver);
        b.setRenderHint(QPainter::Antialiasing);
        QPen pen(Qt::white, 1.5, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
        pen.setMiterLimit(10);
        b.strokePath(m_shape.path(QRectF(QPointF(), size)), pen);
        // Never in the band of the camera housing: clear to the fade start, then fading in. Only
        // the rows where it fades pay for the gradient.
        QLinearGradient fade(0, 0, 0, size.height());
        fade.setColorAt(0, kit::black(0));
        fade.setColorAt(f, kit::black(0));
        fade.setColorAt(fadeEnd, kit::black(1));
        fade.setColorAt(1, kit::black(1));
        b.resetTransform();
        b.setCompositionMode(QPainter::CompositionMode_Source);
        b.fillRect(QRect(0, 0, extent.width(), clearTo), Qt::transparent);
        b.scale(dpr, dpr);
        b.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        const QRectF fading(0, clearTo / dpr, size.width(), (std::min(wholeFrom, extent.height()) - clearTo) / dpr);
        if (!fading.isEmpty()) b.fillRect(fading, fade);
    }
    const QRect whole(QPoint(), this->size());
    for (const QRect& square : squares) {
        {
            // The tight bounds of the line within this square.
            const int left = square.left(), top = square.top();
            const int right = square.right() + 1, bottom = square.bottom() + 1;
            int x0 = right, x1 = -1, y0 = bottom, y1 = -1;
            for (int y = top; y < bottom; ++y) {
                const auto* row = reinterpret_cast<const QRgb*>(line.constScanLine(y));
                // Most rows of a square hold none of the line: premultiplied, a clear pixel is 0.
                QRgb any = 0;
                for (int x = left; x < right; ++x) any |= row[x];
                if (!any) continue;
                for (int x = left; x < right; ++x) {
                    if (!qAlpha(row[x])) continue;
                    x0 = std::min(x0, x);
                    x1 = std::max(x1, x);
                    y0 = std::min(y0, y);
                    y1 = std::max(y1, y);
                }
            }
            if (x1 < 0) continue;
            Piece piece;
            piece.rect = QRectF(x0 / dpr, y0 / dpr, (x1 + 1 - x0) / dpr, (y1 + 1 - y0) / dpr).toAlignedRect() & whole;
            const QRect pixels(QPoint(qRound(piece.rect.left() * dpr), qRound(piece.rect.top() * dpr)),
                               QSize(qRound(piece.rect.width() * dpr), qRound(piece.rect.height() * dpr)));
            piece.coverage = QImage(pixels.size(), QImage::Format_Alpha8);
            piece.coverage.setDevicePixelRatio(dpr);
            for (int y = 0; y < pixels.height(); ++y) {
                uchar* out = piece.coverage.scanLine(y);
                const int sy = pixels.top() + y;
                const auto* row = sy < extent.height() ? reinterpret_cast<const QRgb*>(line.constScanLine(sy)) : nullptr;
                int run = -1;  // where the row's current run of covered pixels began
                for (int x = 0; x <= pixels.width(); ++x) {
                    const int sx = pixels.left() + x;
                    const bool inside = x < pixels.width();
                    if (inside)
                        out[x] = row && sx < extent.width() && (square.contains(sx, sy) || drawn(sx, sy))
                                     ? static_cast<uchar>(qAlpha(row[sx]))
                                     : 0;
                    if (inside && out[x] && run < 0) run = x;
                    if ((!inside || !out[x]) && run >= 0) {
                        piece.line += QRectF((pixels.left() + run) / dpr, sy / dpr, (x - run) / dpr, 1 / dpr).toAlignedRect();
                        run = -1;
                    }
                }
            }
            piece.lit = QImage(pixels.size(), QImage::Format_ARGB32_Premultiplied);
            piece.lit.setDevicePixelRatio(dpr);
            m_band += piece.rect;
            m_linePixels += piece.line;
            m_pieces.push_back(std::move(piece));
        }
    }
}

// A frame repaints the pieces the light reaches now, and those it lit in the last frame drawn.
// The set of those pieces changes only when the light crosses the edge of one: the region is
// made again only then.
void MovingRim::advance() {
    m_quietFrames = std::min(m_quietFrames + 1, kQuietFrames);
    const bool rest = m_quietFrames >= kQuietFrames && canRest();
    if (rest != m_resting) setResting(rest);
    ensurePieces();
    const QPointF centre = lightCentre();
    const double r = lightRadius(QSizeF(size()));
    // Where the light glides slowly, near the ends of its journey, a frame would change no pixel
    // by more than a level (the light's opacity falls by at most 1.1 over its radius): it waits
    // until the light has moved enough.
    if (m_drawnCentre && QLineF(*m_drawnCentre, centre).length() * 1.1 * 255 < r) return;
    m_drawnCentre = centre;
    std::vector<bool> repainted(m_pieces.size());
    for (std::size_t i = 0; i < m_pieces.size(); ++i)
        repainted[i] = m_pieces[i].shown || distanceTo(centre, m_pieces[i].rect) < r;
    if (repainted != m_repainted || m_resting != m_repaintedResting) {
        m_repainted = std::move(repainted);
        m_repaintedResting = m_resting;
        QRegion dirty;
        for (std::size_t i = 0; i < m_pieces.size(); ++i)
            if (m_repainted[i]) dirty += m_pieces[i].rect;
        if (m_resting) dirty &= m_linePixels;
        m_repaintedRegion = dirty;
    }
    if (m_repaintedRegion.isEmpty()) return;
    m_requested += m_repaintedRegion;
    update(m_repaintedRegion);
}

void MovingRim::paintEvent(QPaintEvent* event) {
    if (m_takingUnder) return;
    ensurePieces();
    const QSizeF size = QSizeF(this->size());
    const double r = lightRadius(size);
    if (m_pieces.empty() || r <= 0) return;
    const QPointF centre = lightCentre();
    const QRegion& region = event->region();
    QPainter p(this);
    if (m_resting) {
        // What the rim did not ask for was asked by a widget below it (or by the window system):
        // what lies under the line there may have changed.
        const QRegion stale = (region - m_requested) + (m_linePixels - m_underValid);
        m_requested = QRegion();
        if (!stale.isEmpty()) takeUnder(stale);
        if (!canRest()) QMetaObject::invokeMethod(this, [this] { setResting(false); }, Qt::QueuedConnection);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        for (Piece& piece : m_pieces) {
            if (!region.intersects(piece.rect)) continue;
            const bool reached = distanceTo(centre, piece.rect) < r;
            // Cut to the line, the rim paints no other pixel of the piece.
            piece.shown = reached || (piece.shown && !(piece.line - region).isEmpty());
            const double dpr = piece.coverage.devicePixelRatio();
            const QPoint at(qRound(piece.rect.left() * dpr), qRound(piece.rect.top() * dpr));
            const QPointF origin = QPointF(piece.rect.topLeft()) - centre;
            for (int y = 0; y < piece.coverage.height(); ++y) {
                const uchar* coverage = piece.coverage.constScanLine(y);
                auto* out = reinterpret_cast<QRgb*>(piece.lit.scanLine(y));
                const int uy = at.y() + y;
                const auto* under = uy < m_under.height() ? reinterpret_cast<const QRgb*>(m_under.constScanLine(uy)) : nullptr;
                const double dy = origin.y() + (y + 0.5) / dpr;
                for (int x = 0; x < piece.coverage.width(); ++x) {
                    const int ux = at.x() + x;
                    const QRgb below = under && ux < m_under.width() ? under[ux] : 0;
                    if (!coverage[x] || !reached) {
                        out[x] = below;
                        continue;
                    }
                    const double dx = origin.x() + (x + 0.5) / dpr;
                    const int a = static_cast<int>(lightAt(std::sqrt(dx * dx + dy * dy) / r) * coverage[x] + 0.5);
                    // White light over what lies under it, premultiplied.
                    auto over = [a](int c) { return a + (c * (255 - a) + 127) / 255; };
                    out[x] = qRgba(over(qRed(below)), over(qGreen(below)), over(qBlue(below)), over(qAlpha(below)));
                }
            }
            p.drawImage(piece.rect.topLeft(), piece.lit);
        }
        return;
    }
    m_requested = QRegion();
    for (Piece& piece : m_pieces) {
        if (!region.intersects(piece.rect)) continue;
        const bool reached = distanceTo(centre, piece.rect) < r;
        // A piece repainted only in part may still show some of the last frame.
        piece.shown = reached || (piece.shown && !(QRegion(piece.rect) - region).isEmpty());
        if (!reached) continue;
        // The light's opacity at each pixel, times the line's coverage there.
        const double dpr = piece.coverage.devicePixelRatio();
        const QPointF origin = QPointF(piece.rect.topLeft()) - centre;
        for (int y = 0; y < piece.coverage.height(); ++y) {
            const uchar* coverage = piece.coverage.constScanLine(y);
            auto* out = reinterpret_cast<QRgb*>(piece.lit.scanLine(y));
            const double dy = origin.y() + (y + 0.5) / dpr;
            for (int x = 0; x < piece.coverage.width(); ++x) {
                if (!coverage[x]) {
                    out[x] = 0;
                    continue;
                }
                const double dx = origin.x() + (x + 0.5) / dpr;
                const int a = static_cast<int>(lightAt(std::sqrt(dx * dx + dy * dy) / r) * coverage[x] + 0.5);
                out[x] = qRgba(a, a, a, a);  // white, premultiplied
            }
        }
        p.drawImage(piece.rect.topLeft(), piece.lit);
    }
}

}  // namespace velto
