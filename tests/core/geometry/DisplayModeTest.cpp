#include "core/geometry/DisplayMode.h"

#include <gtest/gtest.h>

using namespace velto;

TEST(DisplayMode, StoredFormRoundTripsAndNeedsExactlyOneCaseKey) {
    for (const auto& mode : {DisplayMode::automatic(), DisplayMode::primary(), DisplayMode::all(),
                             DisplayMode::specific(4242, QStringLiteral("DELL U2720Q"))})
        EXPECT_EQ(json::decode<DisplayMode>(json::encode(mode)), mode);
    EXPECT_EQ(json::dumpCompact(json::encode(DisplayMode::specific(7, "A/B"))),
              R"({"specific":{"displayID":7,"name":"A\/B"}})");

    EXPECT_EQ(json::decode<DisplayMode>(json::parse(R"({"automatic":{},"other":1})")), DisplayMode::automatic());
    const char* bad[] = {"{}", R"({"automatic":{},"primary":{}})", R"({"all":1})", R"({"specific":{"displayID":1}})",
                         R"({"specific":{"displayID":-1,"name":"x"}})", R"({"specific":{"displayID":4294967296,"name":"x"}})"};
    for (const char* text : bad) EXPECT_THROW(json::decode<DisplayMode>(json::parse(text)), json::CodingError) << text;
    try {
        json::decode<DisplayMode>(json::parse(R"({"automatic":{},"primary":{}})"));
    } catch (const json::CodingError& e) {
        EXPECT_STREQ(e.what(), "Invalid number of keys found, expected one.");
    }
}
