// The dial repaints what changes and nothing while still; a part repainted alone matches the whole.

#include "support/ManualMotion.h"
#include "support/PaintCounter.h"
#include "support/PartialPaint.h"
#include "ui/radial/RadialView.h"

#include <QApplication>

#include <gtest/gtest.h>

using namespace velto;
using Selection = RadialGeometry::Selection;

namespace {

RadialRing ring(RadialRingKind kind, int count) {
    RadialRing r;
    r.kind = kind;
    r.centerSymbol = QStringLiteral("square.grid.2x2");
    r.centerLabel = QStringLiteral("Geral");
    for (int i = 0; i < count; ++i) {
        RadialItem item;
        item.id = QStringLiteral("i%1").arg(i);
        item.title = QStringLiteral("Ação %1").arg(i);
        item.symbol = QStringLiteral("doc.on.doc");
        item.perform = [] {};
        r.items.push_back(item);
    }
    return r;
}

class Dial : public ::testing::Test {
protected:
    test::ManualMotion motion;
    RadialState state;
    std::unique_ptr<RadialView> view;

    void SetUp() override {
        std::vector<RadialRing> rings{ring(RadialRingKind::general, 8), ring(RadialRingKind::apps, 4)};
        rings[0].items[2].isEnabled = false;
        rings[0].items[2].disabledReason = QStringLiteral("Nada copiado ainda");
        RadialItem child;
        child.id = QStringLiteral("c.region");
        child.symbol = QStringLiteral("viewfinder");
        child.perform = [] {};
        rings[0].items[4].children = {child, child, child};
        state.setRings(std::move(rings));
        state.setVisible(true);
        view = std::make_unique<RadialView>(state, motion.clock);
        view->resize(780, 780);
        view->show();
        settle();
    }
    void settle() {
        motion.advance(1.5);
        QApplication::processEvents();
    }
    QRect onScreen(const QRectF& dial) const { return dial.toAlignedRect(); }
};

TEST_F(Dial, AnOpenStillDialPaintsNothing) {
    state.setSelection(Selection::segment(1));
    settle();
    test::PaintCounter counter(view.get());
    motion.advance(3);
    QApplication::processEvents();
    EXPECT_EQ(counter.paints, 0);
}

TEST_F(Dial, ASelectionChangeRepaintsTheSectorsItLeavesAndEntersAndNothingElse) {
    state.setSelection(Selection::segment(0));
    settle();
    test::PaintCounter counter(view.get());
    state.setSelection(Selection::segment(1));
    QApplication::processEvents();  // the change itself, before any frame of the nudge
    ASSERT_GT(counter.paints, 0);
    const QRegion allowed = QRegion(onScreen(view->selectionBounds(Selection::segment(0))).adjusted(-4, -4, 4, 4)) +
                            QRegion(onScreen(view->selectionBounds(Selection::segment(1))).adjusted(-4, -4, 4, 4));
    EXPECT_TRUE((counter.painted - allowed).isEmpty()) << "painted outside the two sectors";
    // The opposite side of the dial is left alone.
    EXPECT_FALSE(counter.painted.contains(QPoint(390 - 105, 390 + 60)));
    EXPECT_FALSE(counter.painted.contains(QPoint(390, 390 + 105)));
}

TEST_F(Dial, APartRepaintedAloneDrawsWhatTheWholeDraws) {
    struct Case {
        const char* name;
        Selection selection;
        RadialStyle style;
    };
    const Case cases[] = {
        {"classic, a sector", Selection::segment(1), RadialStyle::classic},
        {"classic, a disabled item's tooltip", Selection::segment(2), RadialStyle::classic},
        {"glass, an open fan", Selection::satellite(4, 1), RadialStyle::glass},
    };
    for (const Case& c : cases) {
        state.setStyle(c.style);
        state.setSelection(c.selection);
        settle();
        EXPECT_EQ(test::partialPaintMismatch(view.get(), 7, 11), std::nullopt) << c.name;
    }
}

TEST_F(Dial, OnlyWhatIsDrawnTakesThePointer) {
    struct Case {
        const char* name;
        Selection selection;
        QPoint point;
        bool drawn;
    };
    const Case cases[] = {
        {"the centre", Selection::none(), {390, 390}, true},
        {"a corner of the panel", Selection::none(), {12, 12}, false},
        {"the ring indicator below the disc", Selection::none(), {390, 390 + 190}, true},
        {"a closed fan's place", Selection::segment(1), {390, 390 + 206}, false},
        {"an open fan's satellite", Selection::segment(4), {390, 390 + 206}, true},
    };
    for (const Case& c : cases) {
        state.setSelection(c.selection);
        settle();
        EXPECT_EQ(view->drawnRegion().contains(c.point), c.drawn) << c.name;
    }
}

}  // namespace
