#include "core/settings/SettingsStore.h"
#include "core/support/Clock.h"
#include "support/MemoryPlatform.h"
#include "support/RecordingCommands.h"
#include "support/TestEnvironment.h"
#include "system/AppUpdater.h"
#include "system/capture/CaptureActions.h"
#include "core/activity/ActivityCenter.h"
#include "system/hotkeys/HotKeyController.h"
#include "ui/menubar/StatusItemController.h"
#include "ui/menubar/StatusMenu.h"
#include "app/AppServices.h"

#include <QAction>
#include <QMenu>
#include <QSystemTrayIcon>

#include <gtest/gtest.h>

using namespace velto;

namespace {

QStringList titles(const std::vector<StatusMenuEntry>& entries) {
    QStringList list;
    for (const auto& e : entries) list.append(e.isSeparator() ? QStringLiteral("---") : e.title);
    return list;
}

}  // namespace

TEST(StatusMenu, OffersOnlyWhatThisSystemCanDo) {
    const QStringList panel{"Abrir painel",    "Ocultar o notch",       "---",     "Capturar região",
                            "Capturar janela", "Capturar tela inteira", "Buscar…", "---",
                            "Ajustes…"};
    struct Case {
        const char* name;
        StatusMenuState state;
        QStringList expected;
    };
    const std::vector<Case> cases = {
        {"no updater: no update entry and no doubled separator", {},
         panel + QStringList{"---", "Sair do Velto Deck"}},
        {"a waiting version without a started updater is not offered", {false, QStringLiteral("1.2")},
         panel + QStringList{"---", "Sair do Velto Deck"}},
        {"a started updater", {true, std::nullopt},
         panel + QStringList{"Procurar atualizações…", "---", "Sair do Velto Deck"}},
        {"a waiting version", {true, QStringLiteral("1.2")},
         panel + QStringList{"Instalar a versão 1.2…", "---", "Sair do Velto Deck"}},
        {"the shortcuts stand in their own column, not in the titles",
         {false, std::nullopt, QStringLiteral("Ctrl+Alt+N"), false, false, false, QStringLiteral("Ctrl+Alt+K")},
         panel + QStringList{"---", "Sair do Velto Deck"}},
        {"a hidden notch is offered back", {false, std::nullopt, std::nullopt, true},
         QStringList{"Abrir painel", "Mostrar o notch"} + panel.mid(2) + QStringList{"---", "Sair do Velto Deck"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(titles(statusMenuEntries(c.state)), c.expected);
    }
    // The global shortcuts go to the shortcut column; one no key sequence writes the same way
    // follows a tab, which the menu puts in that column too.
    const auto keyed = statusMenuEntries(
        {false, std::nullopt, QStringLiteral("Ctrl+Alt+N"), false, false, false, QStringLiteral("Ctrl+Alt+K")});
    EXPECT_EQ(keyed[0].key.toString(QKeySequence::NativeText), "Ctrl+Alt+N");
    EXPECT_EQ(keyed[6].title, "Buscar…");
    EXPECT_EQ(keyed[6].key.toString(QKeySequence::NativeText), "Ctrl+Alt+K");
    const auto written = statusMenuEntries({false, std::nullopt, QStringLiteral("Super+Espaço")});
    EXPECT_EQ(written[0].title, "Abrir painel\tSuper+Espaço");
    EXPECT_TRUE(written[0].key.isEmpty());
    EXPECT_TRUE(written[6].key.isEmpty());

    const auto entries = statusMenuEntries({true, QStringLiteral("1.2")});
    const auto install = entries[entries.size() - 3];
    EXPECT_EQ(install.symbol, "arrow.down.circle.fill");
    EXPECT_EQ(install.action, StatusMenuAction::checkForUpdates);
    EXPECT_EQ(entries[0].action, StatusMenuAction::openPanel);
    EXPECT_EQ(entries[1].symbol, "eye.slash");
    EXPECT_EQ(entries[1].action, StatusMenuAction::toggleHidden);
    EXPECT_EQ(statusMenuEntries({false, std::nullopt, std::nullopt, true})[1].symbol, "eye");
    EXPECT_EQ(entries[3].action, StatusMenuAction::captureRegion);
    EXPECT_EQ(entries[4].action, StatusMenuAction::captureWindow);
    EXPECT_EQ(entries[5].action, StatusMenuAction::captureScreen);
    EXPECT_EQ(entries[6].action, StatusMenuAction::openSearch);
    EXPECT_EQ(entries[8].action, StatusMenuAction::openSettings);
    EXPECT_EQ(entries[8].key, QKeySequence("Ctrl+,"));
    const auto quit = entries.back();
    EXPECT_EQ(quit.key, QKeySequence("Ctrl+Q"));
    EXPECT_EQ(quit.action, StatusMenuAction::quit);
}

TEST(StatusMenu, ARecordingReplacesTheCaptureEntriesWithItsOwn) {
    StatusMenuState recording;
    recording.recording = true;
    StatusMenuState paused = recording;
    paused.paused = true;
    const QStringList head{"Abrir painel", "Ocultar o notch", "---"};
    const QStringList tail{"Buscar…", "---", "Ajustes…", "---", "Sair do Velto Deck"};
    EXPECT_EQ(titles(statusMenuEntries(recording)), (head + QStringList{"Parar gravação", "Pausar gravação"} + tail));
    EXPECT_EQ(titles(statusMenuEntries(paused)), (head + QStringList{"Parar gravação", "Retomar gravação"} + tail));
    const auto entries = statusMenuEntries(paused);
    EXPECT_EQ(entries[3].action, StatusMenuAction::stopRecording);
    EXPECT_EQ(entries[4].action, StatusMenuAction::togglePause);
    // "paused" alone (no recording) is not a recording.
    StatusMenuState stray;
    stray.paused = true;
    EXPECT_EQ(titles(statusMenuEntries(stray)).mid(3, 3),
              (QStringList{"Capturar região", "Capturar janela", "Capturar tela inteira"}));
}

TEST(AppUpdaterOnLinux, IsNeverConfiguredAndStartsNothing) {
    ManualClock clock;
    test::ScratchDir dir;
    AppServices services(AppPaths(dir.file("s"), dir.file("c"), dir.file("t")), DataProtectionStatus::disabled(), clock,
                         test::MemoryPlatform().take());
    EXPECT_FALSE(AppUpdater::isConfigured());
    services.updater().start(services.activity());
    EXPECT_FALSE(services.updater().isAvailable());
    EXPECT_FALSE(services.updater().automaticallyChecks());
    services.updater().setAutomaticallyChecks(true);
    EXPECT_FALSE(services.updater().automaticallyChecks());
    EXPECT_FALSE(services.updater().lastCheck());
}

class StatusItem : public ::testing::Test {
protected:
    ManualClock clock;
    test::ScratchDir dir;
    AppServices services{AppPaths(dir.file("s"), dir.file("c"), dir.file("t")), DataProtectionStatus::disabled(),
                         clock, test::MemoryPlatform().take()};
    test::RecordingCommands commands;

    // Without windows: the panel entries do nothing.
    std::unique_ptr<StatusItemController> make() {
        return std::make_unique<StatusItemController>(services.settings(), services.hotKeys(), services.updater(),
                                                      commands, services.desktop(), nullptr, services.captureActions());
    }
};

TEST_F(StatusItem, FollowsTheMenuBarIconSetting) {
    auto made = make();
    StatusItemController& controller = *made;
    QSystemTrayIcon* first = controller.item();
    ASSERT_TRUE(first);
    ASSERT_TRUE(controller.menu());
    EXPECT_EQ(first->contextMenu(), controller.menu());
    EXPECT_FALSE(first->icon().isNull());

    services.settings().update([](AppSettings& s) { s.panelSize = PanelSize::large; });
    EXPECT_EQ(controller.item(), first);

    services.settings().update([](AppSettings& s) { s.showMenuBarIcon = false; });
    EXPECT_FALSE(controller.item());
    EXPECT_FALSE(controller.menu());

    services.settings().update([](AppSettings& s) { s.showMenuBarIcon = true; });
    ASSERT_TRUE(controller.item());
    ASSERT_TRUE(controller.menu());
    EXPECT_TRUE(controller.menu()->actions().isEmpty());
}

TEST_F(StatusItem, StartsHiddenWhenTheSettingSaysSo) {
    services.settings().update([](AppSettings& s) { s.showMenuBarIcon = false; });
    auto made = make();
    StatusItemController& controller = *made;
    EXPECT_FALSE(controller.item());
}

TEST_F(StatusItem, TheMenuIsRebuiltEachTimeItOpens) {
    services.hotKeys().apply();
    ASSERT_EQ(services.hotKeys().displayString(HotKeyAction::toggle), "Ctrl+Alt+N");
    auto made = make();
    StatusItemController& controller = *made;
    QMenu* menu = controller.menu();
    ASSERT_TRUE(menu);
    menu->addAction("left over");
    Q_EMIT menu->aboutToShow();
    QStringList shown;
    for (QAction* a : menu->actions()) shown.append(a->isSeparator() ? "---" : a->text());
    EXPECT_EQ(shown, QStringList({"Abrir painel", "Ocultar o notch", "---", "Capturar região", "Capturar janela",
                                  "Capturar tela inteira", "Buscar…", "---", "Ajustes…", "---",
                                  "Sair do Velto Deck"}));
    // The global shortcuts stand in the menu's shortcut column, as the settings shortcut does.
    EXPECT_EQ(menu->actions()[0]->shortcut().toString(QKeySequence::NativeText), "Ctrl+Alt+N");
    EXPECT_EQ(menu->actions()[6]->shortcut().toString(QKeySequence::NativeText), "Ctrl+Alt+K");
    Q_EMIT menu->aboutToShow();
    EXPECT_EQ(menu->actions().size(), 11);
    EXPECT_EQ(menu->actions().back()->shortcut(), QKeySequence("Ctrl+Q"));

    // "Buscar…" reaches the search command.
    menu->actions()[6]->trigger();
    EXPECT_EQ(commands.calls(), std::vector<QString>{"search"});
    // "Ajustes…" opens the settings where they were left.
    menu->actions()[8]->trigger();
    EXPECT_EQ(commands.calls(), (std::vector<QString>{"search", "settings -"}));
}

TEST_F(StatusItem, TheCaptureEntriesTakeScreenshotsOnceTheMenuHasGone) {
    // The in-memory desktop lets nobody read its screen: each entry ends in the feed's failure.
    auto made = make();
    const std::vector<StatusMenuAction> entries{StatusMenuAction::captureRegion, StatusMenuAction::captureWindow,
                                                StatusMenuAction::captureScreen};
    for (StatusMenuAction action : entries) made->perform(action);
    EXPECT_TRUE(services.activity().history().isEmpty());
    clock.advance(CaptureActions::kSettleSeconds);
    ASSERT_EQ(services.activity().history().size(), 3);
    for (const ActivityEvent& event : services.activity().history()) {
        EXPECT_EQ(event.title, "Captura não realizada");
        EXPECT_EQ(event.source, "captures");
    }
}
