#include "core/settings/AppSettings.h"
#include "core/settings/HomeCard.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace velto;

namespace {
QStringList ids(const std::vector<HomeCard>& cards) {
    QStringList out;
    for (HomeCard card : cards) out.append(homecard::id(card));
    return out;
}
}  // namespace

TEST(HomeCards, AreStoredByExactIdsInDeclarationOrder) {
    const QStringList all = {"favorites", "music", "agenda", "focus", "shelf",
                             "notes",     "clipboard", "system", "captures"};
    EXPECT_EQ(ids({homecard::allCases().begin(), homecard::allCases().end()}), all);
    for (HomeCard card : homecard::allCases()) EXPECT_EQ(homecard::fromID(homecard::id(card)), card);
    EXPECT_FALSE(homecard::fromID("Music"));
    EXPECT_FALSE(homecard::fromID(""));
    EXPECT_EQ(homecard::title(HomeCard::music), QStringLiteral("Música"));
    EXPECT_EQ(homecard::moduleID(HomeCard::agenda), QStringLiteral("calendar"));
    EXPECT_FALSE(homecard::moduleID(HomeCard::favorites));
    EXPECT_FALSE(homecard::moduleID(HomeCard::music));
}

TEST(HomeCards, OrderedFollowsTheSettingThenDeclarationOrder) {
    const QStringList all = {"favorites", "music", "agenda", "focus", "shelf",
                             "notes",     "clipboard", "system", "captures"};
    struct Case {
        std::vector<QString> order;
        QStringList expected;
    };
    const Case cases[] = {
        {{}, all},
        {{"nothing", "Music"}, all},
        {{"system", "nothing", "music"},
         {"system", "music", "favorites", "agenda", "focus", "shelf", "notes", "clipboard", "captures"}},
        // A card named twice keeps its first place only: it is drawn once, counted once.
        {{"notes", "agenda", "notes"},
         {"notes", "agenda", "favorites", "music", "focus", "shelf", "clipboard", "system", "captures"}},
    };
    for (const Case& c : cases) {
        AppSettings settings;
        settings.homeCardOrder = c.order;
        EXPECT_EQ(ids(homecard::ordered(settings)), c.expected) << c.expected.join(",").toStdString();
        EXPECT_EQ(settings.homeCardOrder, c.order);  // the setting stays as stored
    }
}
