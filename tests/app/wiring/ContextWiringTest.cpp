// The context step of the wiring: the application in front is watched for menu picks (unless the
// toolbar is off or the application ignored), and a counted pick lands in the profiles store.

#include "app/AppServices.h"
#include "app/ServiceWiring.h"
#include "core/context/ProfileStore.h"
#include "core/settings/SettingsStore.h"
#include "core/support/Clock.h"
#include "support/MemoryPlatform.h"
#include "support/TestEnvironment.h"
#include "system/context/ContextService.h"
#include "system/context/MenuBarService.h"
#include "ui/notch/SmartContextSource.h"

#include <QTest>

#include <gtest/gtest.h>

#include <X11/keysym.h>

using namespace velto;

namespace {

constexpr qint64 kEditor = 5151, kTerminal = 6262;

class ContextWiring : public ::testing::Test {
protected:
    test::ScratchDir dir;
    ManualClock clock{QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC)};
    test::MemoryPlatform platform;
    std::unique_ptr<AppServices> services;
    AccessibleElement item, menu;

    void launch(const std::function<void(AppSettings&)>& settings = {}) {
        services = std::make_unique<AppServices>(AppPaths(dir.file("support"), dir.file("caches"), dir.file("tmp")),
                                                 DataProtectionStatus::disabled(), clock, platform.take());
        if (settings) services->settings().update(settings);
        auto& a11y = *platform.accessibility;
        for (const auto& [pid, id] : {std::pair{kEditor, "org.gnome.TextEditor"}, std::pair{kTerminal, "org.gnome.Terminal"}}) {
            const auto app = a11y.addApplication(pid, id);
            const auto frame = a11y.add(app, accessible::frame, id);
            const auto bar = a11y.add(frame, accessible::menuBar, "");
            const auto entry = a11y.add(bar, accessible::menu, "Arquivo");
            const auto saved = a11y.add(entry, accessible::menuItem, "Salvar");
            if (pid == kEditor) std::tie(item, menu) = std::pair{saved, entry};
        }
        WindowInfo editor, terminal;
        editor.id = 1, editor.pid = kEditor, editor.applicationID = "org.gnome.TextEditor", editor.isViewable = true;
        terminal.id = 2, terminal.pid = kTerminal, terminal.applicationID = "org.gnome.Terminal", terminal.isViewable = true;
        platform.windows->setWindows({editor, terminal});
        platform.windows->activate(1);
        ServiceWiring::start(*services);
    }
    qint64 watched() {
        QTest::qWait(50);
        platform.accessibility->waitForIdle();
        QTest::qWait(50);
        return services->menus().observedPID();
    }
};

}  // namespace

TEST_F(ContextWiring, TheFrontApplicationsPicksAreLearned) {
    launch();
    ASSERT_EQ(watched(), kEditor);
    EXPECT_EQ(services->context().frontApp()->bundleID, "org.gnome.TextEditor");

    platform.accessibility->emitState(item, "selected", true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return platform.keys->isRunning(); }, 5000));
    platform.keys->press(XK_Return);
    platform.accessibility->emitState(menu, "showing", false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !services->profiles().usage().apps.empty(); }, 5000));
    const auto& used = services->profiles().usage().apps.at("org.gnome.TextEditor");
    ASSERT_EQ(used.size(), 1u);
    EXPECT_EQ(used[0].path, (QStringList{"Arquivo", "Salvar"}));

    platform.windows->activate(2);
    EXPECT_EQ(watched(), kTerminal);
}

TEST_F(ContextWiring, AnIgnoredApplicationIsNotWatched) {
    launch([](AppSettings& s) { s.dazezAdezuIgnoredApps = {"org.gnome.Terminal"}; });
    ASSERT_EQ(watched(), kEditor);
    platform.windows->activate(2);
    EXPECT_EQ(watched(), 0);
}

TEST_F(ContextWiring, WithTheToolbarOffNothingIsWatched) {
    launch([](AppSettings& s) { s.dazezAdezuEnabled = false; });
    EXPECT_EQ(watched(), 0);
    EXPECT_EQ(services->context().frontApp()->bundleID, "org.gnome.TextEditor");
}

TEST_F(ContextWiring, TheNotchsSmartContextFollowsTheFrontApplicationAndTheToolbarSwitch) {
    launch();
    ASSERT_EQ(watched(), kEditor);
    SmartContextSource& smart = services->smartContext();
    int changes = 0;
    QObject::connect(&smart, &SmartContextSource::changed, [&changes] { ++changes; });
    ASSERT_TRUE(smart.context());
    EXPECT_EQ(smart.context()->app.bundleID, "org.gnome.TextEditor");

    platform.windows->activate(2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return changes > 0; }, 5000));
    EXPECT_EQ(smart.context()->app.bundleID, "org.gnome.Terminal");

    changes = 0;
    services->settings().update([](AppSettings& s) { s.dazezAdezuEnabled = false; });
    EXPECT_GT(changes, 0);
    EXPECT_FALSE(smart.context());
}
