// The radial settings pane's ring edits and its preview's ring and size.

#include "ui/settings/RadialPaneRules.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace velto;
namespace rules = velto::RadialPaneRules;
using K = RadialRingKind;
using Kinds = std::vector<RadialRingKind>;

TEST(RadialPaneRules, RingsAreSwitchedMovedAndStartedOn) {
    struct Case {
        const char* name;
        Kinds before;
        std::function<void(AppSettings&)> edit;
        Kinds after;
        K start = K::apps;  // untouched unless the start ring is chosen
        bool contextual = false;
    };
    const Case cases[] = {
        {"on: appended once", {K::general}, [](AppSettings& s) { rules::setRing(s, K::music, true); }, {K::general, K::music}},
        {"on when present: stays put", {K::music, K::general}, [](AppSettings& s) { rules::setRing(s, K::music, true); },
         {K::music, K::general}},
        {"off: every occurrence", {K::apps, K::general, K::apps}, [](AppSettings& s) { rules::setRing(s, K::apps, false); },
         {K::general}},
        {"every ring off: empty", {K::general}, [](AppSettings& s) { rules::setRing(s, K::general, false); }, {}},
        {"move down", {K::context, K::general, K::apps}, [](AppSettings& s) { rules::moveRing(s, K::context, 1); },
         {K::general, K::context, K::apps}},
        {"move up", {K::context, K::general, K::apps}, [](AppSettings& s) { rules::moveRing(s, K::apps, -1); },
         {K::context, K::apps, K::general}},
        {"past the start: nothing", {K::context, K::general}, [](AppSettings& s) { rules::moveRing(s, K::context, -1); },
         {K::context, K::general}},
        {"past the end: nothing", {K::context, K::general}, [](AppSettings& s) { rules::moveRing(s, K::general, 1); },
         {K::context, K::general}},
        {"an absent ring: nothing", {K::context, K::general}, [](AppSettings& s) { rules::moveRing(s, K::music, 1); },
         {K::context, K::general}},
        {"start on an absent ring: it joins", {K::general}, [](AppSettings& s) { rules::startRing(s, K::favorites); },
         {K::general, K::favorites}, K::favorites, true},
    };
    for (const Case& c : cases) {
        AppSettings s;
        s.radialRings = c.before;
        s.radialStartRing = K::apps;
        s.radialContextual = false;
        c.edit(s);
        EXPECT_EQ(s.radialRings, c.after) << c.name;
        EXPECT_EQ(s.radialStartRing, c.start) << c.name;
        EXPECT_EQ(s.radialContextual, c.contextual) << c.name;
    }
}

TEST(RadialPaneRules, ThePreviewShowsTheChosenRingOrTheFirst) {
    std::vector<RadialRing> rings(3);
    rings[0].kind = K::general;
    rings[1].kind = K::music;
    rings[2].kind = K::music;
    EXPECT_EQ(rules::previewIndex(rings, K::music), 1);
    EXPECT_EQ(rules::previewIndex(rings, K::context), 0);
    EXPECT_EQ(rules::previewIndex({}, K::context), 0);
    EXPECT_DOUBLE_EQ(rules::previewScale(RadialSize::small), 0.86 * 0.92);
    EXPECT_DOUBLE_EQ(rules::previewScale(RadialSize::large), 1.14 * 0.92);
}

TEST(RadialPaneRules, TheHoldDelayShownIsTheOneTheKeyMonitorUses) {
    struct Case {
        double stored;
        const char* shown;
    };
    const Case cases[] = {
        {0.18, "180 ms"}, {0.1, "100 ms"},  {0.5, "500 ms"}, {0.999, "500 ms"},
        {-3, "100 ms"},   {std::nan(""), "180 ms"}, {1e300, "500 ms"}, {0.2459, "245 ms"},
    };
    for (const Case& c : cases) EXPECT_EQ(rules::holdDelayText(c.stored), QString::fromUtf8(c.shown)) << c.stored;
}
