// Where the dial's labels, separators and highlight go, and its lean toward the selection.

#include "ui/radial/RadialDial.h"

#include <gtest/gtest.h>

using namespace velto;
using Selection = RadialGeometry::Selection;

namespace {
RadialRing ringOf(int count) {
    RadialRing r;
    for (int i = 0; i < count; ++i) {
        RadialItem item;
        item.id = QString::number(i);
        item.perform = [] {};
        r.items.push_back(item);
    }
    return r;
}
void expectNear(QPointF got, QPointF want, const char* what) {
    EXPECT_NEAR(got.x(), want.x(), 1e-9) << what;
    EXPECT_NEAR(got.y(), want.y(), 1e-9) << what;
}
}  // namespace

TEST(RadialDial, OutsideLabelsClearTheRingIndicatorOnlyWithSeveralRings) {
    const struct {
        double angle;
        int rings;
        double distance;
    } cases[] = {{180, 2, 48}, {151, 2, 48}, {209, 2, 48}, {150, 2, 14}, {210, 2, 14},
                 {180, 1, 14}, {0, 2, 14},   {-170, 2, 48}, {540, 2, 48}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(RadialDial::outsideDistance(c.angle, c.rings, 1), c.distance) << c.angle << " " << c.rings;
    EXPECT_DOUBLE_EQ(RadialDial::outsideDistance(180, 3, 1.14), 48 * 1.14);
}

TEST(RadialDial, ATwoItemRingHasTwoSeparatorsAndQuarterSectors) {
    RadialState state;
    state.setRings({ringOf(2)});
    const RadialGeometry geometry = state.geometry();
    ASSERT_EQ(geometry.count(), 4);
    const double sweep = 360.0 / geometry.count();
    EXPECT_EQ(RadialDial::separatorAngles(int(state.ring()->items.size()), sweep), (std::vector<double>{45, 135}));
    const auto [start, end] = RadialDial::highlight(1, sweep);
    EXPECT_DOUBLE_EQ(start, 45.6);
    EXPECT_DOUBLE_EQ(end, 134.4);
}

TEST(RadialDial, TheDialLeansTowardAnEnabledSelection) {
    RadialState state;
    RadialRing ring = ringOf(4);
    ring.items[3].isEnabled = false;
    ring.items[0].children = {RadialItem{}, RadialItem{}, RadialItem{}};
    state.setRings({ring});
    state.setSelection(Selection::segment(1));
    expectNear(RadialDial::pull(state), {5, 0}, "segment 1: right");
    state.setSelection(Selection::segment(2));
    expectNear(RadialDial::pull(state), {0, 5}, "segment 2: down");
    state.setSelection(Selection::segment(3));
    expectNear(RadialDial::pull(state), {0, 0}, "disabled: still");
    state.setSelection(Selection::satellite(0, 1));
    expectNear(RadialDial::pull(state), {0, -8}, "the middle of three satellites: up");
    state.setSelection(Selection::none());
    expectNear(RadialDial::pull(state), {0, 0}, "nothing");
    state.setScale(1.14);
    state.setSelection(Selection::segment(1));
    expectNear(RadialDial::pull(state), {5 * 1.14, 0}, "scaled");
}
