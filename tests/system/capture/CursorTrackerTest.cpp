#include "system/capture/CursorTracker.h"

#include "platform/memory/MemoryKeyMonitor.h"
#include "platform/memory/MemoryPointerMonitor.h"
#include "support/HeldFocus.h"

#include <QWindow>

#include <X11/keysym.h>

#include <gtest/gtest.h>

using namespace velto;

namespace {

// An area of 200 × 100 points whose bottom-left corner is at (100, 50), y up: its top edge is
// at y = 150.
const QRectF kArea(100, 50, 200, 100);

struct Tracker {
    MemoryPointerMonitor pointer;
    MemoryKeyMonitor keys;
    std::optional<double> now = 0.0;  // the recording's clock; none while paused
    test::HeldFocus ownFocus;
    std::unique_ptr<CursorTracker> tracker;

    explicit Tracker(bool recordKeys = true) {
        pointer.moveTo(QPointF(200, 100));  // the middle of the area
        tracker = std::make_unique<CursorTracker>(kArea, recordKeys, [this] { return now; },
                                                  pointer, keys, ownFocus);
    }
    void at(double t) { now = t; }
    // Points given from the area's top-left corner, y down, as the track stores them.
    void moveTo(double x, double y) { pointer.moveTo(QPointF(kArea.left() + x * 200, kArea.bottom() - y * 100)); }
    void chord(std::initializer_list<quint32> held, quint32 key) {
        for (quint32 m : held) keys.press(m);
        keys.press(key);
        keys.release(key);
        for (quint32 m : held) keys.release(m);
    }
};

}  // namespace

TEST(CursorTracker, SamplesAStillPointerEveryHalfSecondAndEveryMoveAtOnce) {
    Tracker t;
    t.tracker->start();
    ASSERT_EQ(t.tracker->track().samples.size(), 1u);  // the first sample at the start
    EXPECT_EQ(t.tracker->track().samples[0], (CursorSample{0, 0.5, 0.5}));
    struct Step {
        double t;
        double x, y;
        bool kept;
    };
    const std::vector<Step> steps{
        {0.1, 0.5, 0.5, false},       // still, too soon
        {0.49, 0.5, 0.5, false},      // still, not yet half a second
        {0.5, 0.5, 0.5, true},        // still, half a second on
        {0.6, 0.5004, 0.5, false},    // a move under 0.0005
        {0.7, 0.5, 0.5006, true},     // a move past 0.0005 counts at once
        {0.8, 1.5, -0.25, true},      // outside the area: kept, not clamped
    };
    size_t count = 1;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.t);
        t.at(s.t);
        t.moveTo(s.x, s.y);
        t.tracker->sample();
        if (s.kept) ++count;
        ASSERT_EQ(t.tracker->track().samples.size(), count);
        if (s.kept) {
            const CursorSample& last = t.tracker->track().samples.back();
            EXPECT_DOUBLE_EQ(last.t, s.t);
            EXPECT_NEAR(last.x, s.x, 1e-9);
            EXPECT_NEAR(last.y, s.y, 1e-9);
        }
    }
    // Paused: nothing at all, moves and clicks included.
    t.now.reset();
    t.moveTo(0.1, 0.1);
    t.tracker->sample();
    t.pointer.press(Qt::LeftButton);
    t.chord({XK_Super_L}, XK_c);
    EXPECT_EQ(t.tracker->track().samples.size(), count);
    EXPECT_TRUE(t.tracker->track().clicks.empty());
    EXPECT_TRUE(t.tracker->track().keys.empty());
}

TEST(CursorTracker, KeepsLeftAndRightClicksWithinTwoPercentOfTheArea) {
    Tracker t;
    t.tracker->start();
    struct Click {
        double x, y;
        Qt::MouseButton button;
        bool kept;
    };
    const std::vector<Click> clicks{
        {0.25, 0.75, Qt::LeftButton, true},
        {0.9, 0.1, Qt::RightButton, true},
        {-0.01, 0.5, Qt::LeftButton, true},   // 1 % out
        {0.5, 1.01, Qt::LeftButton, true},
        {-0.03, 0.5, Qt::LeftButton, false},  // 3 % out
        {0.5, 1.03, Qt::RightButton, false},
        {0.5, 0.5, Qt::MiddleButton, false},  // other buttons never
    };
    std::vector<ClickEvent> expected;
    double time = 1;
    for (const Click& c : clicks) {
        t.at(time);
        t.moveTo(c.x, c.y);
        t.pointer.press(c.button);
        t.pointer.release(c.button);
        if (c.kept) expected.push_back({time, c.x, c.y, c.button == Qt::RightButton});
        time += 1;
    }
    ASSERT_EQ(t.tracker->track().clicks.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_DOUBLE_EQ(t.tracker->track().clicks[i].t, expected[i].t);
        EXPECT_NEAR(t.tracker->track().clicks[i].x, expected[i].x, 1e-9);
        EXPECT_NEAR(t.tracker->track().clicks[i].y, expected[i].y, 1e-9);
        EXPECT_EQ(t.tracker->track().clicks[i].isRight, expected[i].isRight);
    }
    // A click on one of our own windows is left out.
    QWindow own;
    t.moveTo(0.5, 0.5);
    t.pointer.press(Qt::LeftButton, &own);
    EXPECT_EQ(t.tracker->track().clicks.size(), expected.size());
}

TEST(CursorTracker, RecordsShortcutsButNeverTyping) {
    Tracker t;
    t.tracker->start();
    struct Chord {
        std::vector<quint32> held;
        quint32 key;
        const char* label;  // none: not recorded
    };
    const std::vector<Chord> chords{
        {{XK_Super_L}, XK_c, "⌘C"},
        {{XK_Control_L, XK_Alt_L}, XK_Left, "⌃⌥←"},
        {{XK_Shift_L, XK_Super_R}, XK_a, "⇧⌘A"},
        {{XK_Control_R}, XK_space, "⌃Espaço"},
        {{XK_Super_L}, XK_Escape, "⌘Esc"},
        {{XK_Alt_L, XK_Shift_L, XK_Super_L}, XK_Tab, "⌥⇧⌘⇥"},
        {{XK_Shift_L}, XK_a, nullptr},               // typing a capital
        {{XK_ISO_Level3_Shift}, XK_q, nullptr},      // AltGr+Q types a character
        {{}, XK_Return, nullptr},
    };
    std::vector<QString> expected;
    double time = 2;
    for (const Chord& c : chords) {
        t.at(time);
        for (quint32 m : c.held) t.keys.press(m);
        t.keys.press(c.key);
        t.keys.release(c.key);
        for (quint32 m : c.held) t.keys.release(m);
        if (c.label) expected.push_back(QString::fromUtf8(c.label));
        time += 1;
    }
    std::vector<QString> got;
    for (const TrackKeyEvent& k : t.tracker->track().keys) got.push_back(k.label);
    EXPECT_EQ(got, expected);
    EXPECT_DOUBLE_EQ(t.tracker->track().keys.front().t, 2);
    // Keys typed into our own windows stay out.
    t.ownFocus.ours = true;
    t.chord({XK_Super_L}, XK_v);
    EXPECT_EQ(t.tracker->track().keys.size(), expected.size());
}

TEST(CursorTracker, WithoutKeysAskedAndAfterTheStopNothingIsListenedTo) {
    Tracker t(false);
    t.tracker->start();
    EXPECT_TRUE(t.pointer.isRunning());
    EXPECT_FALSE(t.keys.isRunning());
    t.chord({XK_Super_L}, XK_c);
    EXPECT_TRUE(t.tracker->track().keys.empty());
    t.at(3);
    t.moveTo(0.1, 0.2);
    const CursorTrack track = t.tracker->stop();
    EXPECT_FALSE(t.pointer.isRunning());  // it started the monitor, so it stops it
    t.tracker->sample();
    t.pointer.press(Qt::LeftButton);
    EXPECT_EQ(t.tracker->track(), track);
    EXPECT_EQ(t.tracker->stop(), track);
}

// The monitors are shared: another part that started them before the recording and stops them
// during it (the menu watcher after a click) must not end the recording's clicks and keys, and
// the recording's stop must not end that part's listening.
TEST(CursorTracker, AnotherUsersStopOfTheSharedMonitorsLeavesTheRecordingListening) {
    Tracker t;
    int other = 0;
    for (const bool otherStopsFirst : {true, false}) {
        SCOPED_TRACE(otherStopsFirst ? "the other part stops first" : "the recording stops first");
        ASSERT_TRUE(t.pointer.startFor(&other));
        ASSERT_TRUE(t.keys.startFor(&other));
        t.tracker = std::make_unique<CursorTracker>(kArea, true, [&t] { return t.now; },
                                                    t.pointer, t.keys, t.ownFocus);
        t.tracker->start();
        t.at(1);
        t.moveTo(0.25, 0.5);
        t.pointer.press(Qt::LeftButton);
        t.pointer.release(Qt::LeftButton);
        if (otherStopsFirst) {
            t.pointer.stopFor(&other);
            t.keys.stopFor(&other);
        }
        t.at(4.5);
        t.moveTo(0.75, 0.25);
        t.pointer.press(Qt::LeftButton);
        t.pointer.release(Qt::LeftButton);
        t.at(5);
        t.chord({XK_Control_L, XK_Alt_L}, XK_Left);
        const CursorTrack track = t.tracker->stop();
        ASSERT_EQ(track.clicks.size(), 2u);
        EXPECT_DOUBLE_EQ(track.clicks[1].t, 4.5);
        EXPECT_NEAR(track.clicks[1].x, 0.75, 1e-9);
        EXPECT_NEAR(track.clicks[1].y, 0.25, 1e-9);
        ASSERT_EQ(track.keys.size(), 1u);
        EXPECT_EQ(track.keys[0].label, QStringLiteral("⌃⌥←"));
        EXPECT_EQ(t.pointer.isRunning(), !otherStopsFirst);
        EXPECT_EQ(t.keys.isRunning(), !otherStopsFirst);
        t.pointer.stopFor(&other);
        t.keys.stopFor(&other);
        EXPECT_FALSE(t.pointer.isRunning());
        EXPECT_FALSE(t.keys.isRunning());
    }
}
