#include "core/support/Clock.h"
#include "platform/memory/MemoryScreenList.h"
#include "platform/memory/MemoryWindowList.h"
#include "support/TestEnvironment.h"
#include "system/display/FullscreenDetector.h"

#include <gtest/gtest.h>

#include <functional>

using namespace velto;

namespace {

constexpr qint64 ownPid = 100;

ScreenInfo screen(quint32 id, QRect native) {
    ScreenInfo s;
    s.id = id;
    s.nativeGeometry = native;
    return s;
}

WindowInfo fullOn(QRect display, qint64 pid = 200) {
    WindowInfo w;
    w.id = quint32(display.x() + 1);
    w.bounds = display;
    w.pid = pid;
    w.isViewable = true;
    return w;
}

const QRect left(0, 0, 1920, 1080);
const QRect right(1920, 0, 1920, 1080);

struct FullscreenDetectorTest : ::testing::Test {
    ManualClock clock;
    MemoryScreenList screens;
    MemoryWindowList windows;
    std::vector<std::set<quint32>> reports;
    std::unique_ptr<FullscreenDetector> detector;

    FullscreenDetectorTest() {
        screens.setScreens({screen(1, left), screen(2, right)});
        detector = std::make_unique<FullscreenDetector>(windows, screens, clock, ownPid);
        detector->onChange = [this](const std::set<quint32>& s) { reports.push_back(s); };
    }
    // Makes display 1 full-screen and lets the report through.
    void reachFullscreen() {
        windows.setWindows({fullOn(left)});
        detector->start();
        clock.advance(0.35);
        ASSERT_EQ(reports, (std::vector<std::set<quint32>>{{1}}));
    }
};

}  // namespace

TEST_F(FullscreenDetectorTest, AFullScreenApplicationAlreadyInFrontIsReportedByTheConfirmation) {
    test::LogCapture log;
    windows.setWindows({fullOn(left), fullOn(left, ownPid)});
    detector->start();
    EXPECT_TRUE(reports.empty());
    EXPECT_TRUE(detector->fullscreenDisplays().empty());
    clock.advance(0.349);
    EXPECT_TRUE(reports.empty());
    clock.advance(0.001);
    EXPECT_EQ(reports, (std::vector<std::set<quint32>>{{1}}));
    EXPECT_EQ(detector->fullscreenDisplays(), std::set<quint32>{1});
    EXPECT_EQ(log.count("Telas em tela cheia: 1"), 1);
}

TEST_F(FullscreenDetectorTest, ChangesTwoTenthsApartLeaveFiveEvaluationsTimedFromTheSecond) {
    detector->start();
    windows.switchDesktop();
    clock.advance(0.2);
    windows.activate(7);
    EXPECT_EQ(clock.pendingCount(), 5);
    const int reads = windows.reads();
    clock.advance(0.049);
    EXPECT_EQ(windows.reads(), reads);
    clock.advance(0.001);
    EXPECT_EQ(windows.reads(), reads + 1);
    clock.advance(2.45);
    EXPECT_EQ(windows.reads(), reads + 5);
    EXPECT_EQ(clock.pendingCount(), 0);  // nothing full-screen: no recheck
}

TEST_F(FullscreenDetectorTest, WhileFullScreenTheListIsReadEveryOneAndAHalfSecondsAndLeavingStopsThat) {
    reachFullscreen();
    const int reads = windows.reads();
    clock.advance(1.5);
    EXPECT_EQ(windows.reads(), reads + 1);
    clock.advance(1.5);
    EXPECT_EQ(windows.reads(), reads + 2);

    test::LogCapture log;
    windows.setWindows({});
    clock.advance(1.5);  // a removal goes out at once, without confirmation
    EXPECT_EQ(reports.back(), std::set<quint32>{});
    EXPECT_EQ(log.count("Telas em tela cheia: 0"), 1);
    EXPECT_EQ(clock.pendingCount(), 0);
    clock.advance(10);
    EXPECT_EQ(windows.reads(), reads + 3);
}

TEST_F(FullscreenDetectorTest, AnotherSetWithAdditionsBecomesTheNewCandidate) {
    detector->start();
    windows.activate(1);
    windows.setWindows({fullOn(left)});
    clock.advance(0.05);  // candidate {1}
    windows.setWindows({fullOn(left), fullOn(right)});
    clock.advance(0.30);  // t = 0.35: {1, 2} differs: a new candidate
    EXPECT_TRUE(reports.empty());
    clock.advance(0.05);  // t = 0.40: the first confirmation reads {1, 2} again
    EXPECT_EQ(reports, (std::vector<std::set<quint32>>{{1, 2}}));
}

TEST_F(FullscreenDetectorTest, ARemovalAndAnAdditionTogetherLetTheRemovalThroughFirst) {
    reachFullscreen();
    windows.setWindows({fullOn(right)});
    windows.activate(2);
    clock.advance(0.05);
    EXPECT_EQ(reports.back(), std::set<quint32>{});
    clock.advance(0.35);
    EXPECT_EQ(reports.back(), std::set<quint32>{2});
}

TEST_F(FullscreenDetectorTest, ADetectorThatIsGoneLeavesNoTimerBehind) {
    reachFullscreen();
    windows.activate(3);
    detector.reset();
    EXPECT_EQ(clock.pendingCount(), 0);
    windows.activate(4);
    clock.advance(5);
    EXPECT_EQ(reports.size(), 1u);
}

TEST_F(FullscreenDetectorTest, TheFrontWindowGoingFullScreenInPlaceIsNoticed) {
    detector->start();
    clock.advance(10);
    // No desktop switch and no activation: only the window's state changes.
    windows.setWindows({fullOn(right)});
    clock.advance(10);
    EXPECT_TRUE(reports.empty());
    windows.changeWindowState(fullOn(right).id);
    clock.advance(0.4);
    EXPECT_EQ(reports, (std::vector<std::set<quint32>>{{2}}));
}

// The panel's own opening and closing rewrite its window's state and may give it the focus and
// hand it back: none of that can change what another application shows.
TEST_F(FullscreenDetectorTest, OurOwnWindowsTakingTheFocusOrChangingStateAreNotReadFor) {
    WindowInfo panel = fullOn(left, ownPid);
    panel.id = 50;
    WindowInfo editor = fullOn(QRect(100, 100, 400, 300)), browser = fullOn(QRect(200, 100, 400, 300));
    windows.setWindows({panel, editor, browser});
    windows.activate(editor.id);
    detector->start();
    clock.advance(5);
    struct Step {
        const char* what;
        std::function<void()> act;
        bool read;
    };
    const std::vector<Step> steps = {
        {"our panel takes the focus", [&] { windows.activate(panel.id); }, false},
        {"the focus is handed back to the editor", [&] { windows.activate(editor.id); }, false},
        {"our panel's state is written", [&] { windows.changeWindowState(panel.id); }, false},
        {"our panel takes the focus again", [&] { windows.activate(panel.id); }, false},
        {"the focus goes on to the browser", [&] { windows.activate(browser.id); }, true},
        {"the browser's state changes", [&] { windows.changeWindowState(browser.id); }, true},
        {"a window not listed yet is activated", [&] { windows.activate(77); }, true},
        {"the editor is activated again", [&] { windows.activate(editor.id); }, true},
    };
    for (const Step& step : steps) {
        const int reads = windows.reads();
        step.act();
        clock.advance(3);
        EXPECT_EQ(windows.reads() > reads, step.read) << step.what;
    }
    EXPECT_TRUE(reports.empty());

    // While our panel has the focus, another application going full screen is still seen.
    windows.activate(panel.id);
    editor.bounds = left;
    windows.setWindows({panel, editor, browser});
    windows.changeWindowState(editor.id);
    clock.advance(0.4);
    EXPECT_EQ(reports, (std::vector<std::set<quint32>>{{1}}));
}
