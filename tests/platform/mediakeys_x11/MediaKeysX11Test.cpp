#include "platform/linux/X11MediaKeyTap.h"
#include "support/X11Client.h"

#include <QSignalSpy>

#include <xcb/xcb.h>

#include <gtest/gtest.h>

using namespace velto;

namespace {
constexpr xcb_keysym_t muteKey = 0x1008FF12;

struct Taken {
    MediaKey key;
    bool down;
    bool fine;
};

std::vector<Taken> taken(const QSignalSpy& spy) {
    std::vector<Taken> out;
    for (const auto& call : spy)
        out.push_back({call.at(0).value<MediaKey>(), call.at(1).toBool(), call.at(2).toBool()});
    return out;
}
}  // namespace

TEST(MediaKeysX11, TakesTheThreeKeysWithAnyModifiers) {
    X11MediaKeyTap tap;
    ASSERT_TRUE(tap.isAvailable());
    ASSERT_TRUE(tap.start());
    EXPECT_TRUE(tap.start());
    QSignalSpy events(&tap, &MediaKeyTap::keyEvent);
    ASSERT_EQ(test::run("xdotool", {"key", "XF86AudioRaiseVolume"}), 0);
    ASSERT_EQ(test::run("xdotool", {"key", "shift+alt+XF86AudioLowerVolume"}), 0);
    ASSERT_EQ(test::run("xdotool", {"key", "alt+XF86AudioMute"}), 0);
    ASSERT_TRUE(test::waitFor([&] { return events.count() >= 6; }));
    const auto seen = taken(events);
    ASSERT_EQ(seen.size(), 6u);
    EXPECT_TRUE(seen[0].key == MediaKey::volumeUp && seen[0].down && !seen[0].fine);
    EXPECT_TRUE(seen[1].key == MediaKey::volumeUp && !seen[1].down);
    EXPECT_TRUE(seen[2].key == MediaKey::volumeDown && seen[2].down && seen[2].fine);
    EXPECT_TRUE(seen[4].key == MediaKey::mute && seen[4].down && !seen[4].fine);  // Alt alone is not fine

    // Holding a key: every auto-repeated press arrives.
    events.clear();
    ASSERT_EQ(test::run("xdotool", {"keydown", "XF86AudioRaiseVolume", "sleep", "1", "keyup", "XF86AudioRaiseVolume"}), 0);
    ASSERT_TRUE(test::waitFor([&] {
        const auto s = taken(events);
        return !s.empty() && !s.back().down;
    }));
    int presses = 0;
    for (const Taken& t : taken(events)) presses += t.down ? 1 : 0;
    EXPECT_GE(presses, 3);

    tap.stop();
    EXPECT_FALSE(tap.isActive());
    events.clear();
    ASSERT_EQ(test::run("xdotool", {"key", "XF86AudioRaiseVolume"}), 0);
    QTest::qWait(300);
    EXPECT_EQ(events.count(), 0);
}

TEST(MediaKeysX11, AKeyHeldByAnotherClientLeavesAllThreeAlone) {
    test::XClient desktop;
    ASSERT_TRUE(desktop.grabKey(muteKey, 0));

    X11MediaKeyTap tap;
    EXPECT_FALSE(tap.start());
    EXPECT_FALSE(tap.isActive());
    // Our other grabs were given back: the key goes nowhere near us.
    QSignalSpy events(&tap, &MediaKeyTap::keyEvent);
    ASSERT_EQ(test::run("xdotool", {"key", "XF86AudioRaiseVolume"}), 0);
    QTest::qWait(300);
    EXPECT_EQ(events.count(), 0);

    // The watcher sees the desktop's key all the same.
    QSignalSpy observed(&tap, &MediaKeyTap::keyObserved);
    ASSERT_TRUE(tap.observe());
    ASSERT_EQ(test::run("xdotool", {"key", "XF86AudioMute"}), 0);
    ASSERT_TRUE(test::waitFor([&] { return observed.count() >= 2; }));  // press and release
    EXPECT_EQ(observed.at(0).at(0).value<MediaKey>(), MediaKey::mute);
    // Other keys are not volume keys.
    observed.clear();
    ASSERT_EQ(test::run("xdotool", {"key", "a", "XF86AudioPlay"}), 0);
    QTest::qWait(300);
    EXPECT_EQ(observed.count(), 0);
}
