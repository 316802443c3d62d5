// The result groups: raw values in declaration order, none outside it, the titles both surfaces
// show.

#include "core/search/SearchResult.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace velto;

TEST(SearchResult, GroupsFromRawValuesAndTheirTitles) {
    const std::pair<int, const char*> table[] = {{0, "No app atual"}, {1, "Comandos"},  {2, "Notas"},
                                                 {3, "Tarefas"},      {4, "Clipboard"}, {5, "Prateleira"},
                                                 {6, "Capturas"}};
    for (const auto& [raw, title] : table) {
        const auto group = searchgroup::fromRaw(raw);
        ASSERT_TRUE(group) << raw;
        EXPECT_EQ(searchgroup::rawValue(*group), raw);
        EXPECT_EQ(allSearchGroups[std::size_t(raw)], *group);
        EXPECT_EQ(searchgroup::title(*group), QString::fromUtf8(title));
    }
    EXPECT_EQ(searchgroup::fromRaw(6), SearchGroup::captures);
    EXPECT_FALSE(searchgroup::fromRaw(7));
    EXPECT_FALSE(searchgroup::fromRaw(-1));
}
