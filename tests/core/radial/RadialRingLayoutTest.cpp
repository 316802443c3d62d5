#include "core/radial/RadialRingLayout.h"

#include <gtest/gtest.h>

using namespace velto;

namespace {
constexpr auto context = RadialRingKind::context;
constexpr auto general = RadialRingKind::general;
constexpr auto apps = RadialRingKind::apps;
constexpr auto music = RadialRingKind::music;
constexpr auto captures = RadialRingKind::captures;
constexpr auto favorites = RadialRingKind::favorites;
using Rings = std::vector<RadialRingKind>;
}  // namespace

TEST(RadialRingLayout, StartRingInTheCentreOthersDealtToAlternateSides) {
    struct Case {
        const char* what;
        Rings rings;
        RadialRingKind start;
        bool musicPlaying;
        RadialRingArrangement expected;
    };
    const Rings defaults{context, general, apps, music, captures};
    const Case cases[] = {
        {"defaults", defaults, context, false, {{captures, apps, context, general, music}, 2}},
        {"music playing sits just before the start", defaults, context, true,
         {{captures, music, context, general, apps}, 2}},
        {"start not enabled: the first ring is the centre", {general, apps}, favorites, false, {{general, apps}, 0}},
        {"a single ring", {music}, context, true, {{music}, 0}},
        {"no rings", {}, context, false, {{}, 0}},
        {"the start ring twice appears once", {context, general, context, apps}, context, false,
         {{apps, context, general}, 1}},
        {"other duplicates stay", {context, general, general}, context, false, {{general, context, general}, 1}},
        {"music as the start is dealt like no music", {context, general, music, apps}, music, true,
         {{general, music, context, apps}, 1}},
        {"after music the next two go right", {context, general, apps, music, captures, favorites}, context, true,
         {{captures, music, context, general, apps, favorites}, 2}},
        {"only music's first copy moves", {context, music, general, music}, context, true,
         {{music, context, general, music}, 1}},
    };
    for (const auto& c : cases) EXPECT_EQ(RadialRingLayout::arrange(c.rings, c.start, c.musicPlaying), c.expected) << c.what;
}

TEST(RadialRingLayout, MusicPlayingWithoutAMusicRingChangesNothing) {
    for (const Rings& rings : {Rings{context, general, apps, captures}, Rings{favorites, apps}, Rings{general}})
        for (const auto start : {context, apps})
            EXPECT_EQ(RadialRingLayout::arrange(rings, start, true), RadialRingLayout::arrange(rings, start, false));
}

TEST(RadialOptions, RawValuesAreExactAndCaseSensitive) {
    EXPECT_EQ(json::fromRaw<RadialStyle>("glass"), RadialStyle::glass);
    EXPECT_EQ(json::fromRaw<RadialStyle>("Glass"), std::nullopt);
    EXPECT_EQ(json::fromRaw<RadialTrigger>("rightoption"), std::nullopt);
    EXPECT_EQ(json::fromRaw<RadialRingKind>("favorites "), std::nullopt);
    for (const auto ring : allRadialRingKinds) EXPECT_EQ(json::fromRaw<RadialRingKind>(json::toRaw(ring)), ring);
    for (const auto trigger : allRadialTriggers) EXPECT_EQ(json::fromRaw<RadialTrigger>(json::toRaw(trigger)), trigger);
    EXPECT_EQ(json::toRaw(RadialTrigger::fn), "fn");  // stored as written, whichever key stands in for it
}
