#pragma once

// Clips what a widget's children draw to an outline (antialiased), at the price of the outline's
// edge instead of the widget's area. The widget's own drawing (the outline's fill) is left as is.
//
//   auto* clip = new OutlineClip(body);          // owned by the body
//   clip->setOutline(shape.path(body->rect()));   // again whenever the outline or the size changes
//   ... body's paintEvent: if (OutlineClip::drawingChildrenOf(this)) return;
//
// Where the outline covers a pixel wholly, the clip changes nothing, so the children draw there
// themselves and a repaint of a small part costs that part. The pixels the outline covers in
// part or not at all, where a child can draw (its area, or anywhere while an effect such as a
// transition draws it), are drawn by one patch just above the widget, masked to a few rectangles over
// the edge: it composes there exactly what a clipped drawing shows (what lies under the widget, the widget's own
// drawing, then its children kept by the outline's coverage) in place of what was drawn under it.
// What lies under the widget is its chain of parents, up to the window or the nearest one drawn
// through an effect (siblings below it are not part of it); the surface is taken to hold nothing
// before them, as a window's surface does (render a translucent root onto a clear image).

#include "ui/kit/ChildrenMask.h"

#include <QObject>
#include <QImage>
#include <QPainterPath>
#include <QPointer>
#include <QRegion>
#include <QSet>
#include <QSize>

#include <functional>
#include <vector>

class QWidget;

namespace velto::views {

class OutlinePatch;

// Calls `draw` for the rectangles of a region, cut into strips at most 32 rows high. The raster
// engine spreads a taller copy over its threads, however narrow or clipped it is; a repaint of a
// thin line then costs more in thread wake-ups than in pixels.
void forEachStrip(const QRegion& region, const std::function<void(const QRect&)>& draw);

class OutlineClip : public QObject {
    Q_OBJECT
public:
    explicit OutlineClip(QWidget* clipped);
    ~OutlineClip() override;

    // The outline in the clipped widget's coordinates, and rectangles it is known to cover
    // wholly (none: not known). While the outline moves, the pixels that stay inside them from
    // one outline to the next are neither drawn nor scanned again.
    void setOutline(const QPainterPath& outline, const std::vector<QRectF>& wholeInside = {});
    const QPainterPath& outline() const { return m_outline; }
    // The clipped widget's size the outline was measured at.
    QSize measuredSize() const { return m_size; }
    // The pixels the outline does not wholly cover (the clipped widget's coordinates).
    const QRegion& edge() const { return m_edge; }

    // The pixels of a widget-sized image that a path leaves uncovered in part or in whole.
    static QRegion partlyCovered(const QPainterPath& path, QSize size, double dpr);
    // `whole`: pixels known to be wholly covered, left unscanned.
    static QRegion partlyCovered(const QImage& coverage, QSize size, double dpr, const QRegion& whole = QRegion());
    // The outline drawn in black on a clear widget-sized image (antialiased).
    static QImage coverageOf(const QPainterPath& path, QSize size, double dpr);
    // The outline's coverage at the clipped widget's top left; the image may be larger than the
    // widget (what lies beyond it is left from earlier outlines).
    const QImage& coverage() const { return m_coverage; }
    // True while a patch draws the children of `widget` on their own: the clipped widget's
    // paintEvent then draws nothing of its own.
    static bool drawingChildrenOf(const QWidget* widget);

    // Whether the transitions of the children keep their own pictures by the coverage (the
    // default), else the patch composes them at every frame as it does other effects.
    void setTransitionsMaskThemselves(bool mask);

    // A few rectangles that cover `edge`; the patch is masked to them.
    static std::vector<QRect> cover(const QRegion& edge, QSize size);
    // The rectangles the patch stands on now (0 while it is hidden).
    int patchCount() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    void refreshLater();
    QRegion childrenArea();
    bool masksItself(const QWidget* child) const;
    friend class OutlinePatch;

    QWidget* m_clipped;
    QPainterPath m_outline;
    QSize m_size;
    QRegion m_edge;
    QImage m_coverage;
    QRegion m_whole;  // pixels of m_coverage wholly covered by the current outline, left as they are
    QPointer<OutlinePatch> m_patch;
    std::vector<QRect> m_boxes;  // where the patch stands now (the clipped widget's coordinates)
    QPoint m_at;
    bool m_refreshQueued = false;
    QSet<const QWidget*> m_withEffect;  // the children last seen drawn through an effect
    // The coverage and the boxes over the edge, for the transitions of the children: they keep
    // their own pictures by it, so no patch composes them again at every frame.
    kit::ChildrenMask m_mask;
    bool m_transitionsMask = true;
};

}  // namespace velto::views
