#include "ui/views/OutlineClip.h"

#include <QEvent>
#include <QGraphicsEffect>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>

#include <vector>

namespace velto::views {

// One patch of the edge: an opaque widget masked to its pixels, drawing them as the clip would.
class OutlinePatch : public QWidget {
public:
    OutlinePatch(QWidget* clipped, const OutlineClip* clip)
        : QWidget(clipped->parentWidget()), m_clipped(clipped), m_clip(clip) {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        const QRegion region = event->region();
        const QRect box = region.boundingRect();
        if (box.isEmpty()) return;
        const double dpr = std::max(1.0, devicePixelRatioF());
        QImage under(box.size() * dpr, QImage::Format_ARGB32_Premultiplied);
        under.setDevicePixelRatio(dpr);
        under.fill(Qt::transparent);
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
            w->render(&under, QPoint(), there, background ? QWidget::DrawWindowBackground : QWidget::RenderFlags());
        }
        // The clipped widget and its children, kept by the outline's coverage.
        // The clipped widget is a sibling: its coordinates are this one's moved by the two places.
        const QPoint toClipped = pos() - m_clipped->pos();
        const QRegion inClipped = region.translated(toClipped);
        // The clipped widget's own drawing, as it is.
        m_clipped->render(&under, QPoint(), inClipped, QWidget::RenderFlags());
        // Its children, in their order, kept by the outline's coverage (none where it is 0).
        QImage layer(box.size() * dpr, QImage::Format_ARGB32_Premultiplied);
        layer.setDevicePixelRatio(dpr);
        layer.fill(Qt::transparent);
        bool drawn = false;
        for (QObject* object : m_clipped->children()) {
            auto* child = qobject_cast<QWidget*>(object);
            if (!child || child->isHidden() || child->isWindow()) continue;
            child->render(&layer, QPoint(), inClipped.translated(-child->pos()), QWidget::DrawChildren);
            drawn = true;
        }
        if (drawn) {
            QImage coverage(layer.size(), QImage::Format_ARGB32_Premultiplied);
            coverage.setDevicePixelRatio(dpr);
            coverage.fill(Qt::transparent);
            {
                QPainter c(&coverage);
                c.setRenderHint(QPainter::Antialiasing);
                c.translate(-(box.topLeft() + toClipped));
                c.fillPath(m_clip->outline(), Qt::black);
            }
            QPainter l(&layer);
            l.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            l.drawImage(QPoint(), coverage);
            l.end();
            QPainter u(&under);
            u.drawImage(QPoint(), layer);
        }
        // Nothing was drawn here before (the patch is opaque to the window system): over what
        // the surface holds, which is the window's clear background or the target of a render.
        QPainter p(this);
        p.drawImage(box.topLeft(), under);
    }

private:
    QWidget* m_clipped;
    const OutlineClip* m_clip;
};

OutlineClip::OutlineClip(QWidget* clipped) : QObject(clipped), m_clipped(clipped) {
    clipped->installEventFilter(this);
    QWidget* parent = clipped->parentWidget();
    Q_ASSERT(parent);
    // The patches go just above the clipped widget: whatever stood above it stays above them.
    QList<QWidget*> above;
    bool found = false;
    for (QObject* child : parent->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        if (!w) continue;
        if (found) above << w;
        if (w == clipped) found = true;
    }
    for (auto& patch : m_patches) {
        patch = new OutlinePatch(clipped, this);
        patch->hide();
    }
    for (QWidget* w : above) w->raise();
}

OutlineClip::~OutlineClip() {
    for (auto& patch : m_patches) delete patch.data();
}

void OutlineClip::setOutline(const QPainterPath& outline) {
    if (outline == m_outline && m_clipped->size() == m_size) return;
    m_outline = outline;
    m_size = m_clipped->size();
    m_edge = partlyCovered(outline, m_size, std::max(1.0, m_clipped->devicePixelRatioF()));
    refresh();
    // The pixels wholly inside changed with the outline too: the widget repaints itself.
}

QRegion OutlineClip::partlyCovered(const QPainterPath& path, QSize size, double dpr) {
    if (size.isEmpty()) return {};
    QImage coverage((QSizeF(size) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    coverage.setDevicePixelRatio(dpr);
    coverage.fill(Qt::transparent);
    {
        QPainter c(&coverage);
        c.setRenderHint(QPainter::Antialiasing);
        c.fillPath(path, Qt::black);
    }
    // Runs of pixels not wholly covered, row by row; rows with the same runs form one band.
    std::vector<QRect> rects;
    std::vector<std::pair<int, int>> runs, previous;
    int bandTop = 0;
    auto closeBand = [&](int bottom) {
        for (const auto& [x0, x1] : previous) rects.emplace_back(x0, bandTop, x1 - x0, bottom - bandTop);
    };
    const int width = size.width(), height = size.height();
    for (int y = 0; y < height; ++y) {
        runs.clear();
        // Any device pixel in part uncovered makes its logical pixel part of the edge.
        const int dy0 = static_cast<int>(y * dpr), dy1 = std::min(coverage.height(), static_cast<int>((y + 1) * dpr));
        int start = -1;
        for (int x = 0; x < width; ++x) {
            const int dx0 = static_cast<int>(x * dpr), dx1 = std::min(coverage.width(), static_cast<int>((x + 1) * dpr));
            bool partial = false;
            for (int dy = dy0; dy < dy1 && !partial; ++dy) {
                const auto* row = reinterpret_cast<const QRgb*>(coverage.constScanLine(dy));
                for (int dx = dx0; dx < dx1; ++dx)
                    if (qAlpha(row[dx]) != 255) {
                        partial = true;
                        break;
                    }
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
    const QRect whole(QPoint(), m_size);
    const QPoint mid = whole.center() + QPoint(1, 1);
    const std::array<QRect, 4> quarters{QRect(QPoint(0, 0), QPoint(mid.x() - 1, mid.y() - 1)),
                                        QRect(QPoint(mid.x(), 0), QPoint(whole.right(), mid.y() - 1)),
                                        QRect(QPoint(0, mid.y()), QPoint(mid.x() - 1, whole.bottom())),
                                        QRect(QPoint(mid.x(), mid.y()), whole.bottomRight())};
    const QPoint at = m_clipped->pos();
    for (std::size_t i = 0; i < m_patches.size(); ++i) {
        OutlinePatch* patch = m_patches[i];
        if (!patch) continue;
        const QRegion part = m_edge & quarters[i];
        if (part.isEmpty() || !m_clipped->isVisible()) {
            patch->hide();
            continue;
        }
        const QRect box = part.boundingRect();
        patch->setGeometry(box.translated(at));
        patch->setMask(part.translated(-box.topLeft()));
        patch->show();
    }
}

bool OutlineClip::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_clipped) {
        if (event->type() == QEvent::Move || event->type() == QEvent::Show) refresh();
        // Hide arrives while the widget still reports itself visible.
        if (event->type() == QEvent::Hide)
            for (auto& patch : m_patches)
                if (patch) patch->hide();
    }
    return false;
}

}  // namespace velto::views
