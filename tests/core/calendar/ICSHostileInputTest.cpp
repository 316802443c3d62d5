#include "core/calendar/ICSParser.h"

#include "CalendarTestSupport.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace velto;
using namespace velto::test;
namespace ics = velto::ICSParser;

// Inputs a hostile feed server could send: each is read in time proportional to its size, and
// still as the rules say.
TEST(ICSHostileInput, LongListsInOneLine) {
    SystemZone system("UTC");
    QString params;
    for (int i = 0; i < 200000; ++i) params += QStringLiteral(";P%1=a;Q=%1").arg(i % 1000);
    const auto p = ics::property("X" + params + ":v");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->params.size(), 1001);
    EXPECT_EQ(*p->param(u"Q"), "999");
    EXPECT_EQ(*p->param(u"P999"), "a");

    QString days;
    for (int i = 0; i < 200000; ++i) days += QStringLiteral("%1MO,").arg(i % 5 + 1);
    const auto mondays = ics::expand(QStringLiteral("FREQ=MONTHLY;COUNT=3;BYDAY=") + days, utc(2024, 1, 1, 9), QTimeZone::utc(),
                                     utc(2024, 1, 1), utc(2025, 1, 1));
    ASSERT_EQ(mondays.size(), 3);
    EXPECT_EQ(str(mondays[2]), "2024-01-15T09:00:00Z");

    QString cities = "(UTC+05:30) ";
    for (int i = 0; i < 200000; ++i) cities += QStringLiteral("Nowhere %1, ").arg(i);
    const auto zone = ics::timeZone(cities + "Kolkata");
    ASSERT_TRUE(zone);
    EXPECT_EQ(zone->id(), "Asia/Kolkata");
}
