#include "platform/WindowActivation.h"

#include <gtest/gtest.h>

using namespace velto;

TEST(WindowActivation, TheLaunchTimeAndTheMessageThatEndsTheLaunch) {
    EXPECT_EQ(windowactivation::startupTime(QStringLiteral("xdg-launch-1234-host_TIME98765")), 98765u);
    EXPECT_EQ(windowactivation::startupTime(QStringLiteral("no-time-here")), 0u);
    EXPECT_EQ(windowactivation::startupTime(QStringLiteral("x_TIME99999999999")), 0u);  // past 32 bits
    EXPECT_EQ(windowactivation::startupTime(QString()), 0u);
    EXPECT_EQ(windowactivation::removeMessage(QStringLiteral("id-1_TIME5")), QByteArray("remove: ID=id-1_TIME5"));
    EXPECT_EQ(windowactivation::removeMessage(QStringLiteral("a b\"c\\d")), QByteArray("remove: ID=a\\ b\\\"c\\\\d"));
}
