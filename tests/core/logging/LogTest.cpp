#include "core/logging/Log.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace velto;

TEST(Log, CategoriesShareTheSubsystemAndLevelsMapToTheirNames) {
    const std::vector<std::pair<const QLoggingCategory*, const char*>> rows = {
        {&Log::app(), "app"},         {&Log::notch(), "notch"},     {&Log::settings(), "settings"},
        {&Log::permissions(), "permissions"}, {&Log::modules(), "modules"}, {&Log::storage(), "storage"},
        {&Log::input(), "input"},
    };
    for (const auto& [category, name] : rows)
        EXPECT_EQ(QString::fromLatin1(category->categoryName()),
                  QStringLiteral("app.veltodeck.VeltoDeck.") + QLatin1String(name));
    EXPECT_EQ(&Log::storage(), &Log::storage());

    test::LogCapture capture;
    Log::error(Log::storage(), QStringLiteral("falhou: /tmp/x"));
    Log::notice(Log::settings(), QStringLiteral("Campos inválidos descartados: a"));
    Log::info(Log::app(), QStringLiteral("Velto Deck iniciado"));
    ASSERT_EQ(capture.entries().size(), 3u);
    EXPECT_STREQ(Log::levelName(capture.entries()[0].type), "error");
    EXPECT_STREQ(Log::levelName(capture.entries()[1].type), "default");
    EXPECT_STREQ(Log::levelName(capture.entries()[2].type), "info");
    EXPECT_EQ(capture.entries()[0].category, QStringLiteral("app.veltodeck.VeltoDeck.storage"));
    EXPECT_EQ(capture.entries()[0].message, QStringLiteral("falhou: /tmp/x"));
}
