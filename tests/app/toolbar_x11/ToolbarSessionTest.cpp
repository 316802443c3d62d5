// The toolbar beside the notch in the desktop session, with a Qt fixture application whose id
// ("code") has a built-in profile: the chevron opens the side keys, a key types its shortcut into
// the fixture (which stays active), the preview's toggle shows the strip, a command pinned in the
// Tools module's menu card joins the strip, and the colour pick over a red window copies its
// colour. Clicks are real pointer clicks through the X server; screenshots dark and light.

#include "core/context/ProfileStore.h"
#include "core/settings/SettingsStore.h"
#include "platform/Pasteboard.h"
#include "platform/SyntheticInput.h"
#include "platform/WindowList.h"
#include "support/RunningApp.h"
#include "support/X11Client.h"
#include "system/context/ContextService.h"
#include "system/context/MenuBarService.h"
#include "ui/context/ColorPicker.h"
#include "ui/context/ContextActions.h"
#include "ui/kit/NotchTextField.h"
#include "ui/modules/tools/AppMenuCard.h"
#include "ui/modules/tools/ToolsView.h"
#include "ui/views/CollapsedContent.h"
#include "ui/views/ContextStrip.h"
#include "ui/views/PreviewContent.h"
#include "ui/views/SideTools.h"
#include "ui/views/TouchKey.h"

#include <QLineEdit>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

namespace velto::test {
const char* qtWindowPath();
}

using namespace velto;

namespace {

bool inSession() { return !qEnvironmentVariableIsEmpty("VELTO_DESKTOP_SESSION"); }

class Fixture {
public:
    Fixture() {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.remove("NO_AT_BRIDGE");
        m_process.setProcessEnvironment(env);
        m_process.start(QString::fromUtf8(test::qtWindowPath()), {"code", "Editor de código"});
        EXPECT_TRUE(m_process.waitForStarted(5000));
        EXPECT_TRUE(waitFor("ready", 15000)) << m_log.join('\n').toStdString();
    }
    ~Fixture() {
        m_process.kill();
        m_process.waitForFinished(3000);
    }
    qint64 pid() const { return m_process.processId(); }
    bool waitFor(const QString& line, int ms = 5000) {
        return QTest::qWaitFor([&] {
            m_process.waitForReadyRead(10);
            while (m_process.canReadLine()) m_log << QString::fromUtf8(m_process.readLine()).trimmed();
            return m_log.contains(line);
        }, ms);
    }
    const QStringList& log() const { return m_log; }

private:
    QProcess m_process;
    QStringList m_log;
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

}  // namespace

TEST(ToolbarSession, SideKeysStripMenuCardAndColourPick) {
    if (!inSession()) GTEST_SKIP() << "needs scripts/desktop-session";
    // The fixture installed as "code" (the built-in profile's id), found by its window class.
    test::writeAll(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/applications/code.desktop",
                   "[Desktop Entry]\nType=Application\nName=Editor de código\nExec=true\n"
                   "StartupWMClass=velto-qt-window\n");
    Fixture editor;
    test::RunningApp app(R"({"hasCompletedOnboarding": true, "hoverBehavior": "none"})");
    AppServices& services = app.services();
    ASSERT_TRUE(test::waitFor([&] {
        if (!fixtureActive(services, editor.pid()))
            for (const WindowInfo& w : services.windows().windows())
                if (w.pid == editor.pid()) services.windows().requestActivation(w.id);
        QTest::qWait(100);
        const auto& front = services.context().frontApp();
        return front && front->bundleID == "code";
    }, 10000)) << "in front: " << (services.context().frontApp() ? services.context().frontApp()->bundleID.toStdString() : "-");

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

    // The Tools module: the profile's sections and the menu card; a command pinned there.
    services.commands().openModule("tools");
    ToolsView* tools = nullptr;
    ASSERT_TRUE(test::waitFor([&] { return (tools = app.find<ToolsView>()) && tools->isVisible() && tools->menuCard(); }, 8000));
    EXPECT_EQ(tools->sectionTitles(), (QStringList{"Editor", "Velto Deck", "Arquivo"}));
    ASSERT_TRUE(test::waitFor([&] { return services.menus().commands().count("code") > 0; }, 15000))
        << "the fixture's menus were never read";
    AppMenuCard* card = tools->menuCard();
    card->setQuery("export");
    ASSERT_TRUE(test::waitFor([&] { return card->rowKeys() == std::vector<QString>{"Arquivo › Exportar"}; }, 3000));
    QTest::qWait(500);
    for (const bool dark : {true, false}) {
        theme(app, dark);
        EXPECT_FALSE(test::screenshot("toolbar_x11", dark ? "tools-search-dark" : "tools-search-light").isNull());
    }
    card = app.find<ToolsView>()->menuCard();
    card->pin("Arquivo › Exportar");
    ASSERT_TRUE(test::waitFor([&] {
        const auto profile = services.profiles().profile("code");
        return profile && std::count(profile->pinned.begin(), profile->pinned.end(), "m:Arquivo›Exportar") == 1;
    }, 3000));
    QTest::qWait(500);
    EXPECT_TRUE(app.find<ToolsView>()->sectionTitles().contains("Menus"));
    EXPECT_EQ(app.find<ToolsView>()->profileState()->text(), "perfil personalizado");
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
