// The toolbar beside the notch in the desktop session, with a Qt fixture application whose id
// ("code") has a built-in profile: the chevron opens the side keys, a hovered key shows its tool
// tip in the notch's palette while the fixture stays active, a key types its shortcut into
// the fixture (which stays active), the preview's toggle shows the strip, a command pinned in the
// Tools module's menu card joins the strip, and the colour pick over a red window copies its
// colour. Clicks are real pointer clicks through the X server; screenshots dark and light.

#include "core/context/ProfileStore.h"
#include "core/settings/SettingsStore.h"
#include "platform/Pasteboard.h"
#include "platform/SyntheticInput.h"
#include "platform/WindowList.h"
#include "support/AccessibilityBus.h"
#include "support/FixtureWindow.h"
#include "support/RunningApp.h"
#include "support/SessionApplication.h"
#include "support/StillWidget.h"
#include "support/VeltoMachine.h"
#include "support/X11Client.h"
#include "support/X11Drag.h"
#include "system/context/ContextService.h"
#include "system/context/MenuBarService.h"
#include "ui/context/ColorPicker.h"
#include "ui/context/ContextActions.h"
#include "ui/kit/NotchPalette.h"
#include "ui/kit/NotchTextField.h"
#include "ui/modules/tools/AppMenuCard.h"
#include "ui/modules/tools/ToolsView.h"
#include "ui/notch/NotchModule.h"
#include "ui/notch/NotchPanel.h"
#include "ui/panel/CollapsedContent.h"
#include "ui/panel/ContextStrip.h"
#include "ui/panel/ModuleTab.h"
#include "ui/panel/PreviewContent.h"
#include "ui/panel/SideTools.h"
#include "ui/panel/TouchKey.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

using namespace velto;

namespace {

bool inSession() { return !qEnvironmentVariableIsEmpty("VELTO_DESKTOP_SESSION"); }

// The Qt fixture window, by default under the built-in profile's id.
class Fixture : public test::FixtureWindow {
public:
    explicit Fixture(const QString& id = "code", const QString& title = "Editor de código")
        : FixtureWindow(test::Toolkit::qt, id, title) {}
};

// A click of the real pointer at the middle of a widget on screen.
void click(AppServices& services, QWidget* widget) {
    const QPoint centre = widget->mapToGlobal(widget->rect().center());
    const double ratio = widget->devicePixelRatioF();
    SyntheticInput& input = services.input();
    input.movePointer(QPoint(int(centre.x() * ratio), int(centre.y() * ratio)));
    QTest::qWait(120);
    input.button(1, true);
    QTest::qWait(40);
    input.button(1, false);
    QTest::qWait(120);
}

void theme(test::RunningApp& app, bool dark) {
    app.services().settings().update(
        [dark](AppSettings& s) { s.theme = dark ? ThemePreference::dark : ThemePreference::light; });
    QTest::qWait(250);
}

bool fixtureActive(AppServices& services, qint64 pid) {
    const auto active = services.windows().activeWindow();
    const auto w = active ? services.windows().window(*active) : std::nullopt;
    return w && w->pid == pid;
}

// Installs the fixture under `id` alone, so that its window class finds that entry.
void install(const QString& id, const QString& name, const QString& exec = "true", const QString& more = {}) {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/applications/";
    for (const char* other : {"code", "velto-rascunho", "velto-bloco"}) QFile::remove(folder + other + ".desktop");
    test::writeAll(folder + id + ".desktop", ("[Desktop Entry]\nType=Application\nName=" + name + "\nExec=" + exec +
                                              "\nStartupWMClass=velto-qt-window\n" + more)
                                                 .toUtf8());
}

// Brings the fixture to the front until the context service names it.
bool bringToFront(AppServices& services, qint64 pid, const QString& id) {
    return test::waitFor([&] {
        if (!fixtureActive(services, pid))
            for (const WindowInfo& w : services.windows().windows())
                if (w.pid == pid) services.windows().requestActivation(w.id);
        QTest::qWait(100);
        const auto& front = services.context().frontApp();
        return front && front->bundleID == id;
    }, 10000);
}

}  // namespace

TEST(ToolbarSession, SideKeysStripMenuCardAndColourPick) {
    if (!inSession()) GTEST_SKIP() << "needs scripts/desktop-session";
    // The fixture installed as "code" (the built-in profile's id), found by its window class.
    install("code", "Editor de código");
    Fixture editor;
    test::RunningApp app(R"({"hasCompletedOnboarding": true, "hoverBehavior": "none"})");
    AppServices& services = app.services();
    ASSERT_TRUE(bringToFront(services, editor.pid(), "code")) << "in front: " << (services.context().frontApp() ? services.context().frontApp()->bundleID.toStdString() : "-");

    // Collapsed: the chevron stands beside the notch; a click opens the side keys.
    SideToolsChevron* chevron = nullptr;
    ASSERT_TRUE(test::waitFor([&] { return (chevron = app.find<SideToolsChevron>()) && chevron->isVisible(); }, 8000));
    EXPECT_EQ(chevron->accessibleName(), "Ferramentas do app em uso");
    QTest::qWait(500);
    test::screenshot("toolbar_x11", "collapsed-chevron");
    click(services, chevron);
    ASSERT_TRUE(test::waitFor([&] { return app.window().model().sideToolsOpen(); }, 2000));
    CollapsedContent* collapsed = nullptr;
    ASSERT_TRUE(test::waitFor([&] {
        collapsed = app.find<CollapsedContent>();
        return collapsed && collapsed->sideToolKeys().size() == 8;
    }, 5000));
    QTest::qWait(600);
    for (const bool dark : {true, false}) {
        theme(app, dark);
        EXPECT_FALSE(test::screenshot("toolbar_x11", dark ? "side-keys-right-dark" : "side-keys-right-light").isNull());
    }

    // Under the pointer a key says its title and shortcut in a tool tip drawn in the notch's
    // palette, though the panel is not the active window: the fixture stays in front.
    for (const bool dark : {true, false}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        theme(app, dark);
        SideToolKey* key = collapsed->sideToolKeys().front();
        const QPoint at = key->mapToGlobal(key->rect().center());
        test::Hand pointer;
        pointer.step(at + QPoint(0, 300), 200);
        pointer.step(at, 80);
        pointer.step(at + QPoint(1, 0), 80);
        QPointer<QLabel> tip;
        ASSERT_TRUE(test::waitFor([&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->inherits("QTipLabel") && w->isVisible()) tip = qobject_cast<QLabel*>(w);
            return tip != nullptr;
        }, 5000)) << "no tool tip";
        EXPECT_EQ(tip->text(), "Comandos (Ctrl+Shift+P)");
        // The palette of the view the key lies in: beside the camera the collapsed notch stays black.
        const QPalette view = kit::qtPalette(kit::paletteOf(key));
        EXPECT_TRUE(kit::paletteOf(key).isDark);
        EXPECT_EQ(tip->palette().color(QPalette::ToolTipBase), view.color(QPalette::ToolTipBase));
        EXPECT_EQ(tip->palette().color(QPalette::ToolTipText), view.color(QPalette::ToolTipText));
        EXPECT_FALSE(app.window().panel().isActiveWindow());
        EXPECT_TRUE(fixtureActive(services, editor.pid()));
        QTest::qWait(300);
        EXPECT_FALSE(test::screenshot("toolbar_x11", dark ? "side-key-tooltip-dark" : "side-key-tooltip-light").isNull());
        pointer.step(at + QPoint(0, 300), 200);
        EXPECT_TRUE(test::waitFor([&] { return !tip || !tip->isVisible(); }, 3000));
    }

    // The first key ("Comandos", Ctrl+Shift+P) reaches the fixture, which stays in front.
    SideToolKey* first = collapsed->sideToolKeys().front();
    EXPECT_EQ(first->accessibleName(), "Comandos");
    EXPECT_EQ(first->accessibleDescription(), "Comandos (Ctrl+Shift+P)");
    click(services, first);
    EXPECT_TRUE(editor.waitFor("key P ctrl=1 alt=0", 5000)) << editor.log().join('\n').toStdString();
    EXPECT_TRUE(fixtureActive(services, editor.pid()));

    services.settings().update([](AppSettings& s) { s.dazezAdezuSides = DazezAdezuSides::both; });
    ASSERT_TRUE(test::waitFor([&] {
        collapsed = app.find<CollapsedContent>();
        return collapsed && collapsed->sideToolKeys().size() == 8;
    }, 5000));
    QTest::qWait(600);
    for (const bool dark : {true, false}) {
        theme(app, dark);
        EXPECT_FALSE(test::screenshot("toolbar_x11", dark ? "side-keys-both-dark" : "side-keys-both-light").isNull());
    }
    click(services, chevron);
    EXPECT_FALSE(app.window().model().sideToolsOpen());

    // The Tools module, opened by a click on its tab: the profile's sections and the menu card,
    // laid out on screen inside the module's view; a command pinned there.
    services.commands().openModule("shelf");
    ASSERT_TRUE(test::waitFor([&] { return !app.root()->isShapeAnimating() && app.window().model().selectedModuleID() == "shelf"; }, 5000));
    ModuleTab* toolsTab = nullptr;
    for (ModuleTab* tab : app.root()->findChildren<ModuleTab*>())
        if (tab->module() && tab->module()->id() == "tools" && tab->isVisible()) toolsTab = tab;
    ASSERT_TRUE(toolsTab);
    const QPoint tabAt = toolsTab->mapToGlobal(toolsTab->rect().center());
    test::Hand hand;
    hand.step(tabAt, 80);
    // The panel takes the pointer once its monitor has seen it arrive, as under a user's hand.
    NotchPanel& panel = app.window().panel();
    ASSERT_TRUE(test::waitFor([&] { return panel.inputArea().contains(panel.mapFromGlobal(tabAt)); }, 2000));
    hand.press();
    QTest::qWait(30);
    hand.release();
    ASSERT_TRUE(test::waitFor([&] { return app.window().model().selectedModuleID() == "tools"; }, 2000));
    // The panel takes the module's width about its middle; the hand goes on to the content.
    hand.step(QPoint(panel.mapToGlobal(panel.rect().center()).x(), tabAt.y() + 60), 80);
    ASSERT_TRUE(app.window().model().state().presentation.isOpen()) << "the click on the tab closed the panel";
    QPointer<ToolsView> tools;
    ASSERT_TRUE(test::waitFor([&] { return (tools = app.find<ToolsView>()) && tools->isVisible() && tools->menuCard(); }, 8000));
    ASSERT_TRUE(test::waitFor([&] { return !app.root()->isShapeAnimating(); }, 3000));
    QTest::qWait(400);
    EXPECT_EQ(tools->sectionTitles(), (QStringList{"Editor", "Velto Deck", "Arquivo"}));
    {
        const QRect view(tools->mapToGlobal(QPoint()), tools->size());
        auto global = [](QWidget* w) { return QRect(w->mapToGlobal(QPoint()), w->size()); };
        // Every key of the sections and the card are shown, below the header and within the view.
        const QList<TouchKey*> keys = tools->keys();
        EXPECT_EQ(keys.size(), 8 + 4 + 4) << "the sections' keys";
        const int headerBottom = global(tools->profileButton()).bottom();
        for (TouchKey* key : keys) {
            SCOPED_TRACE(key->item().id.toStdString());
            EXPECT_TRUE(key->isVisible());
            EXPECT_FALSE(key->visibleRegion().isEmpty());
            EXPECT_GT(global(key).top(), headerBottom);
            EXPECT_TRUE(view.contains(global(key))) << "key outside the view";
        }
        AppMenuCard* menus = tools->menuCard();
        EXPECT_TRUE(menus->isVisible());
        EXPECT_FALSE(menus->visibleRegion().isEmpty());
        EXPECT_GE(menus->width(), 280);
        EXPECT_GT(global(menus).top(), headerBottom);
        EXPECT_LE(global(menus).bottom(), view.bottom());
        EXPECT_GT(menus->height(), 90) << "the card's field and some of its list";
        // The cards sit side by side in one row.
        EXPECT_GT(global(menus).left(), global(keys.front()).right());
    }
    ASSERT_TRUE(test::waitFor([&] { return services.menus().commands().count("code") > 0; }, 15000))
        << "the fixture's menus were never read";
    // The card's lists: the hint before any use, results, none found.
    auto shoot = [&](const char* name) {
        QTest::qWait(500);
        for (const bool dark : {true, false}) {
            theme(app, dark);
            EXPECT_FALSE(test::screenshot("toolbar_x11", QString::fromUtf8(name) + (dark ? "-dark" : "-light")).isNull());
        }
    };
    AppMenuCard* card = tools->menuCard();
    EXPECT_EQ(card->rowKeys(), std::vector<QString>{"hint"});
    shoot("tools-sections");
    // A theme change rebuilds the view's cards.
    card = app.find<ToolsView>()->menuCard();
    card->setQuery("export");
    ASSERT_TRUE(test::waitFor([&] { return card->rowKeys() == std::vector<QString>{"Arquivo › Exportar"}; }, 3000));
    shoot("tools-search");
    card = app.find<ToolsView>()->menuCard();
    card->setQuery("zzqq");
    ASSERT_TRUE(test::waitFor([&] { return card->rowKeys() == std::vector<QString>{"none:zzqq"}; }, 3000));
    shoot("tools-menu-none");
    card = app.find<ToolsView>()->menuCard();
    card->setQuery("export");
    ASSERT_TRUE(test::waitFor([&] { return card->rowKeys() == std::vector<QString>{"Arquivo › Exportar"}; }, 3000));
    card = app.find<ToolsView>()->menuCard();
    card->pin("Arquivo › Exportar");
    ASSERT_TRUE(test::waitFor([&] {
        const auto profile = services.profiles().profile("code");
        return profile && std::count(profile->pinned.begin(), profile->pinned.end(), "m:Arquivo›Exportar") == 1;
    }, 3000));
    QTest::qWait(500);
    EXPECT_TRUE(app.find<ToolsView>()->sectionTitles().contains("Menus"));
    EXPECT_EQ(app.find<ToolsView>()->profileState()->text(), "perfil personalizado");
    // A command run from the card presses the fixture's menu item and heads the most used.
    card = app.find<ToolsView>()->menuCard();
    card->run("Arquivo › Exportar");
    EXPECT_TRUE(editor.waitFor("menu Exportar", 5000)) << editor.log().join('\n').toStdString();
    ASSERT_TRUE(test::waitFor([&] { return !services.profiles().usage().top("code", 4).empty(); }, 3000));
    card = app.find<ToolsView>()->menuCard();
    card->setQuery("");
    ASSERT_TRUE(test::waitFor([&] {
        card = app.find<ToolsView>()->menuCard();
        return card && card->rowKeys() == std::vector<QString>{"heading", "m:Arquivo›Exportar"};
    }, 3000));
    shoot("tools-menu-most-used");

    // Switched off, then the application ignored: a message in place of the cards.
    const std::pair<const char*, QString> messages[] = {{"tools-switched-off", "O Dazez Adezu está desligado."},
                                                        {"tools-no-context", "Abra um programa para ver as ferramentas dele aqui."}};
    for (const auto& [name, text] : messages) {
        const bool off = QString::fromUtf8(name).endsWith("off");
        services.settings().update([off](AppSettings& s) {
            s.dazezAdezuEnabled = !off;
            if (!off) s.dazezAdezuIgnoredApps = {"code"};
        });
        ASSERT_TRUE(test::waitFor([&] {
            return (tools = app.find<ToolsView>()) && !tools->hasContext() && tools->message() &&
                   tools->message()->text() == text && tools->message()->isVisible();
        }, 3000)) << name;
        EXPECT_FALSE(tools->message()->visibleRegion().isEmpty());
        EXPECT_TRUE(tools->keys().isEmpty());
        shoot(name);
    }
    services.settings().update([](AppSettings& s) {
        s.dazezAdezuEnabled = true;
        s.dazezAdezuIgnoredApps.clear();
    });
    ASSERT_TRUE(test::waitFor([&] { return (tools = app.find<ToolsView>()) && tools->hasContext(); }, 3000));
    app.window().model().send(NotchEvent::dismiss);
    QTest::qWait(600);

    // The preview: its toggle switches to the strip, which ends with the pinned command.
    services.settings().update([](AppSettings& s) { s.hoverBehavior = HoverBehavior::preview; });
    app.window().model().send(NotchEvent::hoverEntered);
    PreviewContent* preview = nullptr;
    ASSERT_TRUE(test::waitFor([&] { return (preview = app.find<PreviewContent>()) && preview->toggle(); }, 5000));
    EXPECT_EQ(preview->toggle()->accessibleName(), "Ferramentas do Editor de código");
    QTest::qWait(400);
    click(services, preview->toggle());
    ASSERT_TRUE(test::waitFor([&] { return (preview = app.find<PreviewContent>()) && preview->showsStrip(); }, 3000));
    QStringList shown;
    for (TouchKey* key : preview->strip()->keyViews()) shown << key->item().id;
    ASSERT_EQ(shown.size(), 9);
    EXPECT_EQ(shown.back(), "m:Arquivo›Exportar");
    QTest::qWait(600);
    for (const bool dark : {true, false}) {
        theme(app, dark);
        EXPECT_FALSE(test::screenshot("toolbar_x11", dark ? "strip-own-profile-dark" : "strip-own-profile-light").isNull());
    }
    // A strip key also types into the fixture.
    click(services, preview->strip()->keyViews().front());
    EXPECT_TRUE(test::waitFor([&] {
        editor.waitFor("-", 10);
        return editor.log().count("key P ctrl=1 alt=0") >= 2;
    }, 5000)) << editor.log().join('\n').toStdString();
    app.window().model().send(NotchEvent::hoverExited);
    app.window().model().send(NotchEvent::dismiss);
    QTest::qWait(500);

    // The colour pick over a red window.
    QWidget red;
    red.setWindowTitle("Vermelho");
    red.setAutoFillBackground(true);
    QPalette pal = red.palette();
    pal.setColor(QPalette::Window, QColor(255, 0, 0));
    red.setPalette(pal);
    red.setGeometry(1200, 600, 300, 200);  // clear of the fixture's window
    red.setWindowFlag(Qt::WindowStaysOnTopHint);
    red.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&red));
    QTest::qWait(400);
    const quint64 before = services.pasteboard().changeCount();
    ContextActions::perform(ContextTool::colorPicker, services.toolbarServices(), &app.window().model());
    ASSERT_TRUE(test::waitFor([&] { return ColorPicker::current() && ColorPicker::current()->isVisible(); }, 5000));
    services.input().movePointer(red.mapToGlobal(red.rect().center()));
    QTest::qWait(400);
    EXPECT_FALSE(test::screenshot("toolbar_x11", "picker").isNull());
    click(services, &red);
    ASSERT_TRUE(test::waitFor([&] { return services.pasteboard().changeCount() != before; }, 5000));
    EXPECT_EQ(services.pasteboard().text(), "#FF0000");
    EXPECT_EQ(ColorPicker::current(), nullptr);
}

// An application without a profile of its own: the preview's strip shows its category's keys and
// then the menu commands it used most.
TEST(ToolbarSession, FallbackStripWithLearnedKeys) {
    if (!inSession()) GTEST_SKIP() << "needs scripts/desktop-session";
    install("velto-rascunho", "Rascunho");
    Fixture editor("velto-rascunho", "Rascunho");
    test::RunningApp app(R"({"hasCompletedOnboarding": true, "hoverBehavior": "preview"})");
    AppServices& services = app.services();
    ASSERT_TRUE(bringToFront(services, editor.pid(), "velto-rascunho"));
    ASSERT_FALSE(services.profiles().profile("velto-rascunho").has_value());
    services.profiles().recordMenuUse({"Arquivo", "Exportar"}, "velto-rascunho");
    services.profiles().recordMenuUse({"Editar", "Mais", "Copiar"}, "velto-rascunho");
    services.profiles().recordMenuUse({"Editar", "Mais", "Copiar"}, "velto-rascunho");

    app.window().model().send(NotchEvent::hoverEntered);
    PreviewContent* preview = nullptr;
    ASSERT_TRUE(test::waitFor([&] { return (preview = app.find<PreviewContent>()) && preview->toggle(); }, 5000));
    QTest::qWait(400);
    ASSERT_TRUE(test::waitUntilStill(preview->toggle()));
    click(services, preview->toggle());
    ASSERT_TRUE(test::waitFor([&] { return (preview = app.find<PreviewContent>()) && preview->showsStrip(); }, 3000));
    // The keys slide in with the strip: each is on screen once it has arrived.
    test::waitFor([&] {
        for (TouchKey* key : preview->strip()->keyViews())
            if (key->visibleRegion().isEmpty()) return false;
        return true;
    });
    QStringList shown;
    for (TouchKey* key : preview->strip()->keyViews()) {
        shown << key->item().id;
        EXPECT_TRUE(key->isVisible());
        EXPECT_FALSE(key->visibleRegion().isEmpty()) << key->item().id.toStdString();
    }
    ASSERT_GE(shown.size(), 3);
    // The learned keys close the strip, the most used first.
    EXPECT_EQ(shown.mid(shown.size() - 2), (QStringList{"m:Editar›Mais›Copiar", "m:Arquivo›Exportar"}));
    QTest::qWait(600);
    for (const bool dark : {true, false}) {
        theme(app, dark);
        EXPECT_FALSE(test::screenshot("toolbar_x11", dark ? "strip-fallback-dark" : "strip-fallback-light").isNull());
    }
    app.window().model().send(NotchEvent::hoverExited);
}

// The side-click self-check of the real binary, with the fixture as the desktop's text editor: the
// click on its key reaches its panel, the key runs while the editor keeps the front, and the "x"
// it types is read back from the editor's text field.
TEST(ToolbarSession, SideClickProbeTypesIntoTheEditorInFront) {
    if (!inSession()) GTEST_SKIP() << "needs scripts/desktop-session";
    install("velto-bloco", "Bloco", QString::fromUtf8(test::qtWindowPath()) + " velto-bloco Bloco %f", "MimeType=text/plain;\n");
    test::writeAll(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/mimeapps.list",
                   "[Default Applications]\ntext/plain=velto-bloco.desktop\n");
    test::ScratchDir scratch;
    const QString report = scratch.file("sideclick.txt");
    QProcess velto;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    env.remove("NO_AT_BRIDGE");
    velto.setProcessEnvironment(env);
    velto.start(test::veltoBinary(), {"--probe-sideclick", report});
    velto.setProcessChannelMode(QProcess::MergedChannels);
    ASSERT_TRUE(velto.waitForFinished(40000));
    EXPECT_EQ(velto.exitCode(), 0) << velto.readAll().toStdString();
    const QStringList lines = QString::fromUtf8(test::readAll(report)).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 5) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines[0].startsWith("antes: frente=velto-bloco painel visível=true frame=(")) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].endsWith(", 80.0, 300.0, 60.0) nível=27")) << lines[0].toStdString();
    EXPECT_EQ(lines[1], R"(eventos: ["down@painel", "up@painel"])");
    EXPECT_EQ(lines[2], "no clique: app ativo=false painel chave=false frente=velto-bloco");
    EXPECT_EQ(lines[3], "depois: painel chave=false frente=velto-bloco");
    EXPECT_EQ(lines[4], "texto no editor de texto: “x” (esperado “x”) ✓");
}

// The live side-tools self-check from a second process of the binary, against a running instance
// on a machine of its own whose file manager is the fixture under GNOME Files' desktop id: the
// chevron is pressed over the accessibility bus, the key "Informações" (Ctrl+I, which opens a
// dialog in the fixture as in GNOME Files) is clicked, then pressed, each opening one dialog.
TEST(ToolbarSession, LiveSideToolsProbeOpensTheFileManagersInformationWindow) {
    if (!inSession()) GTEST_SKIP() << "needs scripts/desktop-session";
    test::Machine machine;
    test::writeAll(machine.support() + "/settings.json", R"({"hasCompletedOnboarding": true, "hoverBehavior": "none"})");
    test::writeAll(machine.path("/home/.local/share/applications/org.gnome.Nautilus.desktop"),
                   ("[Desktop Entry]\nType=Application\nName=Arquivos\nMimeType=inode/directory;\n"
                    "StartupWMClass=velto-qt-window\nExec=" +
                    QString::fromUtf8(test::qtWindowPath()) + " org.gnome.Nautilus Arquivos %f\n")
                       .toUtf8());
    test::writeAll(machine.path("/home/.config/mimeapps.list"),
                   "[Default Applications]\ninode/directory=org.gnome.Nautilus.desktop\n");
    QProcessEnvironment env = machine.environment();
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    env.remove("NO_AT_BRIDGE");

    // Without a running instance the check says so at once.
    {
        test::VeltoRun alone(machine, {"--probe-realside", "alone.txt"}, env);
        ASSERT_TRUE(alone.finished(30000)) << alone.log().toStdString();
        EXPECT_EQ(QString::fromUtf8(test::readAll(machine.path("/alone.txt"))).trimmed(), "Velto Deck não está em execução");
    }

    test::VeltoRun instance(machine, {}, env);
    ASSERT_TRUE(instance.waitForLog("Velto Deck iniciado")) << instance.log().toStdString();
    test::VeltoRun check(machine, {"--probe-realside", "real.txt"}, env);
    ASSERT_TRUE(check.finished(60000)) << check.log().toStdString();
    const QStringList lines = QString::fromUtf8(test::readAll(machine.path("/real.txt"))).split('\n', Qt::SkipEmptyParts);
    const std::string all = lines.join('\n').toStdString();
    ASSERT_EQ(lines.size(), 6) << all;
    EXPECT_EQ(lines[0], "frente: org.gnome.Nautilus");
    EXPECT_TRUE(lines[1].startsWith("botões: ") && lines[1].contains("Ferramentas do app em uso @")) << all;
    EXPECT_FALSE(lines[1].contains("Informações")) << all;
    EXPECT_TRUE(lines[2].startsWith("depois da seta: ") && lines[2].contains("Informações")) << all;
    EXPECT_EQ(lines[3], "janelas de informações: antes 0, depois 1 ✓");
    EXPECT_EQ(lines[4], "frente depois: org.gnome.Nautilus");
    EXPECT_EQ(lines[5], "AXPress 0: janelas 1 ✓");
}

// A terminal publishes no menus: the menu card says so once its read has ended, with no spinner
// left turning, instead of reading for ever.
TEST(ToolbarSession, TheMenuCardOfAnApplicationWithoutMenusSaysNoneWereFound) {
    if (!inSession()) GTEST_SKIP() << "needs scripts/desktop-session";
    QProcess xterm;
    xterm.start("xterm", {"-geometry", "60x8+60+400", "-title", "terminal sem menus"});
    ASSERT_TRUE(xterm.waitForStarted(5000));
    test::RunningApp app(R"({"hasCompletedOnboarding": true, "hoverBehavior": "none"})");
    AppServices& services = app.services();
    ASSERT_TRUE(test::waitFor([&] {
        if (!fixtureActive(services, xterm.processId()))
            for (const WindowInfo& w : services.windows().windows())
                if (w.pid == xterm.processId()) services.windows().requestActivation(w.id);
        QTest::qWait(100);
        const auto& front = services.context().frontApp();
        return front && front->pid == xterm.processId();
    }, 10000));
    services.commands().openModule("tools");
    QPointer<ToolsView> tools;
    ASSERT_TRUE(test::waitFor([&] { return (tools = app.find<ToolsView>()) && tools->isVisible() && tools->menuCard(); }, 8000))
        << "no card for " << services.context().frontApp()->bundleID.toStdString();
    AppMenuCard* card = tools->menuCard();
    auto placeholder = [&] {
        card = app.find<ToolsView>() ? app.find<ToolsView>()->menuCard() : nullptr;
        return card ? card->searchField()->editor()->placeholderText() : QString();
    };
    ASSERT_TRUE(test::waitFor([&] { return placeholder() == "Nenhum menu encontrado neste app"; }, 20000))
        << placeholder().toStdString();
    EXPECT_FALSE(card->spinner()->isVisible());
    EXPECT_TRUE(services.menus().commands().count(services.context().frontApp()->bundleID) == 0);
    ASSERT_TRUE(test::waitFor([&] { return !app.root()->isShapeAnimating(); }, 3000));
    QTest::qWait(500);
    for (const bool dark : {true, false}) {
        theme(app, dark);
        EXPECT_FALSE(test::screenshot("toolbar_x11", dark ? "tools-no-menus-dark" : "tools-no-menus-light").isNull());
    }
    xterm.terminate();
    xterm.waitForFinished(5000);
}

// The side keys of the real binary, used as a user does with the file manager in front: the
// pointer rests on "Informações" beside the collapsed notch and the panel stays closed (the keys
// are buttons, not the notch's hover zone), the click sends Ctrl+I to the file manager; the panel
// opened and closed by hover leaves the keys beside the notch again, and they still work.
TEST(ToolbarSession, ASideKeyOfTheRunningBinaryTakesItsClickAndComesBackAfterAHover) {
    if (!inSession()) GTEST_SKIP() << "needs scripts/desktop-session";
    test::Machine machine;
    test::writeAll(machine.support() + "/settings.json", R"({"hasCompletedOnboarding": true})");
    test::writeAll(machine.path("/home/.local/share/applications/org.gnome.Nautilus.desktop"),
                   "[Desktop Entry]\nType=Application\nName=Arquivos\nStartupWMClass=velto-qt-window\nExec=true\n");
    QProcessEnvironment env = machine.environment();
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    env.insert("VELTO_DEBUG", "1");
    env.remove("NO_AT_BRIDGE");
    // The pointer starts away from the notch; it moves as a mouse moves it (the notch follows the
    // device, not warps).
    test::SessionApplication::pointerTo(200, 700);
    test::FixtureWindow files(test::Toolkit::qt, "org.gnome.Nautilus", "Arquivos");
    test::VeltoRun velto(machine, {}, env);
    ASSERT_TRUE(velto.waitForLog("Velto Deck iniciado")) << velto.log().toStdString();
    test::run("xdotool", {"search", "--pid", QString::number(files.pid()), "--name", "^Arquivos$", "windowactivate"});

    test::AccessibilityBus bus;
    ASSERT_TRUE(bus.isAvailable());
    const auto chevron = bus.find("Ferramentas do app em uso", {}, 15000);
    ASSERT_TRUE(chevron) << velto.log().toStdString();
    ASSERT_TRUE(bus.press(*chevron));
    auto keyOnScreen = [&](int ms) -> std::optional<QRect> {
        std::optional<QRect> found;
        test::waitFor([&] {
            const auto key = bus.find("Informações", "push button", 200);
            if (!key) return false;
            const QRect frame = bus.extents(*key);
            if (frame.isEmpty()) return false;
            // The keys slide in: the place counts once it holds still.
            const bool still = found == frame;
            found = frame;
            return still;
        }, ms);
        return found;
    };
    auto opened = [&] { return velto.log().count("collapsed → expanded"); };
    auto closed = [&] { return velto.log().count("expanded → collapsed"); };
    auto useKey = [&](const QRect& key, int presses) {
        // The pointer rests on the key for a second: the panel stays closed.
        test::SessionApplication::pointerTo(key.center().x(), key.center().y());
        QTest::qWait(1000);
        EXPECT_EQ(opened(), presses - 1) << "resting on the key opened the panel";
        test::run("xdotool", {"click", "1"});
        // The file manager opens its information window on Ctrl+I.
        EXPECT_TRUE(test::waitFor([&] {
            files.waitFor("-", 10);
            return files.log().count("dialog Informações") == presses;
        }, 5000)) << files.log().join('\n').toStdString() << "\n" << velto.log().toStdString();
        EXPECT_EQ(opened(), presses - 1) << "the click opened the panel";
        // Closed again, the file manager's own window in front.
        QTest::qWait(300);
        test::run("xdotool", {"key", "Escape"});
        test::run("xdotool", {"search", "--pid", QString::number(files.pid()), "--name", "^Arquivos$", "windowactivate"});
        QTest::qWait(500);
    };
    auto key = keyOnScreen(5000);
    ASSERT_TRUE(key) << "the key never showed";
    useKey(*key, 1);

    // Opened and closed by hover.
    int screenWidth = 1920;
    {
        QProcess geometry;
        geometry.start("xdotool", {"getdisplaygeometry"});
        geometry.waitForFinished(5000);
        screenWidth = QString::fromUtf8(geometry.readAll()).split(' ').value(0).toInt();
    }
    test::SessionApplication::pointerTo(screenWidth / 2, 3);
    ASSERT_TRUE(test::waitFor([&] { return opened() == 1; }, 3000)) << velto.log().toStdString();
    QTest::qWait(700);
    test::SessionApplication::pointerTo(200, 700);
    ASSERT_TRUE(test::waitFor([&] { return closed() == 1; }, 3000)) << velto.log().toStdString();
    QTest::qWait(700);
    key = keyOnScreen(5000);
    ASSERT_TRUE(key) << "the keys did not come back after the panel closed";
    test::screenshot("toolbar_x11", "side-keys-after-hover");
    useKey(*key, 2);
}
