#include "ui/notch/PanelMetrics.h"

#include <gtest/gtest.h>

#include <limits>

using namespace velto;

TEST(PanelMetrics, RowWidth) {
    EXPECT_EQ(PanelMetrics::row(0, 150, 8), 0);
    EXPECT_EQ(PanelMetrics::row(-2, 150, 8), 0);
    EXPECT_EQ(PanelMetrics::row(1, 150, 8), 150);
    EXPECT_EQ(PanelMetrics::row(3, 150, 8), 466);
}

TEST(PanelMetrics, FillWidth) {
    struct Case {
        const char* what;
        int count;
        double available, minimum, maximum, spacing, expected;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {"no items: the minimum as it is", 0, 500, 100.5, 200, 10, 100.5},
        {"nothing available", 3, 0, 100.5, 200, 10, 100.5},
        {"negative room", 3, -5, 100, 200, 10, 100},
        {"room not a number", 3, nan, 100, 200, 10, 100},
        {"fits between the bounds", 3, 500, 100, 200, 10, 160},
        {"floored", 3, 501, 100, 200, 10, 160},
        {"raised to the minimum", 3, 100, 50, 200, 10, 50},
        {"lowered to the maximum", 2, 1000, 50, 200, 10, 200},
        {"maximum below minimum wins, floored", 3, 100, 50, 40.7, 10, 40},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PanelMetrics::fill(c.count, c.available, c.minimum, c.maximum, c.spacing), c.expected) << c.what;
    EXPECT_EQ(PanelMetrics::sideMargin, 10);
    EXPECT_EQ(PanelMetrics::spacing, 10);
}
