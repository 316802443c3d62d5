// Key badges: one image per label and whole-pixel height, their size from the label's width, none
// without pixels, and one drawing however many threads ask at once.

#include "system/studio/KeyImageCache.h"

#include "core/studio/CursorTrack.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>

using namespace velto;

TEST(KeyBadges, AreKeptByLabelAndTruncatedHeight) {
    EXPECT_EQ(KeyImageCache::key("⌘C", 64.8), "⌘C|64");
    EXPECT_EQ(KeyImageCache::key("⌃⇧S", 7.0), "⌃⇧S|7");

    const KeyImageCache badges;
    const auto low = badges.image("⌘C", 64.2);
    const auto high = badges.image("⌘C", 64.9);
    const auto taller = badges.image("⌘C", 65.0);
    const auto lower = badges.image("⌘c", 64.2);
    ASSERT_TRUE(low && high && taller && lower);
    EXPECT_EQ(low->cacheKey(), high->cacheKey());
    EXPECT_NE(low->cacheKey(), taller->cacheKey());
    EXPECT_NE(low->cacheKey(), lower->cacheKey());
    EXPECT_EQ(low->height(), 64);
    EXPECT_EQ(taller->height(), 65);
    // A copy of the cache shares its badges.
    const KeyImageCache copy = badges;
    EXPECT_EQ(copy.image("⌘C", 64.5)->cacheKey(), low->cacheKey());
}

TEST(KeyBadges, AreAsWideAsTheirTextAndSomeSpaceAndDarkPills) {
    const KeyImageCache badges;
    const auto empty = badges.image("", 64);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->size(), QSize(57, 64));  // ⌊0.9 × 64⌋
    const auto one = badges.image("K", 64);
    const auto three = badges.image("⌃⌥K", 64);
    ASSERT_TRUE(one && three);
    EXPECT_GT(one->width(), 57 + 10);
    EXPECT_GT(three->width(), one->width() + 20);

    // The pill: 82 % opaque near-black, rounded corners left clear, white text in the middle.
    const QColor fill = one->pixelColor(one->width() / 2, 2);
    EXPECT_NEAR(fill.alphaF(), 0.82, 0.01);
    EXPECT_NEAR(fill.redF(), 0.08, 0.02);
    EXPECT_EQ(qAlpha(one->pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(one->pixel(one->width() - 1, one->height() - 1)), 0);
    int white = 0;
    for (int y = 0; y < one->height(); ++y)
        for (int x = 0; x < one->width(); ++x)
            if (one->pixelColor(x, y).lightnessF() > 0.9) ++white;
    EXPECT_GT(white, 50);
    for (int y = 0; y < empty->height(); ++y)
        for (int x = 0; x < empty->width(); ++x) ASSERT_LT(empty->pixelColor(x, y).lightnessF(), 0.2);
}

TEST(KeyBadges, NoneWithoutPixelsOrForHeightsNoFrameHas) {
    const KeyImageCache badges;
    for (const double h : {0.5, 0.0, -3.0, std::numeric_limits<double>::quiet_NaN(),
                           std::numeric_limits<double>::infinity(), 1e12})
        EXPECT_FALSE(badges.image("⌘C", h)) << h;
    EXPECT_TRUE(badges.image("⌘C", 1.0));
}

TEST(KeyBadges, ManyThreadsAskingAtOnceShareOneDrawing) {
    const KeyImageCache badges;
    std::vector<qint64> keys(8);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < keys.size(); ++i)
        threads.emplace_back([&, i] {
            const auto badge = badges.image("⌃⇧S", 96.5);
            keys[i] = badge ? badge->cacheKey() : 0;
        });
    for (auto& t : threads) t.join();
    ASSERT_NE(keys[0], 0);
    for (const qint64 key : keys) EXPECT_EQ(key, keys[0]);
}

TEST(KeyBadges, ShowTheStoredLabelTheLinuxWay) {
    const struct {
        const char* stored;
        const char* shown;
    } cases[] = {
        {"⌘C", "Super+C"},           {"⌃⌥←", "Ctrl+Alt+←"}, {"⌃⌥⇧⌘Espaço", "Ctrl+Alt+Shift+Super+Espaço"},
        {"⇧⌃A", "Ctrl+Shift+A"},     {"K", "K"},            {"⌃", "Ctrl"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shownKeyLabel(QString::fromUtf8(c.stored)), QString::fromUtf8(c.shown)) << c.stored;

    // What is drawn is the shown text: the stored and the written-out label give the same pixels.
    const KeyImageCache badges;
    const auto stored = badges.image("⌃⌥K", 64);
    const auto shown = badges.image("Ctrl+Alt+K", 64);
    ASSERT_TRUE(stored && shown);
    EXPECT_EQ(*stored, *shown);
}
