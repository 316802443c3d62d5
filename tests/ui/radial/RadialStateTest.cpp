#include "ui/radial/RadialState.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace velto;
using Selection = RadialGeometry::Selection;

namespace {

RadialItem action(const QString& id, int* fired = nullptr) {
    RadialItem item;
    item.id = id;
    item.title = id;
    if (fired) item.perform = [fired] { ++*fired; };
    return item;
}

RadialRing ring(RadialRingKind kind, std::vector<RadialItem> items) {
    RadialRing r;
    r.kind = kind;
    r.items = std::move(items);
    return r;
}

std::vector<RadialItem> actions(int count) {
    std::vector<RadialItem> items;
    for (int i = 0; i < count; ++i) items.push_back(action(QStringLiteral("a%1").arg(i)));
    return items;
}

}  // namespace

TEST(RadialState, GeometryFollowsTheRingTheSizeAndTheStyle) {
    struct Case {
        const char* name;
        int items;  // -1: no ring
        double scale;
        RadialStyle style;
        int count;
        double core, outer, satellite;
    };
    const Case cases[] = {
        {"fresh", -1, 1.0, RadialStyle::classic, 8, 50, 160, 206},
        {"two items keep four segments", 2, 1.0, RadialStyle::classic, 4, 50, 160, 206},
        {"nine items", 9, 1.0, RadialStyle::classic, 9, 50, 160, 206},
        {"large glass", 6, 1.14, RadialStyle::glass, 6, 57, 182.4, 243.96},
        {"small classic", 8, 0.86, RadialStyle::classic, 8, 43, 137.6, 177.16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RadialState state;
        if (c.items >= 0) state.setRings({ring(RadialRingKind::general, actions(c.items))});
        state.setScale(c.scale);
        state.setStyle(c.style);
        const RadialGeometry g = state.geometry();
        EXPECT_EQ(g.count(), c.count);
        EXPECT_DOUBLE_EQ(g.coreRadius(), c.core);
        EXPECT_DOUBLE_EQ(g.outerRadius(), c.outer);
        EXPECT_DOUBLE_EQ(g.satelliteRadius(), c.satellite);
        EXPECT_DOUBLE_EQ(g.satelliteSpacing(), 19);
        EXPECT_DOUBLE_EQ(g.hysteresis(), 6);
    }
}

TEST(RadialState, TheRingIndexOutsideTheRingsShowsNoRing) {
    RadialState state;
    EXPECT_EQ(state.ring(), nullptr);
    EXPECT_EQ(state.item(Selection::segment(0)), nullptr);
    state.setRings({ring(RadialRingKind::apps, actions(3)), ring(RadialRingKind::music, actions(5))});
    for (const int index : {-1, 2}) {
        state.setRingIndex(index);
        EXPECT_EQ(state.ring(), nullptr) << index;
        EXPECT_EQ(state.geometry().count(), 8) << index;
        EXPECT_EQ(state.item(Selection::segment(0)), nullptr) << index;
    }
    state.setRingIndex(1);
    ASSERT_NE(state.ring(), nullptr);
    EXPECT_EQ(state.ring()->kind, RadialRingKind::music);
}

TEST(RadialState, SelectionsDesignateItemsPlaceholdersAndSatellites) {
    RadialItem parent = action("parent");
    parent.isEnabled = false;
    parent.children = {action("c0"), action("c1"), action("c2")};
    RadialItem open = action("open");
    open.children = {action("d0"), action("d1")};
    RadialState state;
    state.setRings({ring(RadialRingKind::general,
                         {RadialItem::placeholder("empty"), parent, open})});

    EXPECT_EQ(state.geometry().count(), 4);
    EXPECT_EQ(state.item(Selection::segment(0)), nullptr);  // a placeholder
    ASSERT_NE(state.item(Selection::segment(1)), nullptr);
    EXPECT_EQ(state.item(Selection::segment(1))->id, "parent");
    EXPECT_EQ(state.item(Selection::segment(3)), nullptr);  // the fourth, empty segment
    EXPECT_EQ(state.item(Selection::none()), nullptr);

    // A disabled item opens no satellites, yet its children are still found by index.
    EXPECT_EQ(state.satellites(1), 0);
    EXPECT_EQ(state.satellites(2), 2);
    EXPECT_EQ(state.satellites(3), 0);
    EXPECT_EQ(state.satellites(-1), 0);
    ASSERT_NE(state.item(Selection::satellite(1, 1)), nullptr);
    EXPECT_EQ(state.item(Selection::satellite(1, 1))->id, "c1");
    EXPECT_EQ(state.item(Selection::satellite(1, 3)), nullptr);
    EXPECT_EQ(state.item(Selection::satellite(5, 0)), nullptr);
}

TEST(RadialState, WritesNotifyOnlyChangesExceptTheRings) {
    RadialState state;
    QSignalSpy selection(&state, &RadialState::selectionChanged);
    QSignalSpy rings(&state, &RadialState::ringsChanged);
    QSignalSpy appearance(&state, &RadialState::appearanceChanged);
    state.setSelection(Selection::segment(2));
    state.setSelection(Selection::segment(2));
    state.setSelection(Selection::none());
    EXPECT_EQ(selection.count(), 2);
    const std::vector<RadialRing> same{ring(RadialRingKind::apps, actions(2))};
    state.setRings(same);
    state.setRings(same);
    EXPECT_EQ(rings.count(), 2);
    state.setAccent(Qt::white);
    state.setScale(1.0);
    EXPECT_EQ(appearance.count(), 0);
    state.setAccent(QColor(10, 132, 255));
    EXPECT_EQ(appearance.count(), 1);
}

TEST(RadialItems, FiringPlaceholdersAndTooltips) {
    int fired = 0;
    RadialItem enabled = action("on", &fired);
    enabled.hint = QStringLiteral("Informações  Ctrl+I");
    RadialItem disabled = action("off", &fired);
    disabled.isEnabled = false;
    disabled.hint = QStringLiteral("Copiar");
    disabled.disabledReason = QStringLiteral("Indisponível neste ambiente");
    const RadialItem carrier = action("carrier");  // only children act

    EXPECT_TRUE(enabled.fire());
    EXPECT_FALSE(disabled.fire());
    EXPECT_FALSE(carrier.fire());
    EXPECT_FALSE(RadialItem::placeholder("p").fire());
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(enabled.tooltip(), "Informações  Ctrl+I");
    EXPECT_EQ(disabled.tooltip(), "Indisponível neste ambiente");
    const RadialItem empty = RadialItem::placeholder("p");
    EXPECT_FALSE(empty.isEnabled);
    EXPECT_TRUE(empty.title.isEmpty());

    // Two rings of one kind share their id.
    EXPECT_EQ(ring(RadialRingKind::favorites, {}).id(), "favorites");
    EXPECT_EQ(ring(RadialRingKind::favorites, {}).id(), ring(RadialRingKind::favorites, actions(1)).id());
}

TEST(RadialItems, MediaPositionMovesOnlyWhilePlayingAndStopsAtTheEnd) {
    const QDateTime readAt = QDateTime::fromString(QStringLiteral("2026-03-01T10:00:00Z"), Qt::ISODate);
    struct Case {
        const char* name;
        std::optional<double> position, duration;
        bool playing;
        int later;  // seconds after the snapshot
        std::optional<double> expected;
        double progress;
    };
    const Case cases[] = {
        {"paused stays", 30.0, 200.0, false, 50, 30.0, 0.15},
        {"playing moves", 30.0, 200.0, true, 50, 80.0, 0.4},
        {"stops at the end", 190.0, 200.0, true, 50, 200.0, 1.0},
        {"no length", 30.0, std::nullopt, true, 10, 40.0, 0.0},
        {"no position", std::nullopt, 200.0, true, 10, std::nullopt, 0.0},
        {"zero length", 0.0, 0.0, false, 0, 0.0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MediaInfo media;
        media.position = c.position;
        media.duration = c.duration;
        media.isPlaying = c.playing;
        media.readAt = readAt;
        const QDateTime at = readAt.addSecs(c.later);
        EXPECT_EQ(media.positionAt(at), c.expected);
        EXPECT_DOUBLE_EQ(media.progressAt(at), c.progress);
    }
}
