#include "ui/kit/NotchShape.h"

#include <gtest/gtest.h>

using namespace velto;

TEST(NotchShape, EffectiveRadii) {
    struct Case {
        QRectF rect;
        double top, bottom;
        double wantTop, wantBottom;
        const char* what;
    };
    const Case cases[] = {
        {{0, 0, 200, 32}, 6, 14, 6, 14, "as asked"},
        {{0, 0, 200, 32}, 100, 0, 16, 0, "half the height wins over a quarter of the width"},
        {{0, 0, 120, 100}, 40, 0, 30, 0, "a quarter of the width"},
        {{0, 0, 100, 200}, 10, 60, 10, 40, "bottom corners meet in the middle"},
        {{0, 0, 200, 30}, 10, 50, 10, 20, "bottom corners never rise above the flares"},
        {{0, 0, 200, 32}, -5, -1, 0, 0, "negative radii count as 0"},
        {{0, 0, 0, 32}, 6, 14, 0, 0, "zero width"},
        {{0, 0, 200, 0}, 6, 14, 0, 0, "zero height"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto r = kit::NotchShape{c.top, c.bottom}.effectiveRadii(c.rect);
        EXPECT_DOUBLE_EQ(r.top, c.wantTop);
        EXPECT_DOUBLE_EQ(r.bottom, c.wantBottom);
    }
}

TEST(NotchShape, OutlinePointsOfTheExample) {
    const auto p = kit::NotchShape{6, 14}.keyPoints(QRectF(0, 0, 200, 32));
    const QPointF want[] = {{0, 0}, {6, 6}, {6, 18}, {20, 32}, {180, 32}, {194, 18}, {194, 6}, {200, 0}};
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        EXPECT_DOUBLE_EQ(p[static_cast<std::size_t>(i)].x(), want[i].x());
        EXPECT_DOUBLE_EQ(p[static_cast<std::size_t>(i)].y(), want[i].y());
    }
}

TEST(NotchShape, PathFollowsTheOutline) {
    const QRectF r(0, 0, 200, 32);
    const QPainterPath path = kit::NotchShape{6, 14}.path(r);
    // The path passes through every key point (its flares are concave, its bottom corners convex).
    for (const QPointF& k : kit::NotchShape{6, 14}.keyPoints(r)) {
        bool found = false;
        for (int i = 0; i < path.elementCount(); ++i)
            if (QLineF(path.elementAt(i), k).length() < 1e-6) found = true;
        EXPECT_TRUE(found) << k.x() << "," << k.y();
    }
    EXPECT_TRUE(path.contains(QPointF(100, 16)));   // the body
    EXPECT_TRUE(path.contains(QPointF(5, 0.5)));    // the flare along the top edge
    EXPECT_FALSE(path.contains(QPointF(1, 5)));     // beside the flare: the concave cut-out
    EXPECT_FALSE(path.contains(QPointF(8, 30)));    // outside the bottom-left rounding
    EXPECT_TRUE(path.contains(QPointF(20, 30)));
    EXPECT_FALSE(path.contains(QPointF(199, 5)));
    EXPECT_DOUBLE_EQ(path.boundingRect().width(), 200);   // the top edge spans the whole width
    EXPECT_DOUBLE_EQ(path.boundingRect().height(), 32);

    // Both radii 0 give the plain rectangle.
    const QPainterPath plain = kit::NotchShape{0, 0}.path(r);
    EXPECT_TRUE(plain.contains(QPointF(0.5, 31.5)));
    EXPECT_TRUE(plain.contains(QPointF(199.5, 0.5)));
    EXPECT_DOUBLE_EQ(plain.boundingRect().width(), 200);
}
