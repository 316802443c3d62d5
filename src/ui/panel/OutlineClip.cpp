#include "ui/panel/OutlineClip.h"

#include "ui/kit/Transition.h"

#include <QChildEvent>
#include <QEvent>
#include <QGraphicsEffect>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>

#include <cmath>
#include <cstring>
#include <vector>

namespace velto::views {

namespace {
const QWidget* g_drawingChildrenOf = nullptr;
}

bool OutlineClip::drawingChildrenOf(const QWidget* widget) { return widget && widget == g_drawingChildrenOf; }

void forEachStrip(const QRegion& region, const std::function<void(const QRect&)>& draw) {
    constexpr int rows = 32;
    for (const QRect& r : region)
        for (int top = r.top(); top <= r.bottom(); top += rows)
            draw(QRect(r.left(), top, r.width(), std::min(rows, r.bottom() + 1 - top)));
}

// The patch over the edge, drawing its pixels as the clip would. It is one widget, masked to the
// rectangles over the edge, so a frame composes the parents and children under it once however
// many places of the edge it touches. It is not opaque to the window system: whatever changes
// under it (the content, the outline, the parents) repaints it too.
class OutlinePatch : public QWidget {
public:
    OutlinePatch(QWidget* clipped, OutlineClip* clip)
        : QWidget(clipped->parentWidget()), m_clipped(clipped), m_clip(clip) {
        setAttribute(Qt::WA_TranslucentBackground);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        const QRegion region = event->region();
        const QRect box = region.boundingRect();
        if (box.isEmpty()) return;
        const double dpr = std::max(1.0, devicePixelRatioF());
        const QSize pixels = (QSizeF(size()) * dpr).toSize();
        // Scratch layers are kept between frames, and across the patch's new sizes while the
        // outline moves: a frame clears only what it repaints, and a new layer is made only when
        // the patch outgrows the old one, at the size of the parent it can never outgrow.
        const QSize room = (QSizeF(parentWidget()->size()) * dpr).toSize().expandedTo(pixels);
        auto scratch = [&](QImage& image) {
            if (image.width() < pixels.width() || image.height() < pixels.height() || image.devicePixelRatio() != dpr) {
                image = QImage(room, QImage::Format_ARGB32_Premultiplied);
                image.setDevicePixelRatio(dpr);
            }
            QPainter c(&image);
            c.setCompositionMode(QPainter::CompositionMode_Source);
            forEachStrip(region, [&](const QRect& r) { c.fillRect(r, Qt::transparent); });
        };
        // Both layers in this widget's coordinates; the renders below are clipped to the region.
        scratch(m_under);
        // What lies under the clipped widget, each parent alone, outermost first.
        std::vector<QWidget*> chain;
        for (QWidget* w = m_clipped->parentWidget(); w; w = w->parentWidget()) {
            chain.push_back(w);
            // A window, or a widget drawn through an effect, starts the surface this is drawn on.
            if (w->isWindow() || w->graphicsEffect()) break;
        }
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            QWidget* w = *it;
            const QRegion there = region.translated(mapTo(w, QPoint()));
            const bool background = w->autoFillBackground() ||
                                    (w->isWindow() && !w->testAttribute(Qt::WA_TranslucentBackground));
            // A window cut to a shape still paints what lies outside it, as the window system
            // repaints nothing when the shape grows.
            QWidget::RenderFlags flags = QWidget::IgnoreMask;
            if (background) flags |= QWidget::DrawWindowBackground;
            w->render(&m_under, box.topLeft(), there, flags);
        }
        // The clipped widget and its children, kept by the outline's coverage.
        // The clipped widget is a sibling: its coordinates are this one's moved by the two places.
        const QPoint toClipped = pos() - m_clipped->pos();
        const QRegion inClipped = region.translated(toClipped);
        // The clipped widget's own drawing, as it is.
        m_clipped->render(&m_under, box.topLeft(), inClipped, QWidget::RenderFlags());
        // Its children, in their order, kept by the outline's coverage (none where it is 0).
        bool drawn = false;
        for (QObject* object : m_clipped->children()) {
            auto* child = qobject_cast<QWidget*>(object);
            drawn = drawn || (child && !child->isHidden() && !child->isWindow());
        }
        if (drawn) {
            scratch(m_layer);
            // The widget with its children, without its own drawing (it is under them already).
            // Its children draw through their effects this way, as they do on screen.
            // A transition drawing a child keeps nothing by the coverage here: the layer is kept by it below.
            const QWidget* previous = std::exchange(g_drawingChildrenOf, m_clipped);
            const bool composing = std::exchange(m_clip->m_mask.composing, true);
            m_clipped->render(&m_layer, box.topLeft(), inClipped, QWidget::DrawChildren);
            m_clip->m_mask.composing = composing;
            g_drawingChildrenOf = previous;
            // The outline's coverage, drawn once per outline, in the clipped widget's coordinates.
            const QImage& coverage = m_clip->coverage();
            {
                QPainter l(&m_layer);
                l.setCompositionMode(QPainter::CompositionMode_DestinationIn);
                forEachStrip(region, [&](const QRect& r) {
                    l.drawImage(QRectF(r), coverage, QRectF(QPointF(r.topLeft() + toClipped) * dpr, QSizeF(r.size()) * dpr));
                });
            }
            QPainter u(&m_under);
            forEachStrip(region, [&](const QRect& r) {
                u.drawImage(QRectF(r), m_layer, QRectF(QPointF(r.topLeft()) * dpr, QSizeF(r.size()) * dpr));
            });
        }
        // In place of the unclipped drawing under it. The surface held nothing before its parents
        // drew: a window's clear background, or a window's own background drawn above.
        QPainter p(this);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        forEachStrip(region, [&](const QRect& r) {
            p.drawImage(QRectF(r), m_under, QRectF(QPointF(r.topLeft()) * dpr, QSizeF(r.size()) * dpr));
        });
    }

private:
    QWidget* m_clipped;
    OutlineClip* m_clip;
    QImage m_under, m_layer;
};

OutlineClip::OutlineClip(QWidget* clipped) : QObject(clipped), m_clipped(clipped) {
    m_mask.coverage = &m_coverage;
    kit::publishChildrenMask(clipped, &m_mask);
    clipped->installEventFilter(this);
    Q_ASSERT(clipped->parentWidget());
    for (QObject* child : clipped->children())
        if (auto* w = qobject_cast<QWidget*>(child)) w->installEventFilter(this);
}

OutlineClip::~OutlineClip() {
    kit::publishChildrenMask(m_clipped, nullptr);
    delete m_patch.data();
}

// Rectangles over the edge: squares of the grid that hold any of it, joined into columns, then
// neighbouring columns of the same height into one. Plain rectangles keep the window system's
// bookkeeping of what covers what simple.
std::vector<QRect> OutlineClip::cover(const QRegion& edge, QSize size) {
    constexpr int cell = 16;
    const int columns = (size.width() + cell - 1) / cell, rows = (size.height() + cell - 1) / cell;
    std::vector<char> marked(static_cast<std::size_t>(columns) * rows, 0);
    for (const QRect& r : edge)
        for (int cy = r.top() / cell; cy <= r.bottom() / cell && cy < rows; ++cy)
            for (int cx = r.left() / cell; cx <= r.right() / cell && cx < columns; ++cx) marked[cy * columns + cx] = 1;
    std::vector<QRect> runs;
    for (int cx = 0; cx < columns; ++cx)
        for (int cy = 0; cy < rows;) {
            if (!marked[cy * columns + cx]) {
                ++cy;
                continue;
            }
            int end = cy;
            while (end < rows && marked[end * columns + cx]) ++end;
            runs.emplace_back(cx * cell, cy * cell, cell, (end - cy) * cell);
            cy = end;
        }
    std::vector<QRect> joined;
    for (const QRect& r : runs) {
        if (!joined.empty() && joined.back().top() == r.top() && joined.back().height() == r.height() &&
            joined.back().right() + 1 == r.left())
            joined.back().setRight(r.right());
        else
            joined.push_back(r);
    }
    const QRect whole(QPoint(), size);
    for (QRect& r : joined) r &= whole;
    return joined;
}

int OutlineClip::patchCount() const { return m_patch && !m_patch->isHidden() ? static_cast<int>(m_boxes.size()) : 0; }

void OutlineClip::setOutline(const QPainterPath& outline, const std::vector<QRectF>& wholeInside) {
    if (outline == m_outline && m_clipped->size() == m_size) return;
    m_outline = outline;
    m_size = m_clipped->size();
    const double dpr = std::max(1.0, m_clipped->devicePixelRatioF());
    // The whole pixels inside the given rectangles; only where logical pixels are whole device pixels.
    QRegion whole;
    if (dpr == std::floor(dpr)) {
        for (const QRectF& inside : wholeInside) {
            if (inside.isEmpty()) continue;
            whole += QRect(QPoint(static_cast<int>(std::ceil(inside.left())), static_cast<int>(std::ceil(inside.top()))),
                           QPoint(static_cast<int>(std::floor(inside.right())) - 1,
                                  static_cast<int>(std::floor(inside.bottom())) - 1)) &
                     QRect(QPoint(), m_size);
        }
    }
    if (m_size.isEmpty()) {
        m_coverage = QImage();
        m_whole = QRegion();
    } else {
        // The outline moves each frame of opening and closing: its coverage is drawn into the
        // image kept from the last frame, made anew only when outgrown, at the parent's size.
        const QSize pixels = (QSizeF(m_size) * dpr).toSize();
        if (m_coverage.width() < pixels.width() || m_coverage.height() < pixels.height() ||
            m_coverage.devicePixelRatio() != dpr) {
            const QSize room = (QSizeF(m_clipped->parentWidget()->size()) * dpr).toSize().expandedTo(pixels);
            m_coverage = QImage(room, QImage::Format_ARGB32_Premultiplied);
            m_coverage.setDevicePixelRatio(dpr);
            m_whole = QRegion();
        }
        // What the last outline and this one both cover wholly is wholly covered already; what
        // only this one covers wholly is opaque, as its fill would leave it; only the rest is
        // cleared and filled.
        const QRegion kept = m_whole & whole;
        QPainter c(&m_coverage);
        c.setCompositionMode(QPainter::CompositionMode_Source);
        for (const QRect& r : whole - kept) c.fillRect(r, Qt::black);
        if (!whole.isEmpty()) c.setClipRegion(QRegion(QRect(QPoint(), m_size)) - whole);
        c.fillRect(QRectF(QPointF(), QSizeF(m_size)), Qt::transparent);
        c.setCompositionMode(QPainter::CompositionMode_SourceOver);
        c.setRenderHint(QPainter::Antialiasing);
        c.fillPath(outline, Qt::black);
        m_whole = whole;
    }
    m_edge = partlyCovered(m_coverage, m_size, dpr, m_whole);
    // The children that keep their pictures by the coverage draw again where it changed.
    std::vector<QRect> boxes = cover(m_edge, m_size);
    QRegion changed;
    for (const QRect& r : m_mask.boxes) changed += r;
    for (const QRect& r : boxes) changed += r;
    m_mask.boxes = std::move(boxes);
    for (QObject* object : m_clipped->children())
        if (auto* child = qobject_cast<QWidget*>(object); child && !child->isHidden() && masksItself(child))
            child->update(changed.translated(-child->pos()));
    m_boxes.clear();  // the patch repaints: the coverage under it changed
    refresh();
}

// Only where a child can draw does the edge need a patch: a child's own area, or all of the
// widget while an effect (a transition) draws it beyond its area.
QRegion OutlineClip::childrenArea() {
    const QRect whole(QPoint(), m_size);
    QRegion area;
    for (QObject* object : m_clipped->children()) {
        auto* child = qobject_cast<QWidget*>(object);
        if (!child || child->isHidden() || child->isWindow()) continue;
        if (child->graphicsEffect()) {
            m_withEffect.insert(child);
            if (!masksItself(child)) area = whole;
        } else {
            m_withEffect.remove(child);
            area += child->geometry();
        }
    }
    return area & whole;
}

// A transition keeps its own picture by the coverage (kit::ChildrenMask); other effects do not.
bool OutlineClip::masksItself(const QWidget* child) const {
    return m_transitionsMask && qobject_cast<const kit::TransitionEffect*>(child->graphicsEffect()) != nullptr;
}

void OutlineClip::setTransitionsMaskThemselves(bool mask) {
    if (mask == m_transitionsMask) return;
    m_transitionsMask = mask;
    kit::publishChildrenMask(m_clipped, mask ? &m_mask : nullptr);
    refresh();
    m_clipped->update();
}

void OutlineClip::refreshLater() {
    if (m_refreshQueued) return;
    m_refreshQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_refreshQueued = false;
            refresh();
        },
        Qt::QueuedConnection);
}

QImage OutlineClip::coverageOf(const QPainterPath& path, QSize size, double dpr) {
    QImage coverage((QSizeF(size) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    coverage.setDevicePixelRatio(dpr);
    coverage.fill(Qt::transparent);
    QPainter c(&coverage);
    c.setRenderHint(QPainter::Antialiasing);
    c.fillPath(path, Qt::black);
    return coverage;
}

QRegion OutlineClip::partlyCovered(const QPainterPath& path, QSize size, double dpr) {
    if (size.isEmpty()) return {};
    return partlyCovered(coverageOf(path, size, dpr), size, dpr);
}

QRegion OutlineClip::partlyCovered(const QImage& coverage, QSize size, double dpr, const QRegion& whole) {
    if (size.isEmpty()) return {};
    // Runs of pixels not wholly covered, row by row; rows with the same runs form one band.
    std::vector<QRect> rects;
    std::vector<std::pair<int, int>> runs, previous;
    int bandTop = 0;
    auto closeBand = [&](int bottom) {
        for (const auto& [x0, x1] : previous) rects.emplace_back(x0, bandTop, x1 - x0, bottom - bandTop);
    };
    const int width = size.width(), height = size.height();
    // The device pixels of each logical column, worked out once.
    std::vector<int> dx0(static_cast<std::size_t>(width)), dx1(static_cast<std::size_t>(width));
    for (int x = 0; x < width; ++x) {
        dx0[static_cast<std::size_t>(x)] = static_cast<int>(x * dpr);
        dx1[static_cast<std::size_t>(x)] = std::min(coverage.width(), static_cast<int>((x + 1) * dpr));
    }
    std::vector<const QRgb*> lines, previousLines;
    // The bytes of a device row that the scan reads.
    const std::size_t rowBytes = width > 0 ? sizeof(QRgb) * static_cast<std::size_t>(dx1.back()) : 0;
    // The wholly covered columns of each band of rows, left to right: skipped by the scan, and left
    // out of the comparison of two rows of the same band.
    struct Skip {
        int top, bottom;
        std::vector<std::pair<int, int>> columns;                // first and last, logical
        std::vector<std::pair<std::size_t, std::size_t>> bytes;  // the bytes of a row outside them
    };
    std::vector<Skip> skips;
    for (const QRect& r : whole & QRect(QPoint(), size)) {
        if (skips.empty() || skips.back().top != r.top()) skips.push_back({r.top(), r.bottom(), {}, {}});
        skips.back().columns.emplace_back(r.left(), r.right());
    }
    for (Skip& skip : skips) {
        std::size_t from = 0;
        for (const auto& [left, right] : skip.columns) {
            const std::size_t to = sizeof(QRgb) * static_cast<std::size_t>(dx0[static_cast<std::size_t>(left)]);
            if (to > from) skip.bytes.emplace_back(from, to);
            from = sizeof(QRgb) * static_cast<std::size_t>(dx1[static_cast<std::size_t>(right)]);
        }
        if (rowBytes > from) skip.bytes.emplace_back(from, rowBytes);
    }
    std::size_t nextSkip = 0;
    const Skip* previousSkip = nullptr;
    for (int y = 0; y < height; ++y) {
        // Any device pixel in part uncovered makes its logical pixel part of the edge.
        const int dy0 = static_cast<int>(y * dpr), dy1 = std::min(coverage.height(), static_cast<int>((y + 1) * dpr));
        previousLines.swap(lines);
        lines.clear();
        for (int dy = dy0; dy < dy1; ++dy) lines.push_back(reinterpret_cast<const QRgb*>(coverage.constScanLine(dy)));
        while (nextSkip < skips.size() && skips[nextSkip].bottom < y) ++nextSkip;
        const Skip* skip = nextSkip < skips.size() && skips[nextSkip].top <= y ? &skips[nextSkip] : nullptr;
        // Most rows of an outline repeat the row above (its straight sides): the same pixels give
        // the same runs, and comparing them costs far less than scanning them.
        if (y > 0 && lines.size() == previousLines.size() && !lines.empty()) {
            bool same = true;
            for (std::size_t i = 0; same && i < lines.size(); ++i) {
                const auto* a = reinterpret_cast<const char*>(lines[i]);
                const auto* b = reinterpret_cast<const char*>(previousLines[i]);
                if (skip && skip == previousSkip) {
                    for (const auto& [from, to] : skip->bytes) same = same && std::memcmp(a + from, b + from, to - from) == 0;
                } else {
                    same = std::memcmp(a, b, rowBytes) == 0;
                }
            }
            previousSkip = skip;
            if (same) continue;
        }
        previousSkip = skip;
        runs.clear();
        int start = -1;
        std::size_t column = 0;
        for (int x = 0; x < width; ++x) {
            if (skip && column < skip->columns.size() && x == skip->columns[column].first) {
                // Wholly covered: the run, if any, ends before it.
                if (start >= 0) {
                    runs.emplace_back(start, x);
                    start = -1;
                }
                x = skip->columns[column++].second;
                continue;
            }
            bool partial = false;
            for (const QRgb* row : lines) {
                for (int dx = dx0[static_cast<std::size_t>(x)]; dx < dx1[static_cast<std::size_t>(x)]; ++dx)
                    partial |= qAlpha(row[dx]) != 255;
            }
            if (partial && start < 0) start = x;
            if (!partial && start >= 0) {
                runs.emplace_back(start, x);
                start = -1;
            }
        }
        if (start >= 0) runs.emplace_back(start, width);
        if (runs != previous) {
            closeBand(y);
            previous = runs;
            bandTop = y;
        }
    }
    closeBand(height);
    QRegion region;
    region.setRects(rects.data(), static_cast<int>(rects.size()));
    return region;
}

void OutlineClip::refresh() {
    QWidget* parent = m_clipped->parentWidget();
    if (!parent) return;
    const std::vector<QRect> boxes =
        m_clipped->isVisible() ? cover(m_edge & childrenArea(), m_size) : std::vector<QRect>();
    const QPoint at = m_clipped->pos();
    if (boxes == m_boxes && at == m_at) return;
    m_boxes = boxes;
    m_at = at;
    if (boxes.empty()) {
        if (m_patch) m_patch->hide();
        return;
    }
    if (!m_patch) {
        m_patch = new OutlinePatch(m_clipped, this);
        // The patch starts on top: whatever else stood above the clipped widget goes back above it.
        QList<QWidget*> above;
        bool found = false;
        for (QObject* child : parent->children()) {
            auto* w = qobject_cast<QWidget*>(child);
            if (!w) continue;
            if (found && w != m_patch) above << w;
            if (w == m_clipped) found = true;
        }
        for (QWidget* w : above) w->raise();
    }
    QRegion mask;
    for (const QRect& r : boxes) mask += r;  // not in the banded order setRects needs
    const QRect bounds = mask.boundingRect();
    mask.translate(-bounds.topLeft());
    m_patch->setGeometry(bounds.translated(at));
    m_patch->setMask(mask);
    m_patch->show();
    m_patch->update();
}

bool OutlineClip::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (watched == m_clipped) {
        if (type == QEvent::Move || type == QEvent::Show) refresh();
        // Hide arrives while the widget still reports itself visible.
        if (type == QEvent::Hide) {
            if (m_patch) m_patch->hide();
            m_boxes.clear();
        }
        if (type == QEvent::ChildAdded || type == QEvent::ChildRemoved) {
            auto* child = static_cast<QChildEvent*>(event)->child();
            if (type == QEvent::ChildAdded && child->isWidgetType()) child->installEventFilter(this);
            refreshLater();
        }
    } else if (watched->parent() == m_clipped) {
        // A child moved, appeared or went; a transition started or ended on it.
        if (type == QEvent::Move || type == QEvent::Resize) refresh();
        if (type == QEvent::Show || type == QEvent::Hide || type == QEvent::ChildAdded || type == QEvent::ChildRemoved)
            refreshLater();
        // An effect set or taken away announces itself only by the drawing it causes.
        auto* child = static_cast<QWidget*>(watched);
        if (type == QEvent::Paint && (child->graphicsEffect() != nullptr) != m_withEffect.contains(child)) refreshLater();
    }
    return false;
}

}  // namespace velto::views
