#include "ui/radial/MeetingIcon.h"

#include <gtest/gtest.h>

using namespace velto;

TEST(MeetingIcon, EachServiceHasItsBadgeDrawnOnce) {
    struct Case {
        WebMeeting::Service service;
        float r, g, b;
    };
    const Case cases[] = {
        {WebMeeting::Service::teams, 0.35f, 0.33f, 0.75f},
        {WebMeeting::Service::zoom, 0.04f, 0.45f, 0.95f},
        {WebMeeting::Service::meet, 0.0f, 0.62f, 0.47f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.service));
        const QImage first = MeetingIcon::image(c.service);
        ASSERT_EQ(first.size(), QSize(64, 64));
        // The badge's colour inside its edge, nothing outside its inset.
        const QColor inside = first.pixelColor(10, 32);
        EXPECT_NEAR(inside.redF(), c.r, 0.01);
        EXPECT_NEAR(inside.greenF(), c.g, 0.01);
        EXPECT_NEAR(inside.blueF(), c.b, 0.01);
        EXPECT_EQ(first.pixelColor(1, 1).alpha(), 0);
        // Asked again: the same picture, not a new drawing.
        EXPECT_EQ(MeetingIcon::image(c.service).cacheKey(), first.cacheKey());
    }
    EXPECT_NE(MeetingIcon::image(WebMeeting::Service::teams).cacheKey(),
              MeetingIcon::image(WebMeeting::Service::zoom).cacheKey());
}
