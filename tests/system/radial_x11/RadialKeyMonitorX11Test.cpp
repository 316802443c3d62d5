#include "platform/linux/LinuxClock.h"
#include "platform/linux/X11KeyTap.h"
#include "support/X11Client.h"
#include "system/radial/RadialKeyMonitor.h"

#include <gtest/gtest.h>

using namespace velto;

namespace {

struct Watch {
    Watch() {
        monitor.onOpen = [this] { ++opens; };
        monitor.onRelease = [this] { ++releases; };
        monitor.onCancel = [this] { ++cancels; };
        monitor.onScroll = [this](const RadialKeyMonitor::ScrollInput& s) { scrolls.push_back(s.dy); };
    }
    // Plays xdotool's words, then lets the hold delay pass.
    void play(const QStringList& words) {
        ASSERT_EQ(test::run("xdotool", words), 0);
        QTest::qWait(400);
    }

    X11KeyTap tap;
    RadialKeyMonitor monitor{tap, LinuxClock::shared()};
    int opens = 0;
    int releases = 0;
    int cancels = 0;
    std::vector<double> scrolls;
};

}  // namespace

TEST(RadialKeyMonitorX11, RightCtrlHeldAloneOpensOnceAndNothingElseDoes) {
    Watch w;
    ASSERT_TRUE(w.monitor.start());
    EXPECT_EQ(w.monitor.holdDelay(), RadialKeyMonitor::defaultHoldDelay);

    w.play({"keydown", "Control_R", "sleep", "0.3", "keyup", "Control_R"});
    EXPECT_EQ(w.opens, 1);

    struct Case {
        const char* name;
        QStringList words;
    };
    const Case none[] = {
        {"too short", {"keydown", "Control_R", "sleep", "0.08", "keyup", "Control_R"}},
        {"Shift first", {"keydown", "Shift_L", "keydown", "Control_R", "sleep", "0.3", "keyup", "Control_R", "keyup",
                         "Shift_L"}},
        {"a letter during the hold", {"keydown", "Control_R", "sleep", "0.05", "key", "c", "sleep", "0.3", "keyup",
                                      "Control_R"}},
        {"left Ctrl", {"keydown", "Control_L", "sleep", "0.3", "keyup", "Control_L"}},
    };
    for (const Case& c : none) {
        SCOPED_TRACE(c.name);
        w.play(c.words);
        EXPECT_EQ(w.opens, 1);
    }
}

TEST(RadialKeyMonitorX11, WhileOpenTheReleaseTheWheelAndEscapeAreSeen) {
    Watch w;
    w.monitor.onOpen = [&w] {
        ++w.opens;
        w.monitor.setOpen(true);
    };
    ASSERT_TRUE(w.monitor.start());
    // The twin key is held across the trigger's release: the release is still seen.
    w.play({"keydown", "Control_R", "sleep", "0.3", "click", "4", "click", "5", "keydown", "Control_L", "keyup",
            "Control_R", "keyup", "Control_L"});
    EXPECT_EQ(w.opens, 1);
    EXPECT_EQ(w.releases, 1);
    EXPECT_EQ(w.scrolls, (std::vector<double>{1, -1}));

    // Open in click mode: Escape cancels.
    w.play({"key", "Escape"});
    EXPECT_EQ(w.cancels, 1);
    w.monitor.setOpen(false);
    QTest::qWait(100);
    EXPECT_FALSE(w.tap.isFiltering());
}
