#include "ui/kit/NotchShape.h"
#include "ui/kit/OutlineRegion.h"

#include <QPolygon>

#include <gtest/gtest.h>

using namespace velto;

namespace {
QRegion fourShifts(const QRegion& r) {
    return r.translated(-1, 0) | r.translated(1, 0) | r.translated(0, -1) | r.translated(0, 1);
}
QRegion cutOf(const QPainterPath& path) { return QRegion(path.toFillPolygon().toPolygon()); }
}  // namespace

// Grown by a pixel, a region holds exactly the pixels of its four one-pixel shifts, for the notch's
// outlines through an opening (fractional places and radii, sharp corners, a sliver) and for
// regions of several runs in a row, with gaps between rows, or of rows that do not touch.
TEST(OutlineRegion, GrownByOnePixelHoldsTheFourShifts) {
    struct Case {
        const char* what;
        QRegion region;
    };
    std::vector<Case> cases;
    for (int i = 0; i <= 24; ++i) {
        const double a = i / 24.0;
        const QRectF r(812.3 - 340 * a, 0, 296.4 + 680 * a, 32 + 210.7 * a);
        cases.push_back({"an outline on its way open", cutOf(kit::NotchShape{6 + 8.2 * a, 14 + 18.6 * a}.path(r))});
    }
    cases.push_back({"sharp corners", cutOf(kit::NotchShape{0, 0}.path(QRectF(10.5, 0, 100, 40)))});
    cases.push_back({"a sliver", cutOf(kit::NotchShape{6, 14}.path(QRectF(100.25, 0, 3, 1.5)))});
    cases.push_back({"one pixel", QRegion(5, 5, 1, 1)});
    cases.push_back({"a column one pixel wide", QRegion(5, 5, 1, 4) + QRegion(3, 9, 6, 2)});
    cases.push_back({"two runs in a row", QRegion(0, 0, 10, 10) + QRegion(20, 0, 10, 10)});
    cases.push_back({"a gap between rows", QRegion(0, 0, 10, 10) + QRegion(0, 12, 10, 10)});
    cases.push_back({"rows side by side without touching", QRegion(0, 0, 10, 5) + QRegion(12, 5, 10, 5)});
    cases.push_back({"rows touching at a corner", QRegion(0, 0, 10, 5) + QRegion(10, 5, 10, 5)});
    cases.push_back({"a staircase", QRegion(0, 0, 10, 1) + QRegion(3, 1, 10, 1) + QRegion(1, 2, 4, 3) + QRegion(0, 5, 30, 1)});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(c.region.isEmpty());
        const QRegion grown = kit::grownByOnePixel(c.region);
        EXPECT_TRUE((grown ^ fourShifts(c.region)).isEmpty());
        // Each rectangle once: bands that repeat are joined as the region's own union joins them.
        EXPECT_LE(grown.rectCount(), fourShifts(c.region).rectCount());
    }
    EXPECT_TRUE(kit::grownByOnePixel(QRegion()).isEmpty());
}

// The kept region answers for the same outline only: each outline of a sequence, and one that
// comes back, gets its own fill polygon's pixels.
TEST(OutlineRegion, TheKeptRegionIsTheOneOfTheOutlineAsked) {
    const QRectF r(100, 0, 400, 120);
    const QPainterPath outlines[] = {
        kit::NotchShape{6, 14}.path(r),
        kit::NotchShape{6, 14}.path(r.adjusted(0.4, 0, 0.4, 0)),    // moved by less than a pixel
        kit::NotchShape{6, 14.01}.path(r),                           // another radius
        kit::NotchShape{6, 14}.path(r.adjusted(0, 0, 0, 1e-9)),      // all but the same
        kit::NotchShape{6, 14}.path(r),                              // back again
        QPainterPath(),
    };
    for (int round = 0; round < 2; ++round)
        for (const QPainterPath& path : outlines) {
            const QRegion& kept = kit::outlineRegion(path);
            EXPECT_EQ(kept, cutOf(path));
            EXPECT_EQ(&kit::outlineRegion(path), &kept);
        }
}
