#include "ui/panel/MovingRim.h"

#include "platform/OverlayWindow.h"
#include "ui/kit/NotchPalette.h"
#include "ui/kit/RepeatingClock.h"

#include <QApplication>
#include <QLineF>
#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>
#include <QRadialGradient>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <cstring>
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
constexpr uchar kClear[kPieceSize] = {};  // a clear row of a square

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

// How far, in points, the stroke and its smoothing reach beyond the line (half of 1.5, a pixel of
// smoothing, and room to spare): blocks taken that far from a corner hold it whole.
constexpr double kReach = 4;

QPen linePen() {
    QPen pen(Qt::white, 1.5, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    return pen;
}

// The fade, in pixel rows: clear above `clearTo`, untouched from `wholeFrom` on. The gradient's
// colour table is coarser than a row, so two rows either side are left to the gradient itself.
struct Fade {
    double start, end;
    int clearTo, wholeFrom;
};

Fade fadeFor(double topInset, double height, double dpr, int rows) {
    const double f = MovingRim::fadeStart(topInset, height);
    const double end = std::min(f + 0.18, 1.0);
    const int clearTo = std::max(0, static_cast<int>(std::floor(f * height * dpr)) - 2);
    const int wholeFrom = end >= 1 ? rows : static_cast<int>(std::ceil(end * height * dpr)) + 2;
    return {f, end, clearTo, wholeFrom};
}

// Never in the band of the camera housing: clear to the fade start, then fading in. Only the rows
// where it fades pay for the gradient. `width` is in points.
void fadeOut(QImage& image, const Fade& fade, double width, double height, double dpr) {
    QPainter b(&image);
    b.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(0, 0, 0, height);
    gradient.setColorAt(0, kit::black(0));
    gradient.setColorAt(fade.start, kit::black(0));
    gradient.setColorAt(fade.end, kit::black(1));
    gradient.setColorAt(1, kit::black(1));
    b.setCompositionMode(QPainter::CompositionMode_Source);
    b.fillRect(QRect(0, 0, image.width(), fade.clearTo), Qt::transparent);
    b.scale(dpr, dpr);
    b.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    const QRectF fading(0, fade.clearTo / dpr, width, (std::min(fade.wholeFrom, image.height()) - fade.clearTo) / dpr);
    if (!fading.isEmpty()) b.fillRect(fading, gradient);
}

// A level times a fade, rounded as the raster engine's blend rounds it.
inline uchar faded(uint level, uint fade) {
    const uint t = level * fade;
    return static_cast<uchar>((t + (t >> 8) + 0x80) >> 8);
}

void fadeInto(uchar* out, const uchar* levels, int count, uint fade) {
    if (fade == 255) {
        std::memcpy(out, levels, static_cast<std::size_t>(count));
        return;
    }
    for (int x = 0; x < count; ++x) out[x] = faded(levels[x], fade);
}
}  // namespace

// --- RimLine ---

QImage RimLine::stroked(const kit::NotchShape& shape, QSize size, double topInset, double dpr) {
    const QSizeF points(size);
    const QSize extent = (points * dpr).toSize();
    if (extent.isEmpty()) return QImage(extent, QImage::Format_Alpha8);
    QImage line(extent, QImage::Format_ARGB32_Premultiplied);
    line.fill(Qt::transparent);
    {
        QPainter b(&line);
        b.scale(dpr, dpr);
        b.setRenderHint(QPainter::Antialiasing);
        b.strokePath(shape.path(QRectF(QPointF(), points)), linePen());
    }
    fadeOut(line, fadeFor(topInset, points.height(), dpr, extent.height()), points.width(), points.height(), dpr);
    return line.convertToFormat(QImage::Format_Alpha8);
}

const QImage& RimLine::build(const kit::NotchShape& shape, QSize size, double topInset, double dpr) {
    m_composed = compose(shape, size, topInset, dpr);
    if (!m_composed) m_line = stroked(shape, size, topInset, dpr);
    return m_line;
}

// The bottom of the outline on its own, at the same radii (the corners as the outline's path draws
// them), its corners apart by twice the reach and its sides running up a reach beyond the corner
// blocks: stroking it costs a fraction of the whole outline.
void RimLine::makeBlocks(double top, double bottom, double dpr) {
    ++m_blocksMade;
    Blocks& k = m_blocks;
    k.top = top;
    k.bottom = bottom;
    k.dpr = dpr;
    const int reach = static_cast<int>(std::ceil(kReach * dpr));
    k.width = static_cast<int>(std::ceil((top + bottom + kReach) * dpr));
    k.height = static_cast<int>(std::ceil((bottom + kReach) * dpr));
    const int width = 2 * k.width + 2 * reach, height = k.height + 2 * reach;
    const double left = top, right = width / dpr - top, base = height / dpr, b = bottom;
    QPainterPath path;
    path.moveTo(left, 0);
    path.lineTo(left, base - b);
    if (b > 0) path.arcTo(QRectF(left, base - 2 * b, 2 * b, 2 * b), 180, 90);
    else path.lineTo(left, base);
    path.lineTo(right - b, base);
    if (b > 0) path.arcTo(QRectF(right - 2 * b, base - 2 * b, 2 * b, 2 * b), 270, 90);
    else path.lineTo(right, base);
    path.lineTo(right, 0);
    QImage outline(width, height, QImage::Format_ARGB32_Premultiplied);
    outline.fill(Qt::transparent);
    {
        QPainter p(&outline);
        p.scale(dpr, dpr);
        p.setRenderHint(QPainter::Antialiasing);
        p.strokePath(path, linePen());
    }
    const QImage levels = outline.convertToFormat(QImage::Format_Alpha8);
    const int from = height - k.height;
    k.left = levels.copy(0, from, k.width, k.height);
    k.right = levels.copy(width - k.width, from, k.width, k.height);
    // A row of the sides just above the corners, and a column of the bottom edge midway.
    const uchar* side = levels.constScanLine(from - 1);
    k.leftSide.assign(side, side + k.width);
    k.rightSide.assign(side + width - k.width, side + width);
    k.bottomEdge.resize(static_cast<std::size_t>(k.height));
    for (int y = 0; y < k.height; ++y) k.bottomEdge[static_cast<std::size_t>(y)] = levels.constScanLine(from + y)[width / 2];
}

void RimLine::reserve(QSize pixels) {
    if (m_buffer.width() >= pixels.width() && m_buffer.height() >= pixels.height()) return;
    m_buffer = QImage(pixels.expandedTo(m_buffer.size()), QImage::Format_Alpha8);
    // New memory holds anything.
    m_written.assign(static_cast<std::size_t>(m_buffer.height()), Written{m_buffer.width(), 0, 0});
}

bool RimLine::compose(const kit::NotchShape& shape, QSize size, double topInset, double dpr) {
    const QSizeF points(size);
    const QSize extent = (points * dpr).toSize();
    if (extent.isEmpty()) return false;
    // Blocks move by whole pixels only.
    if (std::abs(points.width() * dpr - extent.width()) > 1e-6 || std::abs(points.height() * dpr - extent.height()) > 1e-6)
        return false;
    const kit::NotchShape::Radii radii = shape.effectiveRadii(QRectF(QPointF(), points));
    const Fade fade = fadeFor(topInset, points.height(), dpr, extent.height());
    // Below the rows the fade clears, the outline must be its sides, bottom corners and bottom
    // edge alone: the flares lie above.
    if (fade.clearTo < static_cast<int>(std::ceil((radii.top + kReach) * dpr))) return false;
    if (m_blocks.top != radii.top || m_blocks.bottom != radii.bottom || m_blocks.dpr != dpr)
        makeBlocks(radii.top, radii.bottom, dpr);
    const int W = extent.width(), H = extent.height(), w = m_blocks.width, h = m_blocks.height;
    // The corners must lie apart, each with its reach of straight edge.
    if (W < 2 * w || H < h) return false;

    // The fade of each row, made the way a whole line is faded (its gradient and rounding).
    if (m_fadeFor != std::tuple(points.height(), topInset, dpr)) {
        m_fadeFor = {points.height(), topInset, dpr};
        QImage column(1, H, QImage::Format_ARGB32_Premultiplied);
        column.fill(0xffffffff);
        fadeOut(column, fade, 1 / dpr, points.height(), dpr);
        m_fade.resize(static_cast<std::size_t>(H));
        for (int y = 0; y < H; ++y) m_fade[static_cast<std::size_t>(y)] = static_cast<uchar>(qAlpha(column.pixel(0, y)));
    }

    reserve(extent);
    m_line = QImage(m_buffer.bits(), W, H, m_buffer.bytesPerLine(), QImage::Format_Alpha8);
    const int cornersFrom = H - h;
    // Only the bytes earlier lines left in a row are cleared: a row of the sides is mostly clear
    // already from the last line, whose sides lay near this one's.
    auto clear = [](uchar* row, int from, int to) {
        if (to > from) std::memset(row + from, 0, static_cast<std::size_t>(to - from));
    };
    for (int y = 0; y < H; ++y) {
        uchar* row = m_line.scanLine(y);
        Written& was = m_written[static_cast<std::size_t>(y)];
        // What lies beyond this line's width stays for a wider one to clear.
        int beyondFrom = 0, beyondTo = 0;
        if (was.leftTo > W || was.rightTo > W) {
            beyondFrom = was.leftTo > W ? W : std::max(W, was.rightFrom);
            beyondTo = std::max(was.leftTo, was.rightTo);
        }
        const uint f = m_fade[static_cast<std::size_t>(y)];
        if (!f) {
            clear(row, 0, std::min(was.leftTo, W));
            clear(row, std::min(was.rightFrom, W), std::min(was.rightTo, W));
            was = {0, beyondFrom, beyondTo};
            continue;
        }
        if (y < cornersFrom) {
            clear(row, w, std::min(was.leftTo, W - w));
            clear(row, std::max(w, was.rightFrom), std::min(was.rightTo, W - w));
            fadeInto(row, m_blocks.leftSide.data(), w, f);
            fadeInto(row + W - w, m_blocks.rightSide.data(), w, f);
            was = {w, W - w, std::max(W, beyondTo)};
            continue;
        }
        was = {W, beyondFrom, beyondTo};
        const int k = y - cornersFrom;
        fadeInto(row, m_blocks.left.constScanLine(k), w, f);
        fadeInto(row + W - w, m_blocks.right.constScanLine(k), w, f);
        std::memset(row + w, faded(m_blocks.bottomEdge[static_cast<std::size_t>(k)], f), static_cast<std::size_t>(W - 2 * w));
    }
    return true;
}

MovingRim::MovingRim(const kit::NotchShape& shape, double topInset, double period, bool reduceMotion, QWidget* parent)
    : QWidget(parent), m_shape(shape), m_topInset(topInset), m_reduceMotion(reduceMotion),
      m_travel(new kit::RepeatingClock(this, period, [this] { advance(); })),
      m_opacity(1.0, [this] {
          // Held from the fade's first frame on, where a transition takes its picture.
          if (m_opacity.target() < 1 && !m_heldPhase) {
              m_heldPhase = phase();
              m_travel->stop();
          }
          update();
      }) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    restart();
}

void MovingRim::restart() {
    m_opacity.setImmediately(1.0);
    m_heldPhase.reset();
    m_quietFrames = 0;
    m_drawnCentre.reset();
    // With reduced motion the light rests at the bottom centre.
    if (!m_reduceMotion) {
        m_travel->start();
        qApp->removeEventFilter(this);
        qApp->installEventFilter(this);  // the paints of the widgets below (see eventFilter)
    }
    update();
}

void MovingRim::fadeOut(const kit::Animation& animation, std::function<void()> done) {
    setResting(false);  // blended now: what lies under the line shows through
    m_whenFaded = std::move(done);
    const auto gone = [this] {
        if (m_opacity.value() > 0) return;
        hide();
        qApp->removeEventFilter(this);
        if (auto done = std::move(m_whenFaded)) done();
    };
    m_opacity.onFinished(gone);
    m_opacity.animateTo(0.0, animation);
    if (!m_opacity.isRunning()) gone();  // no animation: at once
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
    m_noLayer = false;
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
    if (!isVisible() || !window() || m_opacity.value() < 1 || m_opacity.target() < 1) return false;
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
        dropLayer();
    }
}

// Anything drawn above the rim where it lies would be hidden by a window of the rim's own.
bool MovingRim::mayDrawDirectly() const {
    if (!m_resting || !isVisible()) return false;
    QWidget* top = window();
    const QWindow* handle = top->windowHandle();
    if (!handle || !handle->handle()) return false;
    const QRect mine(mapTo(top, QPoint()), size());
    for (const QWidget* w = this; !w->isWindow(); w = w->parentWidget()) {
        bool above = false;
        for (QObject* object : w->parentWidget()->children()) {
            if (object == w) {
                above = true;
                continue;
            }
            auto* sibling = above ? qobject_cast<QWidget*>(object) : nullptr;
            if (!sibling || sibling->isWindow() || sibling->isHidden()) continue;
            if (QRect(sibling->mapTo(top, QPoint()), sibling->size()).intersects(mine)) return false;
        }
    }
    return true;
}

void MovingRim::startLayer() {
    ensurePieces();
    const QRegion missing = m_linePixels - m_underValid;
    if (!missing.isEmpty()) takeUnder(missing);
    m_layerAt = mapTo(window(), QPoint());
    m_layer = overlay::PixelLayer::create(window()->windowHandle(), QRect(m_layerAt, size()), m_linePixels);
    if (!m_layer) {
        m_noLayer = true;
        return;
    }
    // Every pixel of the line is put before the layer shows.
    const QPointF centre = lightCentre();
    const double r = lightRadius(QSizeF(size()));
    for (Piece& piece : m_pieces) {
        piece.shown = distanceTo(centre, piece.rect) < r;
        m_layer->put(restingFrame(piece, centre, r, piece.shown), piece.pixels.topLeft());
    }
    m_layer->show();
    m_drawnCentre = centre;
}

void MovingRim::dropLayer() {
    if (!m_layer) return;
    if (!isVisible()) {
        m_layer.reset();
        return;
    }
    m_leavingLayer = std::move(m_layer);
    // The window's picture of the line kept no frame since the layer came: it is painted again,
    // from what lies under it as kept, before the layer goes.
    if (m_resting) {
        m_requested += m_linePixels;
        update(m_linePixels);
    }
}

void MovingRim::moveEvent(QMoveEvent*) {
    if (m_layer && mapTo(window(), QPoint()) != m_layerAt) dropLayer();
}

void MovingRim::hideEvent(QHideEvent*) {
    m_layer.reset();
    m_leavingLayer.reset();
}

// The paints of the widgets below. Before the rim rests they tell whether what lies under the line
// keeps still: a paint beyond what the rim asked for (the content's entrance, a control's hover)
// that reaches the line starts the count of quiet frames again, as taking what lies under the line
// at every frame would cost more than the rim saves. Once it rests, a widget below that repaints
// next to the line has changed what lies under it: its paint leaves out the line's pixels the rim
// covers, so its whole box (and the line's width around it) is taken again. Widgets below paint
// before the rim in one pass, so the rim's paint in the same pass already sees it.
bool MovingRim::eventFilter(QObject* watched, QEvent* event) {
    if (m_layer && watched != this && watched->isWidgetType()) {
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::ZOrderChange:
        case QEvent::WinIdChange:
            // Something now above the rim, or the rim moved with a widget it lies in.
            if (static_cast<QWidget*>(watched)->window() == window() &&
                (!mayDrawDirectly() || mapTo(window(), QPoint()) != m_layerAt))
                dropLayer();
            return false;
        default:
            break;
        }
    }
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

double MovingRim::phase() const {
    if (m_reduceMotion) return 0.25;
    return m_heldPhase ? *m_heldPhase : m_travel->phase();
}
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

// The outline's line (see RimLine), cut into the pieces that hold any of it.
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
    m_linePixelRatio = dpr;
    // The rim stays within its window, whose size holds while the outline grows in it (its parent
    // grows with the outline): room for the largest line is made once.
    m_rimLine.reserve((QSizeF(window()->size()) * dpr).toSize());
    const QImage& line = m_rimLine.build(m_shape, this->size(), m_topInset, dpr);
    const QSize extent = line.size();
    // The line lies along the sides and the bottom, within the flare and the corner of each edge
    // (the top edge is always faded out): only the squares there are searched.
    const kit::NotchShape::Radii radii = m_shape.effectiveRadii(QRectF(QPointF(), size));
    const int clearTo = fadeFor(m_topInset, size.height(), dpr, extent.height()).clearTo;
    // Above the bottom corners the line is the sides alone, within the flare's width of each edge;
    // the corners and the bottom edge lie in the bottom rows.
    const int sideMargin = static_cast<int>(std::ceil((radii.top + 3) * dpr));
    const int cornersFrom = extent.height() - static_cast<int>(std::ceil((radii.bottom + 3) * dpr));
    auto lineFree = [&](const QRect& square) {
        if (square.bottom() < clearTo) return true;  // wholly in the band the fade clears
        return square.bottom() < cornersFrom && square.left() >= sideMargin && square.right() < extent.width() - sideMargin;
    };
    const QRect whole(QPoint(), this->size());
    QSize largest;
    std::vector<std::pair<int, int>> runs, open;  // a row's runs of covered pixels, and those still growing down
    std::vector<int> openFrom;                    // the row each growing run began on
    for (int top = 0; top < extent.height(); top += kPieceSize) {
        for (int left = 0; left < extent.width(); left += kPieceSize) {
            const QRect square = QRect(left, top, kPieceSize, kPieceSize) & QRect(QPoint(), extent);
            if (lineFree(square)) continue;
            // The tight bounds of the line within this square.
            const int right = square.right() + 1, bottom = square.bottom() + 1;
            int x0 = right, x1 = -1, y0 = bottom, y1 = -1;
            for (int y = top; y < bottom; ++y) {
                const uchar* row = line.constScanLine(y);
                // Most rows of a square hold none of the line.
                if (right - left == kPieceSize && std::memcmp(row + left, kClear, kPieceSize) == 0) continue;
                for (int x = left; x < right; ++x) {
                    if (!row[x]) continue;
                    x0 = std::min(x0, x);
                    x1 = std::max(x1, x);
                    y0 = std::min(y0, y);
                    y1 = y;
                }
            }
            if (x1 < 0) continue;
            Piece piece;
            piece.rect = QRectF(x0 / dpr, y0 / dpr, (x1 + 1 - x0) / dpr, (y1 + 1 - y0) / dpr).toAlignedRect() & whole;
            piece.pixels = QRect(QPoint(qRound(piece.rect.left() * dpr), qRound(piece.rect.top() * dpr)),
                                 QSize(qRound(piece.rect.width() * dpr), qRound(piece.rect.height() * dpr))) &
                           QRect(QPoint(), extent);
            largest = largest.expandedTo(piece.pixels.size());
            // The line's pixels, a rectangle for each run of covered pixels, as tall as the rows
            // that repeat it (most of the sides and the bottom edge).
            auto close = [&](int y) {
                for (std::size_t i = 0; i < open.size(); ++i)
                    piece.line += QRectF(open[i].first / dpr, openFrom[i] / dpr, (open[i].second - open[i].first) / dpr,
                                         (y - openFrom[i]) / dpr)
                                      .toAlignedRect();
                open.clear();
                openFrom.clear();
            };
            for (int sy = piece.pixels.top(); sy <= piece.pixels.bottom(); ++sy) {
                const uchar* row = line.constScanLine(sy);
                runs.clear();
                int run = -1;
                for (int sx = piece.pixels.left(); sx <= piece.pixels.right() + 1; ++sx) {
                    const bool covered = sx <= piece.pixels.right() && row[sx];
                    if (covered && run < 0) run = sx;
                    if (!covered && run >= 0) {
                        runs.emplace_back(run, sx);
                        run = -1;
                    }
                }
                if (runs == open) continue;
                close(sy);
                open = runs;
                openFrom.assign(open.size(), sy);
            }
            close(piece.pixels.bottom() + 1);
            m_band += piece.rect;
            m_linePixels += piece.line;
            m_pieces.push_back(std::move(piece));
        }
    }
    if (m_lit.width() < largest.width() || m_lit.height() < largest.height())
        m_lit = QImage(largest.expandedTo(m_lit.size()), QImage::Format_ARGB32_Premultiplied);
}

QImage MovingRim::litFor(const Piece& piece) {
    // Rows packed tight, as the layer takes them: the scratch holds the largest piece either way.
    QImage lit(m_lit.bits(), piece.pixels.width(), piece.pixels.height(), piece.pixels.width() * 4,
               QImage::Format_ARGB32_Premultiplied);
    lit.setDevicePixelRatio(m_linePixelRatio);
    return lit;
}

// A frame repaints the pieces the light reaches now, and those it lit in the last frame drawn.
// The set of those pieces changes only when the light crosses the edge of one: the region is
// made again only then.
void MovingRim::advance() {
    m_quietFrames = std::min(m_quietFrames + 1, kQuietFrames);
    const bool rest = m_quietFrames >= kQuietFrames && canRest();
    if (rest != m_resting) setResting(rest);
    ensurePieces();
    if (m_resting && !m_layer && !m_leavingLayer && !m_noLayer && mayDrawDirectly()) startLayer();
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
    if (m_layer) {
        for (std::size_t i = 0; i < m_pieces.size(); ++i) {
            if (!m_repainted[i]) continue;
            Piece& piece = m_pieces[i];
            piece.shown = distanceTo(centre, piece.rect) < r;
            m_layer->put(restingFrame(piece, centre, r, piece.shown), piece.pixels.topLeft());
        }
        m_layer->flush();
        return;
    }
    m_requested += m_repaintedRegion;
    update(m_repaintedRegion);
}

QImage MovingRim::restingFrame(const Piece& piece, QPointF centre, double r, bool reached) {
    const QImage& line = m_rimLine.image();
    // Products rather than quotients in the loop: a pixel's light stays within a level of the
    // light a rim that never rests draws.
    const double step = 1 / m_linePixelRatio, inverseR = 1 / r, r2 = r * r;
    const QPoint at = piece.pixels.topLeft();
    const int width = piece.pixels.width();
    const QPointF origin = QPointF(piece.rect.topLeft()) - centre;
    QImage lit = litFor(piece);
    for (int y = 0; y < piece.pixels.height(); ++y) {
        auto* out = reinterpret_cast<QRgb*>(lit.scanLine(y));
        const int uy = at.y() + y;
        // What lies under the piece, then the light over it where the line covers a pixel.
        if (uy >= m_under.height() || at.x() + width > m_under.width()) {
            std::fill_n(out, width, QRgb(0));
        } else {
            std::memcpy(out, m_under.constScanLine(uy) + std::size_t(at.x()) * 4, std::size_t(width) * 4);
        }
        if (!reached) continue;
        const uchar* coverage = line.constScanLine(uy) + at.x();
        const double dy = origin.y() + (y + 0.5) * step;
        const double dy2 = dy * dy;
        for (int x = 0; x < width; ++x) {
            if (!coverage[x]) continue;
            const double dx = origin.x() + (x + 0.5) * step;
            const double d2 = dx * dx + dy2;
            if (d2 >= r2) continue;  // beyond the light's reach: clear
            const int a = static_cast<int>(lightAt(std::sqrt(d2) * inverseR) * coverage[x] + 0.5);
            // White light over what lies under it, premultiplied.
            auto over = [a](int c) { return a + (c * (255 - a) + 127) / 255; };
            const QRgb below = out[x];
            out[x] = qRgba(over(qRed(below)), over(qGreen(below)), over(qBlue(below)), over(qAlpha(below)));
        }
    }
    return lit;
}

void MovingRim::paintEvent(QPaintEvent* event) {
    if (m_takingUnder) return;
    if (m_leavingLayer)
        QMetaObject::invokeMethod(this, [this] { m_leavingLayer.reset(); }, Qt::QueuedConnection);
    ensurePieces();
    const QSizeF size = QSizeF(this->size());
    const double r = lightRadius(size);
    if (m_pieces.empty() || r <= 0) return;
    const QPointF centre = lightCentre();
    const QRegion& region = event->region();
    const QImage& line = m_rimLine.image();
    const double dpr = std::max(1.0, devicePixelRatioF());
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
            // Cut to the line, the rim paints no other pixel of the piece; the layer takes it whole.
            piece.shown = reached || (!m_layer && piece.shown && !(piece.line - region).isEmpty());
            const QImage lit = restingFrame(piece, centre, r, reached);
            p.drawImage(piece.rect.topLeft(), lit);
            if (m_layer) m_layer->put(lit, piece.pixels.topLeft());
        }
        if (m_layer) m_layer->flush();
        return;
    }
    m_requested = QRegion();
    if (m_opacity.value() < 1) p.setOpacity(std::max(0.0, m_opacity.value()));
    for (Piece& piece : m_pieces) {
        if (!region.intersects(piece.rect)) continue;
        const bool reached = distanceTo(centre, piece.rect) < r;
        // A piece repainted only in part may still show some of the last frame.
        piece.shown = reached || (piece.shown && !(QRegion(piece.rect) - region).isEmpty());
        if (!reached) continue;
        // The light's opacity at each pixel, times the line's coverage there.
        const QPoint at = piece.pixels.topLeft();
        const QPointF origin = QPointF(piece.rect.topLeft()) - centre;
        QImage lit = litFor(piece);
        for (int y = 0; y < piece.pixels.height(); ++y) {
            const uchar* coverage = line.constScanLine(at.y() + y) + at.x();
            auto* out = reinterpret_cast<QRgb*>(lit.scanLine(y));
            const double dy = origin.y() + (y + 0.5) / dpr;
            for (int x = 0; x < piece.pixels.width(); ++x) {
                if (!coverage[x]) {
                    out[x] = 0;
                    continue;
                }
                const double dx = origin.x() + (x + 0.5) / dpr;
                const int a = static_cast<int>(lightAt(std::sqrt(dx * dx + dy * dy) / r) * coverage[x] + 0.5);
                out[x] = qRgba(a, a, a, a);  // white, premultiplied
            }
        }
        p.drawImage(piece.rect.topLeft(), lit);
    }
}

}  // namespace velto
