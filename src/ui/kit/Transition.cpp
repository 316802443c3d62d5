#include "ui/kit/Transition.h"

#include "system/images/Blur.h"
#include "ui/kit/ChildrenMask.h"
#include "ui/kit/ContentImage.h"
#include "ui/kit/KeptCanvas.h"
#include "ui/kit/NotchPalette.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPaintEngine>
#include <QPainter>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace velto::kit {


bool TransitionLook::isIdentity() const {
    return std::abs(opacity - 1) < 1e-4 && std::abs(blur) < 1e-3 && std::abs(scale - 1) < 1e-4 &&
           std::abs(offset.x()) < 1e-3 && std::abs(offset.y()) < 1e-3;
}

bool TransitionLook::atRest(QSizeF size, double dpr) const {
    if (opacity < 1 - 0.5 / 255 || blur * dpr > 0.05) return false;
    // The scale moves the corner farthest from the anchor the most.
    const double dx = std::max(anchor.x(), 1 - anchor.x()) * size.width();
    const double dy = std::max(anchor.y(), 1 - anchor.y()) * size.height();
    const double moved = std::abs(scale - 1) * std::hypot(dx, dy) + std::hypot(offset.x(), offset.y());
    return moved * dpr < 0.5;
}

TransitionLook blurFade(double a) {
    TransitionLook l;
    l.opacity = 1 - a;
    l.blur = 10 * a;
    l.scale = 1 - 0.08 * a;
    l.anchor = {0.5, 0};
    l.offset = {0, -10 * a};
    return l;
}

TransitionLook staggerLook(double a) {
    TransitionLook l;
    l.opacity = 1 - a;
    l.offset = {0, 14 * a};
    l.scale = 1 - 0.04 * a;
    l.anchor = {0.5, 0};
    return l;
}

double staggerDelay(int index) { return 0.14 + 0.05 * std::clamp(index, 0, 6); }

Transition Transition::opacity() {
    auto look = [](double a, QSizeF) {
        TransitionLook l;
        l.opacity = 1 - a;
        return l;
    };
    return Transition(look, look);
}

Transition Transition::scale(double factor, QPointF anchor) {
    auto look = [factor, anchor](double a, QSizeF) {
        TransitionLook l;
        l.scale = 1 + (factor - 1) * a;
        l.anchor = anchor;
        return l;
    };
    return Transition(look, look);
}

Transition Transition::move(Qt::Edge edge) {
    auto look = [edge](double a, QSizeF s) {
        TransitionLook l;
        switch (edge) {
        case Qt::TopEdge: l.offset = {0, -s.height() * a}; break;
        case Qt::BottomEdge: l.offset = {0, s.height() * a}; break;
        case Qt::LeftEdge: l.offset = {-s.width() * a, 0}; break;
        case Qt::RightEdge: l.offset = {s.width() * a, 0}; break;
        }
        return l;
    };
    return Transition(look, look);
}

Transition Transition::offset(QPointF points) {
    auto look = [points](double a, QSizeF) {
        TransitionLook l;
        l.offset = points * a;
        return l;
    };
    return Transition(look, look);
}

Transition Transition::blurFade() {
    auto look = [](double a, QSizeF) { return kit::blurFade(a); };
    return Transition(look, look);
}

Transition Transition::asymmetric(const Transition& insertion, const Transition& removal) {
    Transition t(insertion.m_insert, removal.m_remove);
    t.m_insertAnimation = insertion.m_insertAnimation;
    t.m_removeAnimation = removal.m_removeAnimation;
    return t;
}

namespace {
Transition::Look combine(Transition::Look a, Transition::Look b) {
    return [a = std::move(a), b = std::move(b)](double amount, QSizeF size) {
        const TransitionLook x = a(amount, size), y = b(amount, size);
        TransitionLook l;
        l.opacity = x.opacity * y.opacity;
        l.blur = x.blur + y.blur;
        l.scale = x.scale * y.scale;
        l.anchor = std::abs(x.scale - 1) > 1e-6 ? x.anchor : y.anchor;
        l.offset = x.offset + y.offset;
        return l;
    };
}
}  // namespace

Transition Transition::combined(const Transition& other) const {
    Transition t(combine(m_insert, other.m_insert), combine(m_remove, other.m_remove));
    t.m_insertAnimation = m_insertAnimation;
    t.m_removeAnimation = m_removeAnimation;
    return t;
}

Transition Transition::withAnimations(Animation insertion, Animation removal) const {
    Transition t = *this;
    t.m_insertAnimation = insertion;
    t.m_removeAnimation = removal;
    return t;
}

// --- the effect ---

TransitionEffect::TransitionEffect(std::function<TransitionLook(double, QSizeF)> look, double amount, QObject* parent)
    : QGraphicsEffect(parent), m_look(std::move(look)), m_amount(amount), m_own(new ContentImage(this)) {}

TransitionLook TransitionEffect::look() const {
    const QRectF r = sourceBoundingRect(Qt::LogicalCoordinates);
    return m_look(m_amount, r.size());
}

void TransitionEffect::setAmount(double amount) {
    if (amount == m_amount) return;
    m_amount = amount;
    updateBoundingRect();
    update();
}

void TransitionEffect::setWidget(QWidget* widget, bool entering) {
    m_widget = widget;
    m_entering = entering;
}

ContentImage& TransitionEffect::images() { return m_images ? *m_images : *m_own; }

QRectF TransitionEffect::boundingRectFor(const QRectF& rect) const {
    const TransitionLook l = m_look(m_amount, rect.size());
    const QPointF anchor(rect.left() + l.anchor.x() * rect.width(), rect.top() + l.anchor.y() * rect.height());
    QTransform t;
    t.translate(l.offset.x(), l.offset.y());
    t.translate(anchor.x(), anchor.y());
    t.scale(l.scale, l.scale);
    t.translate(-anchor.x(), -anchor.y());
    const double margin = 3 * std::max(0.0, l.blur) + 1;
    return t.mapRect(rect).united(rect).adjusted(-margin, -margin, margin, margin);
}

void TransitionEffect::sourceChanged(ChangeFlags flags) {
    // A new size needs a new snapshot; new content alone does not (the snapshot stays frozen).
    if (flags & SourceBoundingRectChanged) {
        letGo();
        m_snapshot = QPixmap();
        m_scaledUp = QImage();
        m_images = nullptr;
        m_own->keep(QPixmap(), QPoint());
    }
}

namespace {
// The blur, in device pixels, from which it is worked out at half size.
constexpr double kHalfSizeBlur = 4;
constexpr int kLevels = static_cast<int>(std::size(TransitionEffect::kBlurLadder));
double blurScale(double sigma) { return sigma >= kHalfSizeBlur ? 0.5 : 1; }
}  // namespace

QRectF TransitionEffect::levelRect(int level, QPointF origin, QSizeF size, double dpr) const {
    if (level == 0) return QRectF(origin, size);
    const double sigma = kBlurLadder[level];
    const double scale = blurScale(sigma);
    const double pad = images::blurPadding(sigma * scale) / scale / dpr;
    return QRectF(origin - QPointF(pad, pad), size + QSizeF(2 * pad, 2 * pad));
}

namespace {
// The raster engine spreads a drawing taller than about a hundred rows over its threads, and a
// frame then pays their wake-ups more than its pixels: it is drawn in bands of about 48 rows,
// each on this thread. Unsmoothed, the bands' clips meet on whole pixels, so no row is
// drawn twice or left out.
void inBands(QPainter* painter, const QRectF& area, const std::function<void()>& draw) {
    const QTransform& device = painter->deviceTransform();
    const double rows = device.mapRect(area).height();
    if (rows <= 64 || device.type() > QTransform::TxScale || painter->testRenderHint(QPainter::Antialiasing)) {
        draw();
        return;
    }
    const double band = area.height() * 48 / rows;
    // The outer bands reach past the area: its own edges are left to the drawing.
    const double top = area.top() - band, bottom = area.bottom() + band;
    for (double y = top; y < bottom; y += band) {
        painter->save();
        painter->setClipRect(QRectF(area.left() - band, y, area.width() + 2 * band, band), Qt::IntersectClip);
        draw();
        painter->restore();
    }
}
}  // namespace

void TransitionEffect::drawLevel(QPainter* painter, int level, QPointF origin, QSizeF size, double dpr) {
    if (level == 0) {
        inBands(painter, QRectF(origin, size), [&] { painter->drawPixmap(origin, m_snapshot); });
        return;
    }
    const QImage& blurred = levelImage(level);
    const QRectF target = levelRect(level, origin, size, dpr);
    inBands(painter, target, [&] {
        if (blurScale(kBlurLadder[level]) < 1) painter->drawImage(target, blurred, QRectF(blurred.rect()));
        else painter->drawImage(target.topLeft(), blurred);
    });
}

const QImage& TransitionEffect::levelImage(int level) {
    ContentImage& kept = images();
    const double sigma = kBlurLadder[level];
    const double scale = blurScale(sigma);
    // A wide blur leaves no detail of two pixels: it is worked out at half size, a quarter of
    // the pixels, and drawn back at full size.
    return kept.blurred(level, [&] { return images::gaussianBlur(kept.scaledSource(scale), sigma * scale); });
}

namespace {
// What `painter` can show now, in its coordinates: what lies under its clip and the clip of the
// paint under way (null when no clip is known).
QRectF shownArea(QPainter* painter) {
    QRectF shown;  // device pixels
    if (const QPaintEngine* engine = painter->paintEngine(); engine && !engine->systemClip().isEmpty())
        shown = QRectF(engine->systemClip().boundingRect());
    if (painter->hasClipping()) {
        const QRectF clip = painter->deviceTransform().mapRect(painter->clipBoundingRect());
        shown = shown.isNull() ? clip : shown & clip;
    }
    bool invertible = false;
    const QTransform toLogical = painter->deviceTransform().inverted(&invertible);
    if (shown.isNull() || !invertible) return {};
    return toLogical.mapRect(shown);
}

// The pixels of a layer over `area` (`whole` of them) that `painter` can show now: those under
// its clip and the clip of the paint under way, with a margin of two so that the layer's own
// edges never fall where its smoothing shows. All of them when no clip is known.
QRect shownPixels(QPainter* painter, const QRectF& area, QSize whole, double dpr) {
    const QRect all(QPoint(), whole);
    const QRectF logical = shownArea(painter);
    if (logical.isNull()) return all;
    const QRectF pixels((logical.topLeft() - area.topLeft()) * dpr, logical.size() * dpr);
    return pixels.toAlignedRect().adjusted(-2, -2, 2, 2) & all;
}
}  // namespace

bool TransitionEffect::holdStill() {
    if (!m_entering || !m_widget || m_snapshot.isNull() || !stillCurrent()) return false;
    m_still = true;
    // A view says what it changes; the pointer and the keys are watched as well, so that a control
    // that repaints itself under them without saying so is never left behind the snapshot.
    QCoreApplication::instance()->installEventFilter(this);
    return true;
}

bool TransitionEffect::stillCurrent() const {
    const ContentImage* kept = m_images;
    return kept && m_widget && kept == ContentImage::of(m_widget) && kept->showsView() &&
           kept->snapshot().cacheKey() == m_snapshot.cacheKey() &&
           m_snapshot.deviceIndependentSize().toSize() == m_widget->size();
}

void TransitionEffect::letGo() {
    if (!m_still) return;
    m_still = false;
    m_through = true;
    QCoreApplication::instance()->removeEventFilter(this);
}

bool TransitionEffect::eventFilter(QObject* watched, QEvent* event) {
    if (!m_still || !m_widget || !watched->isWidgetType()) return false;
    const auto* widget = static_cast<QWidget*>(watched);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::Enter:
    case QEvent::HoverEnter:
    case QEvent::HoverMove:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::TouchBegin:
        if (widget == m_widget || m_widget->isAncestorOf(widget)) letGo();
        break;
    // What the image's key decides, not the view's reports: a new size, colours or screen.
    case QEvent::Resize:
    case QEvent::PaletteChange:
    case QEvent::FontChange:
    case QEvent::StyleChange:
    case QEvent::ScreenChangeInternal:
    case QEvent::LayoutDirectionChange:
    case QEvent::EnabledChange:
        if (widget == m_widget) letGo();
        break;
    default:
        if (event->type() == paletteChangeEvent() && widget == m_widget) letGo();
        break;
    }
    return false;
}

void TransitionEffect::drawThrough(QPainter* painter, const ChildrenMask* mask) {
    if (!m_widget) return;
    const QRectF shown = shownArea(painter);
    bool edge = false;
    if (mask) {
        const QPoint at = m_widget->pos();
        for (const QRect& box : mask->boxes) edge = edge || shown.isNull() || QRectF(box.translated(-at)).intersects(shown);
    }
    if (!edge) {
        // Only what is repainted: a control's repaint costs that control. (The source's own
        // drawing would place it twice over when the widget is rendered into an image.)
        const QRegion region = (shown.isNull() ? QRegion(m_widget->rect()) : QRegion(shown.toAlignedRect())) & m_widget->rect();
        if (!region.isEmpty() && !renderInPlace(painter, region)) {
            QPoint nowAt;
            const QPixmap now = sourcePixmap(Qt::LogicalCoordinates, &nowAt, QGraphicsEffect::NoPad);
            if (!now.isNull()) painter->drawPixmap(nowAt, now);
        }
        return;
    }
    QPoint nowAt;
    const QPixmap now = sourcePixmap(Qt::LogicalCoordinates, &nowAt, QGraphicsEffect::NoPad);
    if (now.isNull()) return;
    drawMasked(painter, *mask, [&](QPainter* p) { p->drawPixmap(nowAt, now); });
}

// Qt clips the drawing of an effect met inside a rendered widget (a page that came in with a
// transition of its own) by that effect's offset from the painter's origin, as if the painter
// stood at the device's origin: through a painter moved to this widget's place, the effect's
// clip misses its pixels, and a control repainted in it (a hover) is left out where its
// background was already drawn. So the widget is rendered from the device's origin, at its place
// there. False when the painter is not just moved by whole points.
bool TransitionEffect::renderInPlace(QPainter* painter, const QRegion& region) {
    const QTransform world = painter->worldTransform();
    const QPointF moved(world.dx(), world.dy());
    const QPoint by = moved.toPoint();
    if (world.type() > QTransform::TxTranslate || QPointF(by) != moved) return false;
    painter->save();
    painter->resetTransform();
    m_widget->render(painter, region.boundingRect().topLeft() + by, region, QWidget::DrawChildren);
    painter->restore();
    return true;
}

void TransitionEffect::draw(QPainter* painter) {
    if (m_still && !stillCurrent()) letGo();
    if (m_still || m_through) {
        const ChildrenMask* mask = m_widget ? childrenMask(m_widget->parentWidget()) : nullptr;
        if (mask && mask->boxes.empty()) mask = nullptr;
        if (m_through) {
            drawThrough(painter, mask);
        } else {
            auto still = [&](QPainter* p) { p->drawPixmap(m_snapshotOffset, m_snapshot); };
            if (mask) drawMasked(painter, *mask, still);
            else still(painter);
        }
        return;
    }
    bool live = m_snapshot.isNull() && m_amount == 0;  // nothing to change yet: live until the first real frame
    if (m_snapshot.isNull() && !live) {
        // The image kept for the widget while it stands: for an entrance, what a view built now
        // shows; for an exit, what the widget shows now. Else a new snapshot, kept there when it
        // is an entrance's (the widget as built).
        ContentImage* kept = ContentImage::of(m_widget);
        const QSize wanted = sourceBoundingRect(Qt::LogicalCoordinates).size().toSize();
        const bool stands = kept && (m_entering ? kept->showsNewView() : kept->showsView()) &&
                            kept->snapshot().deviceIndependentSize().toSize() == wanted;
        if (stands) {
            m_images = kept;
            m_snapshot = kept->snapshot();
            m_snapshotOffset = kept->offset();
        } else {
            m_snapshot = sourcePixmap(Qt::LogicalCoordinates, &m_snapshotOffset, QGraphicsEffect::NoPad);
            if (m_snapshot.isNull()) return;
            if (!m_entering && kept && kept->holds(m_snapshot, m_snapshotOffset)) {
                // Moved and back as it was (a hover's glow come and gone): the kept blurs serve.
                m_images = kept;
            } else {
                m_images = m_entering && kept ? kept : m_own;
                m_images->keep(m_snapshot, m_snapshotOffset);
            }
        }
    }
    bool atRest = false;
    if (!live) {
        const double dpr = m_snapshot.devicePixelRatio();
        const TransitionLook look = m_look(m_amount, QSizeF(m_snapshot.size()) / dpr);
        live = look.isIdentity();
        atRest = !live && look.atRest(QSizeF(m_snapshot.size()) / dpr, dpr);
    }
    // The widget as it is now, through the same pixmap path as the snapshot frames.
    QPixmap now;
    QPoint nowAt;
    if (live) {
        now = sourcePixmap(Qt::LogicalCoordinates, &nowAt, QGraphicsEffect::NoPad);
        if (now.isNull()) return;
    }
    auto paint = [&](QPainter* p) {
        if (live) p->drawPixmap(nowAt, now);
        else if (atRest) p->drawPixmap(m_snapshotOffset, m_snapshot);
        else drawLook(p);
    };
    const ChildrenMask* mask = m_widget ? childrenMask(m_widget->parentWidget()) : nullptr;
    if (!mask || mask->boxes.empty()) {
        paint(painter);
        return;
    }
    drawMasked(painter, *mask, paint);
}

// The parent clips its children to a coverage: drawn as is where it covers wholly, and through a
// layer kept by the coverage over the boxes where it does not, as the parent's clip would compose it.
void TransitionEffect::drawMasked(QPainter* painter, const ChildrenMask& mask,
                                  const std::function<void(QPainter*)>& paint) {
    const QPoint at = m_widget->pos();  // this widget in the coverage's widget
    QRegion edge;
    for (const QRect& box : mask.boxes) edge += box.translated(-at);
    painter->save();
    painter->setClipRegion(QRegion(boundingRect().toAlignedRect()) - edge, Qt::IntersectClip);
    paint(painter);
    painter->restore();
    const QImage& coverage = *mask.coverage;
    const double dpr = coverage.devicePixelRatio();
    const QRectF shown = shownArea(painter);
    const QRect within = shown.isNull() ? boundingRect().toAlignedRect() : shown.toAlignedRect();
    for (const QRect& box : mask.boxes) {
        const QRect r = box.translated(-at) & within;
        if (r.isEmpty()) continue;
        const QSize pixels = (QSizeF(r.size()) * dpr).toSize();
        // Tall boxes at the sides and wide ones along the bottom take turns: the store only grows.
        QImage layer = keptCanvas(edgeStore(), pixels, edgeStore().size(), dpr);
        layer.fill(Qt::transparent);
        {
            QPainter l(&layer);
            l.setRenderHints(painter->renderHints());
            l.translate(-r.topLeft());
            l.setClipRect(r);
            paint(&l);
            l.setClipping(false);
            l.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            inBands(&l, QRectF(r), [&] {
                l.drawImage(QRectF(r), coverage, QRectF(QPointF(r.topLeft() + at) * dpr, QSizeF(r.size()) * dpr));
            });
        }
        inBands(painter, QRectF(r), [&] { painter->drawImage(QRectF(r), layer, QRectF(QPointF(), QSizeF(pixels))); });
    }
}

// Scratch layers shared by every transition: one runs after another on the same content, and a
// layer made anew for each costs the page faults of its first clearing.
QImage& TransitionEffect::mixStore() {
    static QImage store;
    return store;
}

QImage& TransitionEffect::edgeStore() {
    static QImage store;
    return store;
}

void TransitionEffect::drawLook(QPainter* painter) {
    const double dpr = m_snapshot.devicePixelRatio();
    const QSizeF size = QSizeF(m_snapshot.size()) / dpr;
    const TransitionLook l = m_look(m_amount, size);
    const double opacity = std::clamp(l.opacity, 0.0, 1.0);
    if (opacity <= 0) return;
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->setOpacity(painter->opacity() * opacity);
    const QPointF origin(m_snapshotOffset);
    const QPointF anchor = origin + QPointF(l.anchor.x() * size.width(), l.anchor.y() * size.height());
    painter->translate(l.offset);
    painter->translate(anchor);
    painter->scale(l.scale, l.scale);
    painter->translate(-anchor);
    // Where the radius lies on the ladder: the step at or below it, and how far towards the next.
    const double sigma = std::clamp(std::max(0.0, l.blur) * dpr, 0.0, kBlurLadder[kLevels - 1]);
    int low = 0;
    while (low + 1 < kLevels && kBlurLadder[low + 1] <= sigma) ++low;
    const double t = low + 1 < kLevels ? (sigma - kBlurLadder[low]) / (kBlurLadder[low + 1] - kBlurLadder[low]) : 0;
    // A level scaled up for the mix is kept while that mix lasts.
    if (t < 0.02 || t > 0.98 || low + 1 != m_scaledUpLevel) m_scaledUp = QImage();
    if (t < 0.02 || t > 0.98) {
        drawLevel(painter, t > 0.98 ? low + 1 : low, origin, size, dpr);
    } else if (blurScale(kBlurLadder[low]) < 1) {
        drawHalfSizeMix(painter, low, t, origin, size, dpr);
    } else {
        // The two neighbours mixed by weight into one layer (the wider one laid over the other
        // at its weight, replacing), then drawn as one, as a single blurred picture would be.
        // Only the part the painter can show is mixed: early in an opening the outline shows
        // a sliver of the content, and the patch over its edge a few strips of it.
        const QRectF area = levelRect(low + 1, origin, size, dpr).toAlignedRect();
        const QSize whole = (area.size() * dpr).toSize();
        const QRect part = shownPixels(painter, area, whole, dpr);
        if (!part.isEmpty()) {
            QImage mixed = keptCanvas(mixStore(), part.size(), whole, dpr);
            mixed.fill(Qt::transparent);
            const QPointF at = area.topLeft() + QPointF(part.topLeft()) / dpr;
            {
                QPainter mix(&mixed);
                mix.setRenderHint(QPainter::SmoothPixmapTransform);
                mix.setCompositionMode(QPainter::CompositionMode_Source);
                mix.translate(-at);
                drawLevel(&mix, low, origin, size, dpr);
                mix.setOpacity(t);
                if (!drawScaledUp(&mix, low + 1, origin, size, dpr)) drawLevel(&mix, low + 1, origin, size, dpr);
            }
            inBands(painter, QRectF(at, QSizeF(mixed.size()) / dpr), [&] { painter->drawImage(at, mixed); });
        }
    }
    painter->restore();
}

// A half-size level mixed with a full-size one, frame after frame: scaled up once into an image of
// its own while the mix lasts, and laid from then on where it lands on whole pixels of the mix,
// which then holds what scaling it up there again would give.
bool TransitionEffect::drawScaledUp(QPainter* mix, int level, QPointF origin, QSizeF size, double dpr) {
    if (blurScale(kBlurLadder[level]) >= 1) return false;
    const QRectF target = levelRect(level, origin, size, dpr);
    const QTransform& device = mix->deviceTransform();
    const QPointF corner = device.map(target.topLeft());
    const QSizeF pixels = target.size() * dpr;
    auto whole = [](double v) { return std::abs(v - std::round(v)) < 1e-6; };
    if (device.type() > QTransform::TxScale || std::abs(device.m11() - dpr) > 1e-9 || std::abs(device.m22() - dpr) > 1e-9 ||
        !whole(corner.x()) || !whole(corner.y()) || !whole(pixels.width()) || !whole(pixels.height()))
        return false;
    const QSize wanted = pixels.toSize();
    if (m_scaledUpLevel != level || m_scaledUp.size() != wanted) {
        const QImage& blurred = levelImage(level);
        m_scaledUp = QImage(wanted, QImage::Format_ARGB32_Premultiplied);
        QPainter up(&m_scaledUp);
        up.setRenderHint(QPainter::SmoothPixmapTransform);
        up.setCompositionMode(QPainter::CompositionMode_Source);
        const QRectF all{QPointF(), QSizeF(wanted)};
        inBands(&up, all, [&] { up.drawImage(all, blurred, QRectF(blurred.rect())); });
        m_scaledUpLevel = level;
        m_scaledUp.setDevicePixelRatio(dpr);
    }
    inBands(mix, target, [&] { mix->drawImage(target.topLeft(), m_scaledUp); });
    return true;
}

// Two neighbours both kept at half size are mixed there, a quarter of the pixels and no
// smoothing (the narrower one sits whole pixels inside the wider one), and the mix is drawn back
// at full size in the same smoothed drawing as the look's scale: one pass where scaling each
// level up into a full-size mix took three.
void TransitionEffect::drawHalfSizeMix(QPainter* painter, int low, double t, QPointF origin, QSizeF size, double dpr) {
    const QImage& narrow = levelImage(low);
    const QImage& wide = levelImage(low + 1);
    const QRectF area = levelRect(low + 1, origin, size, dpr);
    // Points per pixel of the wide level (about two device pixels).
    const double stepX = area.width() / wide.width(), stepY = area.height() / wide.height();
    QRect part(QPoint(), wide.size());
    // Only the part the painter can show, with a margin of two so that the smoothing never
    // reaches the part's own edges.
    if (const QRectF shown = shownArea(painter); !shown.isNull()) {
        const QRectF pixels((shown.left() - area.left()) / stepX, (shown.top() - area.top()) / stepY,
                            shown.width() / stepX, shown.height() / stepY);
        part &= pixels.toAlignedRect().adjusted(-2, -2, 2, 2);
    }
    if (part.isEmpty()) return;
    QImage mixed = keptCanvas(mixStore(), part.size(), wide.size(), 1);
    mixed.fill(Qt::transparent);
    {
        QPainter mix(&mixed);
        mix.setCompositionMode(QPainter::CompositionMode_Source);
        const QPoint inset((wide.width() - narrow.width()) / 2, (wide.height() - narrow.height()) / 2);
        const QRectF all(QPointF(), QSizeF(part.size()));
        inBands(&mix, all, [&] { mix.drawImage(inset - part.topLeft(), narrow); });
        mix.setOpacity(t);
        inBands(&mix, all, [&] { mix.drawImage(-part.topLeft(), wide); });
    }
    const QRectF target(area.left() + part.left() * stepX, area.top() + part.top() * stepY, part.width() * stepX,
                        part.height() * stepY);
    inBands(painter, target, [&] { painter->drawImage(target, mixed, QRectF(QPointF(), QSizeF(part.size()))); });
}

// --- running transitions ---

namespace {
const char* const kRunName = "velto-transition";

class TransitionRun : public QObject {
public:
    TransitionRun(QWidget* widget, Transition::Look look, double from, double to, const Animation& animation,
                  bool hideAtEnd, std::function<void()> done)
        : QObject(widget), m_widget(widget), m_hideAtEnd(hideAtEnd), m_done(std::move(done)),
          m_amount(from, [this] {
              if (m_effect) m_effect->setAmount(m_amount.value());
              // What holds the widget now looks otherwise than when it was built.
              if (m_widget) contentMoved(m_widget->parentWidget());
          }) {
        setObjectName(QString::fromLatin1(kRunName));
        // A leaving view takes no pointer: a click during its exit reaches what is coming in beneath it.
        if (hideAtEnd && !widget->testAttribute(Qt::WA_TransparentForMouseEvents)) {
            widget->setAttribute(Qt::WA_TransparentForMouseEvents);
            m_madeTransparent = true;
        }
        m_effect = new TransitionEffect(std::move(look), from);
        m_effect->setWidget(widget, from > to);
        widget->setGraphicsEffect(m_effect);  // the widget owns it
        AnimationDriver& driver = AnimationDriver::shared();
        // Already there (a removal that interrupts an insertion still waiting out its delay):
        // nothing would move, so nothing would ever report the end.
        if (animation.kind() == Animation::Kind::none || !driver.animationsEnabled() || from == to) {
            finish();
            return;
        }
        m_amount.onFinished([this] { finish(); });
        m_amount.animateTo(to, animation);
    }

    // Stops without running the end actions (another transition takes over).
    void cancel() {
        m_amount.setImmediately(m_amount.value());  // stops its frames now, not when deleted
        m_done = {};
        m_hideAtEnd = false;
        m_finished = true;
        restorePointer();
        if (m_widget && m_widget->graphicsEffect() == m_effect) m_widget->setGraphicsEffect(nullptr);
        m_effect = nullptr;
        deleteLater();
    }

    double amount() const { return m_amount.value(); }
    bool finished() const { return m_finished; }

private:
    void finish() {
        if (m_finished) return;
        m_finished = true;
        restorePointer();
        if (m_widget) {
            // An entrance whose kept image still shows the widget leaves that image up.
            const bool holds = !m_hideAtEnd && m_effect && m_widget->graphicsEffect() == m_effect && m_effect->holdStill();
            if (!holds && m_widget->graphicsEffect() == m_effect) m_widget->setGraphicsEffect(nullptr);
            m_effect = nullptr;
            if (m_hideAtEnd) m_widget->hide();
        }
        if (m_done) {
            auto done = std::move(m_done);
            done();
        }
        deleteLater();
    }

    void restorePointer() {
        if (m_madeTransparent && m_widget) m_widget->setAttribute(Qt::WA_TransparentForMouseEvents, false);
        m_madeTransparent = false;
    }

    QPointer<QWidget> m_widget;
    QPointer<TransitionEffect> m_effect;
    bool m_hideAtEnd;
    bool m_madeTransparent = false;
    bool m_finished = false;
    std::function<void()> m_done;
    Animated<double> m_amount;
};

TransitionRun* runningOn(const QWidget* widget) {
    for (auto* run : widget->findChildren<TransitionRun*>(QString::fromLatin1(kRunName), Qt::FindDirectChildrenOnly))
        if (!run->finished()) return run;
    return nullptr;
}

// Where a new transition starts: from the amount the interrupted one reached, else `fallback`.
double takeOver(QWidget* widget, double fallback, bool reversed) {
    TransitionRun* run = runningOn(widget);
    if (!run) return fallback;
    const double a = run->amount();
    run->cancel();
    return reversed ? a : fallback;
}
}  // namespace

void insert(QWidget* widget, const Transition& transition, std::optional<Animation> animation) {
    if (!widget) return;
    const double from = takeOver(widget, 1.0, true);
    widget->show();
    const Transition t = transition;
    new TransitionRun(
        widget, [t](double a, QSizeF s) { return t.insertionAt(a, s); }, from, 0.0,
        animation.value_or(transition.insertionAnimation()), false, {});
}

void remove(QWidget* widget, const Transition& transition, std::function<void()> done,
            std::optional<Animation> animation) {
    if (!widget) return;
    if (!widget->isVisible() && !runningOn(widget)) {
        widget->hide();
        if (done) done();
        return;
    }
    const double from = takeOver(widget, 0.0, true);
    const Transition t = transition;
    new TransitionRun(
        widget, [t](double a, QSizeF s) { return t.removalAt(a, s); }, from, 1.0,
        animation.value_or(transition.removalAnimation()), true, std::move(done));
}

bool isTransitioning(const QWidget* widget) { return widget && runningOn(widget) != nullptr; }

namespace {
class StaggerWatcher : public QObject {
public:
    StaggerWatcher(QWidget* item, int index) : QObject(item), m_index(index) { item->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            auto* item = static_cast<QWidget*>(watched);
            item->removeEventFilter(this);
            new TransitionRun(
                item, [](double a, QSizeF) { return staggerLook(a); }, 1.0, 0.0,
                Animation::spring(0.45, 0.8).delayed(staggerDelay(m_index)), false, {});
            deleteLater();
        }
        return false;
    }

private:
    int m_index;
};
}  // namespace

void staggeredAppear(QWidget* item, int index) {
    if (item) new StaggerWatcher(item, index);
}


kit::Transition notchContent() {
    using kit::Animation;
    using kit::Transition;
    // The insertion waits out the removal, so outgoing content is gone before new content appears.
    return Transition::asymmetric(
        Transition::blurFade().withAnimations(Animation::spring(0.42, 0.82).delayed(0.1), Animation::none()),
        Transition::blurFade().withAnimations(Animation::none(), Animation::easeIn(0.1)));
}

}  // namespace velto::kit
