#pragma once

// A picture cut to a round mask, pixel for pixel as the raster engine's destination-in composes it
// (each pixel times the mask's coverage there), without a painter: the mask's rows are read once
// for where their coverage starts, turns full and ends, so that a cut copies each row's fully
// covered stretch whole and works out only its edges. The glass light moves over the dial's disc
// frame by frame and is cut again at each new place. Main thread.
//
//   DiscCut disc(maskImage);                        // ARGB32 premultiplied
//   disc.cut(out, picture, maskTopLeft, within);    // out: picture's size and format

#include <QImage>
#include <QPoint>
#include <QRect>

#include <vector>

namespace velto {

class DiscCut {
public:
    DiscCut() = default;
    explicit DiscCut(QImage mask);

    // `out` (the picture's size, ARGB32 premultiplied): the picture times the mask's coverage, with
    // the mask's top left at `at` in the picture's pixels, inside `within`; transparent elsewhere
    // and wherever the mask does not reach.
    void cut(QImage& out, const QImage& picture, QPoint at, QRect within) const;

private:
    struct Row {
        int first = 0, full = 0, fullEnd = 0, end = 0;  // covered [first, end), fully [full, fullEnd)
    };
    QImage m_mask;
    std::vector<Row> m_rows;
};

}  // namespace velto
