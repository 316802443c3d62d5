// The music face's time texts and the record's turn.

#include "ui/radial/PlayerFace.h"

#include <gtest/gtest.h>

using namespace velto;

TEST(PlayerFace, TimesReadAsMinutesAndSeconds) {
    const struct {
        double seconds;
        const char* text;
    } cases[] = {{0, "0:00"}, {59.99, "0:59"}, {60, "1:00"}, {125.9, "2:05"}, {3600, "60:00"}, {4500, "75:00"}};
    for (const auto& c : cases) EXPECT_EQ(PlayerFace::format(c.seconds), c.text) << c.seconds;
}

TEST(PlayerFace, TheRecordTurnsOnceEveryFiveSecondsOnlyWhileSpinning) {
    const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    EXPECT_DOUBLE_EQ(PlayerFace::recordAngle(reference.addMSecs(1250), true), 90);
    EXPECT_DOUBLE_EQ(PlayerFace::recordAngle(reference.addSecs(5 * 1000 + 2), true), 144);
    EXPECT_DOUBLE_EQ(PlayerFace::recordAngle(reference.addMSecs(1250), false), 0);
}
