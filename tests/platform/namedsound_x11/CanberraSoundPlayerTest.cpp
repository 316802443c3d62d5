// Named sounds through libcanberra to the session's own PulseAudio (its null sink), from the
// freedesktop sound theme.

#include "platform/linux/CanberraSoundPlayer.h"

#include <QTest>

#include <gtest/gtest.h>

#include <optional>

using namespace velto;

TEST(CanberraSoundPlayer, GlassPlaysTheThemesCompleteEventToTheEnd) {
    EXPECT_EQ(CanberraSoundPlayer::eventID("Glass"), "complete");
    EXPECT_EQ(CanberraSoundPlayer::eventID("bell"), "bell");

    CanberraSoundPlayer player;
    std::optional<bool> glass;
    std::optional<bool> missing;
    player.play(QStringLiteral("Glass"), [&](bool played) { glass = played; });
    player.play(QStringLiteral("no-such-sound-anywhere"), [&](bool played) { missing = played; });
    // Answers come later, on the main thread.
    EXPECT_FALSE(glass);
    ASSERT_TRUE(QTest::qWaitFor([&] { return glass && missing; }, 10000));
    EXPECT_TRUE(*glass);
    EXPECT_FALSE(*missing);
}

TEST(CanberraSoundPlayer, APlayerGoneBeforeTheEndAnswersNobody) {
    bool answered = false;
    {
        CanberraSoundPlayer player;
        player.play(QStringLiteral("Glass"), [&](bool) { answered = true; });
    }
    QTest::qWait(300);
    EXPECT_FALSE(answered);
}
