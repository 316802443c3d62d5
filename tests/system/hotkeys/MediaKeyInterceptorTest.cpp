#include "core/support/Clock.h"
#include "platform/memory/MemoryMediaKeyTap.h"
#include "support/TestEnvironment.h"
#include "system/hotkeys/MediaKeyInterceptor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace velto;

TEST(MediaKeyInterceptor, HandsEachTakenPressToTheHandlerWithTheFineFlag) {
    ManualClock clock;
    MemoryMediaKeyTap tap;
    MediaKeyInterceptor keys(tap, clock);
    std::vector<std::pair<MediaKey, bool>> seen;
    QObject::connect(&keys, &MediaKeyInterceptor::pressed, [&](MediaKey key, bool fine) { seen.emplace_back(key, fine); });
    EXPECT_TRUE(std::isinf(keys.lastKeyPress()));

    test::LogCapture log;
    ASSERT_TRUE(keys.start());
    EXPECT_TRUE(keys.start());  // already taken: one grab
    EXPECT_EQ(tap.starts, 1);
    EXPECT_EQ(log.count(QStringLiteral("Teclas de volume interceptadas")), 1);

    clock.advance(3);
    tap.press(MediaKey::volumeUp);
    tap.press(MediaKey::volumeDown, true);
    tap.press(MediaKey::mute);
    ASSERT_EQ(seen.size(), 3u);  // key-ups never reach the handler
    EXPECT_EQ(seen[0], std::make_pair(MediaKey::volumeUp, false));
    EXPECT_EQ(seen[1], std::make_pair(MediaKey::volumeDown, true));
    EXPECT_EQ(seen[2], std::make_pair(MediaKey::mute, false));
    EXPECT_DOUBLE_EQ(keys.lastKeyPress(), 3);

    keys.stop();
    EXPECT_FALSE(keys.isActive());
    tap.press(MediaKey::volumeUp);
    EXPECT_EQ(seen.size(), 3u);
}

TEST(MediaKeyInterceptor, KeysHeldByTheDesktopAreNotTakenButStillNoted) {
    ManualClock clock;
    MemoryMediaKeyTap tap;
    tap.heldElsewhere = true;
    MediaKeyInterceptor keys(tap, clock);
    int handled = 0;
    QObject::connect(&keys, &MediaKeyInterceptor::pressed, [&](MediaKey, bool) { ++handled; });
    test::LogCapture log;
    EXPECT_FALSE(keys.start());
    EXPECT_FALSE(keys.isActive());
    EXPECT_FALSE(log.contains(QStringLiteral("Teclas de volume interceptadas")));

    clock.advance(5);
    tap.press(MediaKey::volumeUp);
    EXPECT_TRUE(std::isinf(keys.lastKeyPress()));  // nobody watches yet
    keys.observeKeyPresses();
    tap.press(MediaKey::volumeUp);
    EXPECT_DOUBLE_EQ(keys.lastKeyPress(), 5);
    EXPECT_EQ(handled, 0);
}

TEST(MediaKeyInterceptor, PermissionIsAWindowSystem) {
    ManualClock clock;
    MemoryMediaKeyTap tap;
    MediaKeyInterceptor keys(tap, clock);
    EXPECT_TRUE(keys.hasPermission());
    tap.available = false;
    EXPECT_FALSE(keys.hasPermission());
    EXPECT_FALSE(keys.start());
}
