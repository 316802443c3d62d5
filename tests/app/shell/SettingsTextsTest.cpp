// What the settings window of the real container says is true of this system: every pane, with
// the volume keys held by the desktop, names no macOS part (AirPods, the Touch Bar, a trackpad,
// System Settings, the screen's cut-out, the Automation permission), gives sizes in pixels, tells
// no plan for later and promises no module already listed.

#include "app/AppDelegate.h"
#include "app/AppServices.h"
#include "app/SettingsWindowController.h"
#include "core/settings/SettingsStore.h"
#include "core/support/Clock.h"
#include "platform/memory/MemorySecretStore.h"
#include "platform/memory/MemoryTrustProbe.h"
#include "support/MemoryPlatform.h"
#include "support/PaintedTexts.h"
#include "support/SharedSecretStore.h"
#include "support/TestEnvironment.h"
#include "ui/settings/SettingsWindow.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace velto;

namespace {

// Every text a pane shows or offers: its widgets' texts, their tooltips, the pickers' options and
// what is painted.
QStringList textsOf(QWidget* pane) {
    QStringList texts = test::paintedTexts(pane);
    for (QWidget* w : pane->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(pane)) continue;
        texts << w->toolTip();
        if (auto* l = qobject_cast<QLabel*>(w)) texts << l->text();
        if (auto* b = qobject_cast<QAbstractButton*>(w)) texts << b->text();
        if (auto* c = qobject_cast<QComboBox*>(w))
            for (int i = 0; i < c->count(); ++i) texts << c->itemText(i);
    }
    texts.removeAll(QString());
    return texts;
}

}  // namespace

TEST(SettingsTexts, EveryPaneSaysOnlyWhatIsTrueHere) {
    for (const QString& folder : {QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation),
                                  QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)})
        QDir(folder).removeRecursively();
    // The volume keys replaced, but held by the desktop's media keys: the section's status shows.
    test::writeAll(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                       QStringLiteral("/Velto Deck/settings.json"),
                   R"({"hasCompletedOnboarding": true, "volumeHUDEnabled": true, "replaceSystemVolumeHUD": true})");
    ManualClock clock;
    MemorySecretStore secrets;
    test::ScratchDir scratch;
    MemoryMediaKeyTap* keys = nullptr;
    LaunchEnvironment env;
    env.clock = &clock;
    env.secrets = [&] { return std::make_unique<test::SharedSecretStore>(secrets); };
    env.trustProbe = [] { return std::make_unique<MemoryTrustProbe>(TrustReport{true, true, true}); };
    env.quit = [] {};
    env.platform = [&](Clock&) {
        test::MemoryPlatform platform;
        PlatformServices taken = platform.take();
        keys = platform.mediaKeys;
        keys->heldElsewhere = true;
        return taken;
    };
    env.singleInstance = false;
    env.workingDirectory = scratch.path();
    AppDelegate delegate(env);
    ASSERT_EQ(delegate.applicationDidFinishLaunching({QStringLiteral("/usr/bin/velto")}), std::nullopt);

    const QStringList macOnly{"AirPods", "Touch Bar", "trackpad", "Resposta tátil", "Ajustes do Sistema",
                              "recorte da tela", "deste Mac", "Finder", "Keychain", "permissão de Automação",
                              "Itens de Início", "macOS"};
    QStringList everything;
    SettingsWindowController& controller = *delegate.settingsWindow();
    for (SettingsPane pane : settingspane::allCases()) {
        SCOPED_TRACE(settingspane::rawValue(pane).toStdString());
        controller.show(pane);
        // The privacy pane reads one permission per turn of the loop and rebuilds its rows after
        // each; new rows show on a queued call of their own, the rows they replace go at the next
        // deferred delete.
        for (int i = 0; i < 15; ++i) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        const QStringList texts = textsOf(controller.window()->pane());
        everything << texts;
        for (const QString& text : texts) {
            // The credits name the keyring library QtKeychain: a name, not a macOS part.
            const QString said = QString(text).remove(QStringLiteral("QtKeychain"));
            for (const QString& part : macOnly) EXPECT_FALSE(said.contains(part)) << text.toStdString();
            EXPECT_FALSE(text.contains(QStringLiteral(" pt"))) << "points for pixels: " << text.toStdString();
        }
    }
    controller.window()->close();
    // What is said instead: the volume keys' real cause and where to free them.
    EXPECT_TRUE(everything.contains("As teclas de volume estão com o serviço de teclas de mídia do ambiente."));
    EXPECT_TRUE(everything.contains("Abrir atalhos do teclado"));
    EXPECT_TRUE(everything.contains("Mostrar também o volume mudado fora do Velto Deck"));
    EXPECT_TRUE(everything.contains("Ainda não utilizada nesta versão — nenhum pedido será feito. Futuro uso: Tarefas "
                                    "(integração com as listas de tarefas do sistema)."));
    EXPECT_TRUE(everything.contains(
        "Novos módulos (Música, Calendário, Notas, Timers e outros) aparecerão aqui conforme forem adicionados."));
    EXPECT_TRUE(everything.contains("Velto Deck"));
    delegate.applicationWillTerminate();
}
