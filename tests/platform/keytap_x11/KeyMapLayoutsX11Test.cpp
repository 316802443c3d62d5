#include "platform/linux/X11KeyMap.h"
#include "support/X11Client.h"

#include <gtest/gtest.h>

using namespace velto;

// The session's layouts are the keyboard's XKB groups; selecting one locks its group.
TEST(KeyMapLayoutsX11, TwoLayoutsAndTheSecondLocked) {
    ASSERT_EQ(test::run("setxkbmap", {"-layout", "us,br"}), 0);
    X11KeyMap keys;
    ASSERT_TRUE(test::waitFor([&] { return keys.layouts().size() == 2; }));
    const std::vector<QString> names = keys.layouts();
    EXPECT_EQ(names[0], "English (US)");
    EXPECT_EQ(names[1], "Portuguese (Brazil)");
    EXPECT_EQ(keys.currentLayout(), 0);

    EXPECT_TRUE(keys.selectLayout(1));
    EXPECT_TRUE(test::waitFor([&] { return keys.currentLayout() == 1; }));
    EXPECT_FALSE(keys.selectLayout(2));
    EXPECT_FALSE(keys.selectLayout(-1));

    EXPECT_TRUE(keys.selectLayout(0));
    EXPECT_TRUE(test::waitFor([&] { return keys.currentLayout() == 0; }));
    ASSERT_EQ(test::run("setxkbmap", {"-layout", "us"}), 0);
    EXPECT_TRUE(test::waitFor([&] { return keys.layouts().size() == 1; }));
}
