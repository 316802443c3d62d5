#pragma once

// The soft light that glides along the sides and bottom of the open notch. It covers the
// outline's frame and takes no clicks.
//
// Once it stands alone (no effect on it or above it) and what lies under its line has kept still
// for a moment, it rests over the panel as an opaque layer
// cut to the pixels of its line: it keeps what lies under them, drawn once, and a frame paints
// only those pixels, none of the widgets below. A widget below that repaints beside the line
// makes the rim take that part again from the widgets below before its next frame.
//
//   auto* rim = new MovingRim(kit::NotchShape{12, 28}, notchHeight, 16, reduceMotion, body);
//
// When the notch collapses it fades out by its own opacity and is hidden, kept for the next
// opening, which starts it again at phase 0 (`restart`).

#include "ui/kit/Animation.h"
#include "ui/kit/NotchShape.h"

#include <QImage>
#include <QPointF>
#include <QRegion>
#include <QSizeF>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <tuple>
#include <vector>

namespace velto {

namespace kit {
class RepeatingClock;
}
namespace overlay {
class PixelLayer;
}

// Where the rim light's centre is for a phase of its journey.
namespace RimTravel {
// Eased progress: 0 at phase 0, 1 at 0.5, 0 again at 1.
double eased(double phase);
QPointF position(double phase, QSizeF size, double topInset);
}  // namespace RimTravel

// The outline's line as it shows on the rim: how much of each device pixel the line covers
// (1.5 points, butt caps, miter joins), faded out in the band of the camera housing, as an
// Alpha8 image of the rim's size in device pixels.
//
// While the outline grows and shrinks, the line is composed from blocks kept per radii and pixel
// ratio: the two bottom corners, a row of each side and a column of the bottom edge, stroked
// once on a small outline of the same radii and moved to the corners of the larger one. Where
// that does not hold (an outline too small for its corners, or edges between device pixels) the
// whole outline is stroked.
class RimLine {
public:
    // The line for `size`, valid until the next call.
    const QImage& build(const kit::NotchShape& shape, QSize size, double topInset, double dpr);
    // Room for lines up to `pixels`, made once rather than at each size an outline grows through.
    void reserve(QSize pixels);
    // The same line stroked whole: what a composed line equals.
    static QImage stroked(const kit::NotchShape& shape, QSize size, double topInset, double dpr);
    const QImage& image() const { return m_line; }
    // Whether the last line was composed, and how many times the blocks were made.
    bool wasComposed() const { return m_composed; }
    int blocksMade() const { return m_blocksMade; }

private:
    struct Blocks {
        double top = -1, bottom = -1, dpr = 0;
        int width = 0;   // of each corner block, in device pixels
        int height = 0;  // of the corner blocks and the bottom column
        QImage left, right;                  // the corners, Alpha8
        std::vector<uchar> leftSide, rightSide, bottomEdge;
    };
    bool compose(const kit::NotchShape& shape, QSize size, double topInset, double dpr);
    void makeBlocks(double top, double bottom, double dpr);

    Blocks m_blocks;
    QImage m_buffer;  // outgrown only, kept while the outline grows and shrinks
    // The bytes of each row of m_buffer that earlier lines may have left set: from the row's
    // start to leftTo, and from rightFrom to rightTo.
    struct Written {
        int leftTo, rightFrom, rightTo;
    };
    std::vector<Written> m_written;
    QImage m_line;    // the part of m_buffer the last line fills
    std::vector<uchar> m_fade;  // of each row
    std::tuple<double, double, double> m_fadeFor{-1, 0, 0};  // the height, inset and pixel ratio it is for
    bool m_composed = false;
    int m_blocksMade = 0;
};

class MovingRim : public QWidget {
    Q_OBJECT
public:
    MovingRim(const kit::NotchShape& shape, double topInset, double period, bool reduceMotion, QWidget* parent = nullptr);
    ~MovingRim() override;

    void setShape(const kit::NotchShape& shape);
    void setTopInset(double inset);
    double phase() const;
    bool isMoving() const;

    // Fades out by its own opacity, the light held where it is, hides at the end and then calls
    // `done`: it looks as an opacity transition of it does, without the picture such a transition
    // takes of it (and frees at its end).
    void fadeOut(const kit::Animation& animation, std::function<void()> done = {});
    // What to do once the fade-out under way has ended, instead of what was given.
    void whenFaded(std::function<void()> done) { m_whenFaded = std::move(done); }
    bool reducesMotion() const { return m_reduceMotion; }
    bool isFadingOut() const { return m_opacity.target() < 1 && isVisible(); }
    double opacity() const { return m_opacity.value(); }
    // Shown anew as a new rim would start: phase 0, fully opaque (then faded in by the caller).
    void restart();

    // Where the light can ever show: the outline's line below the fade start, as small
    // rectangles. A frame repaints only the part of it within the light's reach.
    QRegion band() const;
    // The part of the band the light covers with its centre at `centre`.
    QRegion reach(QPointF centre) const;
    // The light's centre now.
    QPointF lightCentre() const;

    // Whether frames paint only the rim's own pixels (see above).
    bool isResting() const { return m_resting; }
    // The pixels of the outline's line the light can show on: the rim's shape while it rests.
    QRegion linePixels() const;
    // Whether its frames go straight to a window of its own (see above).
    bool drawsDirectly() const { return m_layer != nullptr; }

    // Where the light starts to show, as a fraction of the height (capped at 0.9).
    static double fadeStart(double topInset, double height);
    static double lightRadius(QSizeF size) { return 0.42 * std::max(size.width(), size.height()); }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent*) override;
    void moveEvent(QMoveEvent*) override;
    void hideEvent(QHideEvent*) override;

private:
    // A piece of the outline's line: where it lies, in points and in device pixels of the line.
    struct Piece {
        QRect rect;
        QRect pixels;
        QRegion line;        // the pixels of the line within it
        bool shown = false;  // whether some of the light may show on it now
    };
    // The frame of a piece, drawn in the scratch image shared by all pieces.
    QImage litFor(const Piece& piece);
    // A resting piece's frame: the light over what lies under the line.
    QImage restingFrame(const Piece& piece, QPointF centre, double radius, bool reached);
    // Whether nothing the window draws lies above the rim, so that a window of its own may show it.
    bool mayDrawDirectly() const;
    void startLayer();
    // Back to the window's paint: the layer goes once the window has painted the rim again.
    void dropLayer();
    void advance();
    void ensurePieces() const;
    void invalidatePieces();
    bool canRest() const;
    void setResting(bool resting);
    // Takes what lies under the rim in `region` (its coordinates) from the widgets below it.
    void takeUnder(const QRegion& region);

    kit::NotchShape m_shape;
    double m_topInset;
    bool m_reduceMotion;
    kit::RepeatingClock* m_travel;
    // Cut anew at each size, shape and inset; the light only masks them.
    mutable std::vector<Piece> m_pieces;
    mutable RimLine m_rimLine;  // how much of each pixel of the pieces the line covers
    mutable QImage m_lit;    // scratch for a piece's frame
    mutable QRegion m_band;
    mutable QRegion m_linePixels;
    mutable bool m_piecesValid = false;
    mutable QSize m_piecesSize;
    mutable double m_linePixelRatio = 1;  // the pieces' device pixels per point
    bool m_resting = false;
    bool m_takingUnder = false;
    QImage m_under;        // what lies under the rim, in device pixels, where m_underValid says
    QRegion m_underValid;
    QRegion m_requested;   // what the rim asked to repaint since its last paint
    mutable std::optional<QPointF> m_drawnCentre;  // where the light was at the last frame asked for
    // The pieces the last frame repainted, whether it rested then, and their region.
    mutable std::vector<bool> m_repainted;
    bool m_repaintedResting = false;
    mutable QRegion m_repaintedRegion;
    int m_quietFrames = 0;  // frames since a widget below last repainted part of the line
    kit::Animated<double> m_opacity;
    std::function<void()> m_whenFaded;
    std::optional<double> m_heldPhase;  // while it fades out
    std::unique_ptr<overlay::PixelLayer> m_layer;
    std::unique_ptr<overlay::PixelLayer> m_leavingLayer;  // until the window has painted the rim
    QPoint m_layerAt;            // the rim's place in its window when the layer was made
    bool m_noLayer = false;      // none could be made for these pieces
};

}  // namespace velto
