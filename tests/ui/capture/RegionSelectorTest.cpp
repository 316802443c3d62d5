#include "platform/memory/MemoryWindowList.h"
#include "ui/capture/RegionSelector.h"
#include "ui/kit/NotchPalette.h"

#include <QKeyEvent>
#include <QTest>

#include <gtest/gtest.h>

using namespace velto;

namespace {

ScreenGrab grab(quint32 id, QRect native, QColor colour) {
    ScreenGrab g;
    g.screen.id = id;
    g.screen.nativeGeometry = native;
    g.image = QImage(native.size(), QImage::Format_RGB32);
    g.image.fill(colour);
    return g;
}

// A second screen placed left of the first.
std::vector<ScreenGrab> twoScreens() {
    return {grab(1, QRect(0, 0, 200, 100), Qt::red), grab(2, QRect(-100, 0, 100, 100), Qt::blue)};
}

struct Outcome {
    int calls = 0;
    std::optional<CaptureChoice> choice;
    RegionSelector::Done done() {
        return [this](std::optional<CaptureChoice> c) {
            ++calls;
            choice = c;
        };
    }
};

void drag(SelectionOverlay* on, QPoint from, QPoint to) {
    QTest::mousePress(on, Qt::LeftButton, {}, from);
    QTest::mouseMove(on, (from + to) / 2);
    QTest::mouseMove(on, to);
    QTest::mouseRelease(on, Qt::LeftButton, {}, to);
}

}  // namespace

TEST(RegionSelection, RectangleThresholdAndSizeText) {
    using namespace region_selection;
    EXPECT_EQ(between({50, 60}, {10, 20}), QRectF(10, 20, 40, 40));
    EXPECT_EQ(between({10, 20}, {50, 60}), QRectF(10, 20, 40, 40));
    struct Case {
        QSizeF size;
        bool kept;
    };
    for (const Case& c : std::vector<Case>{{{21, 21}, true}, {{20, 200}, false}, {{200, 20}, false}, {{0, 0}, false},
                                           {{20.5, 20.5}, true}}) {
        SCOPED_TRACE(c.size.width());
        EXPECT_EQ(isBigEnough(QRectF(QPointF(3, 4), c.size)), c.kept);
    }
    EXPECT_EQ(sizeText({300.7, 120.2}), "300 × 120");
    EXPECT_EQ(hint(), "Arraste para escolher a região · Esc cancela");
}

TEST(RegionSelector, ADragOnAScreenGivesItsPixels) {
    RegionSelector selector;
    Outcome out;
    selector.chooseRegion(twoScreens(), out.done());
    const auto overlays = selector.overlays();
    ASSERT_EQ(overlays.size(), 2u);
    EXPECT_EQ(overlays[1]->geometry(), QRect(-100, 0, 100, 100));

    // Up and to the left on the left screen: the same rectangle as the other way round.
    drag(overlays[1], QPoint(70, 80), QPoint(10, 20));
    ASSERT_EQ(out.calls, 1);
    ASSERT_TRUE(out.choice);
    EXPECT_EQ(*out.choice, (CaptureChoice{2, QRect(10, 20, 60, 60)}));
    EXPECT_FALSE(selector.isRunning());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(selector.overlays().empty());
}

TEST(RegionSelector, AClickShortDragEscapeOrANewSelectionCancel) {
    struct Case {
        const char* name;
        std::function<void(RegionSelector&, SelectionOverlay*)> act;
    };
    const std::vector<Case> cases = {
        {"click", [](RegionSelector&, SelectionOverlay* o) { drag(o, QPoint(30, 30), QPoint(30, 30)); }},
        {"20 points wide", [](RegionSelector&, SelectionOverlay* o) { drag(o, QPoint(10, 10), QPoint(30, 90)); }},
        {"escape before the drag", [](RegionSelector&, SelectionOverlay* o) { QTest::keyClick(o, Qt::Key_Escape); }},
        {"escape in the drag",
         [](RegionSelector&, SelectionOverlay* o) {
             QTest::mousePress(o, Qt::LeftButton, {}, QPoint(10, 10));
             QTest::mouseMove(o, QPoint(80, 80));
             QTest::keyClick(o, Qt::Key_Escape);
         }},
        {"a newer selection",
         [](RegionSelector& s, SelectionOverlay*) { s.chooseRegion(twoScreens(), [](std::optional<CaptureChoice>) {}); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RegionSelector selector;
        Outcome out;
        selector.chooseRegion(twoScreens(), out.done());
        c.act(selector, selector.overlays().front());
        EXPECT_EQ(out.calls, 1);
        EXPECT_FALSE(out.choice);
    }
}

TEST(RegionSelector, TheScreenIsDimmedAQuarterOutsideTheSelection) {
    RegionSelector selector;
    Outcome out;
    selector.chooseRegion(twoScreens(), out.done());
    SelectionOverlay* first = selector.overlays().front();
    const QImage hinted = first->grab().toImage();
    EXPECT_EQ(QColor(hinted.pixel(5, 5)).red(), 191);  // a quarter of black over red

    first->setDrag(QPointF(50, 20), QPointF(150, 80));
    const QImage selected = first->grab().toImage();
    EXPECT_EQ(QColor(selected.pixel(100, 50)).rgb(), QColor(Qt::red).rgb());  // clear inside
    EXPECT_EQ(QColor(selected.pixel(5, 5)).red(), 191);
    selector.finish(nullptr, std::nullopt);
    EXPECT_EQ(out.calls, 1);
}

namespace {

WindowInfo window(quint32 id, QRect client, QMargins frame, WindowInfo::Type type = WindowInfo::Type::normal) {
    WindowInfo w;
    w.id = id;
    w.bounds = client;
    w.frame = frame;
    w.type = type;
    w.isViewable = true;
    w.pid = 4242;
    return w;
}

}  // namespace

TEST(WindowPicking, TheTopmostOtherShownWindowUnderThePointWithItsFrame) {
    using window_picking::frameAt;
    const qint64 own = 777;
    WindowInfo ours = window(1, QRect(0, 0, 50, 50), {});
    ours.pid = own;
    WindowInfo hidden = window(2, QRect(0, 0, 60, 60), {});
    hidden.isHidden = true;
    WindowInfo unmapped = window(3, QRect(0, 0, 60, 60), {});
    unmapped.isViewable = false;
    const WindowInfo dock = window(4, QRect(0, 0, 200, 20), {}, WindowInfo::Type::dock);
    const WindowInfo front = window(5, QRect(10, 30, 100, 80), QMargins(2, 24, 2, 3));
    const WindowInfo back = window(6, QRect(0, 0, 300, 200), QMargins(1, 20, 1, 1));
    const WindowInfo desktop = window(7, QRect(0, 0, 1000, 1000), {}, WindowInfo::Type::desktop);
    const std::vector<WindowInfo> list{ours, hidden, unmapped, dock, front, back, desktop};

    struct Case {
        QPoint at;
        std::optional<QRect> frame;
    };
    for (const Case& c : std::vector<Case>{
             {{20, 40}, QRect(8, 6, 104, 107)},  // inside the client: the front window, frame and all
             {{9, 7}, QRect(8, 6, 104, 107)},    // on its title bar, above the client area
             {{5, 10}, QRect(-1, -20, 302, 221)},   // ours, hidden, unmapped and dock passed over
             {{150, 5}, QRect(-1, -20, 302, 221)},  // under the dock
             {{500, 500}, std::nullopt},          // only the desktop
         }) {
        SCOPED_TRACE(c.at.x());
        EXPECT_EQ(frameAt(list, c.at, own), c.frame);
    }
    EXPECT_EQ(window_picking::hint(), "Clique numa janela para capturá-la · Esc cancela");
}

TEST(WindowPicker, AClickTakesTheWindowFrameFromTheScreenItLandsOn) {
    MemoryWindowList windows;
    // Across both screens; the left screen lies at x -100.
    windows.setWindows({window(9, QRect(-40, 30, 100, 40), QMargins(2, 10, 2, 2))});
    RegionSelector selector(&windows);
    Outcome out;
    selector.chooseWindow(twoScreens(), out.done());
    const auto overlays = selector.overlays();
    ASSERT_EQ(overlays.size(), 2u);

    // Pointing outlines the frame on both overlays, in each one's own points.
    QTest::mouseMove(overlays[0], QPoint(5, 40));
    ASSERT_TRUE(overlays[0]->highlight());
    EXPECT_EQ(*overlays[0]->highlight(), QRectF(-42, 20, 104, 52));
    ASSERT_TRUE(overlays[1]->highlight());
    EXPECT_EQ(*overlays[1]->highlight(), QRectF(58, 20, 104, 52));
    // The part on screen is clear, the rest a quarter darker.
    const QImage shown = overlays[0]->grab().toImage();
    EXPECT_EQ(QColor(shown.pixel(30, 50)).rgb(), QColor(Qt::red).rgb());
    EXPECT_EQ(QColor(shown.pixel(150, 50)).red(), 191);

    QTest::mouseClick(overlays[1], Qt::LeftButton, {}, QPoint(70, 50));
    ASSERT_EQ(out.calls, 1);
    ASSERT_TRUE(out.choice);
    // The left screen's pixels: its grab starts at x -100.
    EXPECT_EQ(*out.choice, (CaptureChoice{2, QRect(58, 20, 104, 52)}));
    EXPECT_FALSE(selector.isRunning());
}

TEST(WindowPicker, EscapeAClickOnNoWindowOrNoWindowListCancel) {
    MemoryWindowList windows;
    windows.setWindows({window(9, QRect(10, 10, 50, 50), {})});
    struct Case {
        const char* name;
        std::function<void(SelectionOverlay*)> act;
    };
    for (const Case& c : std::vector<Case>{
             {"escape", [](SelectionOverlay* o) { QTest::keyClick(o, Qt::Key_Escape); }},
             {"click on the bare desktop", [](SelectionOverlay* o) { QTest::mouseClick(o, Qt::LeftButton, {}, QPoint(150, 90)); }},
         }) {
        SCOPED_TRACE(c.name);
        RegionSelector selector(&windows);
        Outcome out;
        selector.chooseWindow(twoScreens(), out.done());
        c.act(selector.overlays().front());
        EXPECT_EQ(out.calls, 1);
        EXPECT_FALSE(out.choice);
    }
    RegionSelector blind;
    Outcome out;
    blind.chooseWindow(twoScreens(), out.done());
    EXPECT_EQ(out.calls, 1);
    EXPECT_FALSE(out.choice);
    EXPECT_TRUE(blind.overlays().empty());
}

// The hints are white on a dark capsule, so they read over a light window as over a dark one;
// the selection's size sits on the same backing.
TEST(RegionSelector, TheHintsReadOverAnyScreen) {
    for (const bool picking : {false, true})
        for (const QColor& screen : {QColor(Qt::white), QColor(Qt::black), QColor(250, 240, 120)}) {
            MemoryWindowList windows;
            RegionSelector selector(&windows);
            Outcome out;
            std::vector<ScreenGrab> grabs{grab(1, QRect(0, 0, 800, 200), screen)};
            if (picking) selector.chooseWindow(grabs, out.done());
            else selector.chooseRegion(grabs, out.done());
            SelectionOverlay* overlay = selector.overlays().front();
            const QString text = picking ? window_picking::hint() : region_selection::hint();
            const QRect box = overlay->hintRect(text).toAlignedRect();
            ASSERT_TRUE(overlay->rect().contains(box));
            const QImage shown = overlay->grab().toImage();
            // The backing as drawn, beside the text inside the capsule, and the white of the text.
            const QColor ground = shown.pixelColor(box.left() + box.height() / 2, box.top() + 3);
            EXPECT_GE(kit::contrastRatio(Qt::white, ground), 4.5) << screen.name().toStdString();
            int white = 0;
            for (int y = box.top(); y <= box.bottom(); ++y)
                for (int x = box.left(); x <= box.right(); ++x) white += qGray(shown.pixel(x, y)) > 230;
            EXPECT_GT(white, 40) << "the text is drawn in the box";
            selector.finish(nullptr, std::nullopt);
        }
    // While dragging, the size's tag.
    RegionSelector selector;
    Outcome out;
    selector.chooseRegion({grab(1, QRect(0, 0, 400, 200), Qt::white)}, out.done());
    SelectionOverlay* overlay = selector.overlays().front();
    overlay->setDrag(QPointF(50, 60), QPointF(250, 150));
    const QImage shown = overlay->grab().toImage();
    EXPECT_GE(kit::contrastRatio(Qt::white, shown.pixelColor(54, 48)), 4.5);
    selector.finish(nullptr, std::nullopt);
}
