// The settings preview's pointer: half-size points map to the full dial, leaving clears.

#include "ui/radial/RadialPreview.h"

#include <gtest/gtest.h>

using namespace velto;
using Selection = RadialGeometry::Selection;

namespace {
RadialRing ring() {
    RadialRing r;
    for (const char* id : {"a", "b", "c", "d"}) {
        RadialItem item;
        item.id = QString::fromLatin1(id);
        item.perform = [] {};
        r.items.push_back(item);
    }
    r.items[0].children = {RadialItem{}, RadialItem{}};
    return r;
}
}  // namespace

TEST(RadialPreview, HalfSizePointsSelectAsTheFullDialDoes) {
    struct Case {
        const char* name;
        QPointF preview;
        QPointF dial;  // the same pointer over the real menu, from its centre
    };
    const Case cases[] = {
        {"the centre", {195, 195}, {0, 0}},
        {"100 above", {195, 95}, {0, -200}},
        {"50 to the right", {245, 195}, {100, 0}},
        {"far out on the left", {10, 195}, {-370, 0}},
    };
    for (const Case& c : cases) {
        RadialState preview;
        RadialState menu;
        preview.setRings({ring()});
        menu.setRings({ring()});
        RadialPreview::hover(preview, c.preview);
        menu.pointAt(c.dial);
        EXPECT_EQ(preview.selection(), menu.selection()) << c.name;
    }
    RadialState state;
    state.setRings({ring()});
    // 45 half-size points up: 90 from the centre, inside the first sector.
    RadialPreview::hover(state, QPointF(195, 150));
    EXPECT_EQ(state.selection(), Selection::segment(0));
    // Outside the 390-point frame counts as leaving.
    RadialPreview::hover(state, QPointF(400, 95));
    EXPECT_EQ(state.selection(), Selection::none());
    RadialPreview::hover(state, QPointF(195, 150));
    RadialPreview::hover(state, std::nullopt);
    EXPECT_EQ(state.selection(), Selection::none());
}
