#include "platform/FullscreenDetection.h"
#include "platform/ScreenList.h"
#include "platform/WindowList.h"

#include <gtest/gtest.h>

using namespace velto;

namespace {

constexpr qint64 self = 4242;
constexpr qint64 other = 777;

WindowDescription app(QRectF bounds, qint64 pid = other) {
    WindowDescription w;
    w.layer = fullscreen::normalWindowLayer;
    w.bounds = bounds;
    w.ownerPid = pid;
    return w;
}

WindowDescription strip(QRectF bounds, QString name = "Menubar", QString owner = {}) {
    WindowDescription w;
    w.layer = fullscreen::mainMenuWindowLevel;
    w.bounds = bounds;
    w.name = std::move(name);
    w.ownerName = std::move(owner);
    return w;
}

const DisplayBounds plain{1, QRectF(0, 0, 1920, 1080), 0};
const DisplayBounds notched{2, QRectF(0, 0, 1512, 982), 32};

struct Case {
    const char* what;
    std::vector<WindowDescription> windows;
    std::vector<DisplayBounds> displays;
    std::set<quint32> expected;
};

}  // namespace

TEST(FullscreenDetect, DecidesPerDisplay) {
    WindowDescription noBounds = app(QRectF(0, 0, 1920, 1080));
    noBounds.bounds.reset();
    WindowDescription noLayer = app(QRectF(0, 0, 1920, 1080));
    noLayer.layer.reset();
    WindowDescription otherLayer = app(QRectF(0, 0, 1920, 1080));
    otherLayer.layer = 3;

    const Case cases[] = {
        {"window exactly the display's size", {app(QRectF(0, 0, 1920, 1080))}, {plain}, {1}},
        {"maximised below a 25 pt menu bar", {app(QRectF(0, 25, 1920, 1055))}, {plain}, {}},
        {"a window of this process", {app(QRectF(0, 0, 1920, 1080), self)}, {plain}, {}},
        {"one point narrower", {app(QRectF(0, 0, 1919, 1080))}, {plain}, {1}},
        {"two points narrower", {app(QRectF(0, 0, 1918, 1080))}, {plain}, {}},
        {"top above the display: covered, but no full cover", {app(QRectF(0, -10, 1920, 1090))}, {plain}, {}},
        {"bottom two points short", {app(QRectF(0, 0, 1920, 1078))}, {plain}, {}},
        {"spanning two side-by-side displays",
         {app(QRectF(0, 0, 3840, 1080))},
         {plain, DisplayBounds{3, QRectF(1920, 0, 1920, 1080), 0}},
         {}},
        {"the second of two displays",
         {app(QRectF(1920, 0, 1920, 1080))},
         {plain, DisplayBounds{3, QRectF(1920, 0, 1920, 1080), 0}},
         {3}},
        {"below the notch, no strip, no full cover", {app(QRectF(0, 32, 1512, 950))}, {notched}, {}},
        {"below the notch with a menu-bar strip",
         {strip(QRectF(0, 0, 1512, 24)), app(QRectF(0, 32, 1512, 950))},
         {notched},
         {2}},
        {"below the notch with another window covering all",
         {app(QRectF(0, 32, 1512, 950)), app(QRectF(0, 0, 1512, 982))},
         {notched},
         {2}},
        {"strip named by its owner", {strip(QRectF(0, 0, 1512, 24), "", "Window Server"), app(QRectF(0, 32, 1512, 950))},
         {notched}, {2}},
        {"strip of another name", {strip(QRectF(0, 0, 1512, 24), "Dock"), app(QRectF(0, 32, 1512, 950))}, {notched}, {}},
        {"strip too tall", {strip(QRectF(0, 0, 1512, 80)), app(QRectF(0, 32, 1512, 950))}, {notched}, {}},
        {"strip away from the left edge", {strip(QRectF(3, 0, 1509, 24)), app(QRectF(0, 32, 1512, 950))}, {notched}, {}},
        {"more than the notch below the top", {strip(QRectF(0, 0, 1512, 24)), app(QRectF(0, 34, 1512, 948))}, {notched}, {}},
        {"descriptions without bounds or layer, or of another layer", {noBounds, noLayer, otherLayer}, {plain}, {}},
        {"no displays", {app(QRectF(0, 0, 1920, 1080))}, {}, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(fullscreen::detect(c.windows, c.displays, self), c.expected) << c.what;
}

TEST(FullscreenDescribe, OnlyWindowsOnScreenEnterAndDocksStandApart) {
    WindowInfo w;
    w.bounds = QRect(0, 0, 800, 600);
    w.pid = 99;
    w.wmClass = "firefox";
    w.title = "Início";
    w.isViewable = true;

    auto d = fullscreen::describe(w);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->layer, fullscreen::normalWindowLayer);
    EXPECT_EQ(d->bounds, QRectF(0, 0, 800, 600));
    EXPECT_EQ(d->ownerPid, 99);
    EXPECT_EQ(d->ownerName, "firefox");

    WindowInfo dock = w;
    dock.type = WindowInfo::Type::dock;
    EXPECT_EQ(fullscreen::describe(dock)->layer, fullscreen::dockWindowLayer);

    WindowInfo unmapped = w, minimised = w, desktop = w;
    unmapped.isViewable = false;
    minimised.isHidden = true;
    desktop.type = WindowInfo::Type::desktop;
    EXPECT_FALSE(fullscreen::describe(unmapped));
    EXPECT_FALSE(fullscreen::describe(minimised));
    EXPECT_FALSE(fullscreen::describe(desktop));
}

TEST(FullscreenDisplayBounds, UseTheWindowSystemGeometryWithoutNotch) {
    ScreenInfo s;
    s.id = 5;
    s.frame = QRectF(0, 0, 1280, 720);  // points, y up
    s.nativeGeometry = QRect(1920, 0, 2560, 1440);
    const auto bounds = fullscreen::displayBounds({s});
    ASSERT_EQ(bounds.size(), 1u);
    EXPECT_EQ(bounds[0].id, 5u);
    EXPECT_EQ(bounds[0].bounds, QRectF(1920, 0, 2560, 1440));
    EXPECT_EQ(bounds[0].notchHeight, 0);
}
