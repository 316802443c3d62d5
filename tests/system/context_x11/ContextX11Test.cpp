// The context toolbar's desktop side against real windows on the session's X server and the real
// accessibility bus: a Qt window (QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1) and a GTK 3 one, each logging
// what reaches it. The front application follows a window switch once; a browser tab's meeting is
// seen within 2 s; menus are read, pressed and a pick by the pointer is counted; Ctrl+S typed by
// XTest reaches the window; a button on top is clicked and a covered one pressed by its action.

#include "core/support/Clock.h"
#include "platform/linux/LinuxAccessibility.h"
#include "platform/linux/LinuxClock.h"
#include "platform/linux/X11KeyMap.h"
#include "platform/linux/X11KeyMonitor.h"
#include "platform/linux/X11PointerMonitor.h"
#include "platform/linux/X11SyntheticInput.h"
#include "platform/linux/X11WindowList.h"
#include "platform/linux/XdgAppCatalog.h"
#include "system/context/ContextService.h"
#include "system/context/KeystrokeSender.h"
#include "system/context/MenuBarService.h"
#include "system/context/MenuReader.h"
#include "system/context/WebPageButton.h"
#include "support/FixtureWindow.h"
#include "support/TestEnvironment.h"
#include "support/X11Client.h"

#include <X11/keysym.h>

#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

using namespace velto;

namespace {

bool inSession() { return !qEnvironmentVariableIsEmpty("VELTO_DESKTOP_SESSION"); }

using test::Toolkit;
const char* name(Toolkit t) { return t == Toolkit::qt ? "Qt" : "GTK"; }

using Window = test::FixtureWindow;

struct Desktop {
    LinuxClock clock;
    X11WindowList windows;
    XdgAppCatalog apps;
    LinuxAccessibility a11y;
    X11SyntheticInput input;
    X11KeyMap keys;

    std::optional<quint32> windowOf(qint64 pid) const {
        for (const WindowInfo& w : windows.windows())
            if (w.pid == pid) return w.id;
        return std::nullopt;
    }
    bool isActive(qint64 pid) const {
        const auto active = windows.activeWindow();
        const auto w = active ? windows.window(*active) : std::nullopt;
        return w && w->pid == pid;
    }
    bool activate(qint64 pid) {
        return QTest::qWaitFor([&] {
            if (const auto w = windowOf(pid); w && !isActive(pid)) windows.requestActivation(*w);
            QTest::qWait(100);
            return isActive(pid);
        }, 8000);
    }
    template <class T>
    T wait(QFuture<T> future, int ms = 8000) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return future.isFinished(); }, ms));
        return future.result();
    }
    // The application joins the bus a moment after its window shows.
    std::vector<MenuCommand> readMenus(qint64 pid) {
        std::vector<MenuCommand> commands;
        QTest::qWaitFor([&] {
            commands = wait(a11y.run([pid](AccessibleTree& t) { return MenuReader::read(t, pid); }));
            return commands.size() >= 3;
        }, 10000);
        return commands;
    }
    std::optional<QRect> extentsOf(qint64 pid, QStringList path) {
        return wait(a11y.run([pid, path](AccessibleTree& t) -> std::optional<QRect> {
            const auto bar = MenuReader::menuBar(t, pid);
            if (!bar) return std::nullopt;
            using F = AccessibleTree::Field;
            for (const AccessibleNode& e : t.describe(t.describe(*bar, F::children, 1000).children, F::name, 1000))
                if (e.name == path.front()) return t.extents(e.element, 1000);
            return std::nullopt;
        }));
    }
};

class ContextX11 : public ::testing::TestWithParam<Toolkit> {
protected:
    void SetUp() override {
        if (!inSession()) GTEST_SKIP() << "needs scripts/desktop-session";
    }
};

}  // namespace

TEST_P(ContextX11, MenusAreReadPressedAndAPointerPickIsCounted) {
    Desktop d;
    Window editor(GetParam(), "org.example.Editor", "Editor");
    ASSERT_TRUE(d.activate(editor.pid()));
    const auto commands = d.readMenus(editor.pid());
    QStringList ids, shown;
    for (const MenuCommand& c : commands) {
        ids << c.id();
        shown << (c.shortcut ? c.shortcut->display() + " " + c.shortcut->glyphs() : QString());
    }
    EXPECT_EQ(ids, (QStringList{"Arquivo › Salvar", "Arquivo › Exportar", "Editar › Mais › Copiar"})) << name(GetParam());
    EXPECT_EQ(shown.value(0), "Ctrl+S ⌘S");

    EXPECT_TRUE(d.wait(d.a11y.run([pid = editor.pid()](AccessibleTree& t) {
        return MenuReader::press(t, {"Editar", "Mais", "Copiar"}, pid);
    })));
    EXPECT_TRUE(editor.waitFor("menu Copiar")) << editor.log().join('\n').toStdString();

    // A pick with the pointer: the menu opened and its item clicked, as a user does.
    X11KeyMonitor keyMonitor;
    X11PointerMonitor pointerMonitor;
    MenuBarService menus(d.a11y, keyMonitor, pointerMonitor, d.clock);
    std::vector<QStringList> picked;
    QObject::connect(&menus, &MenuBarService::menuUsed, [&](const QString& id, const QStringList& path) {
        EXPECT_EQ(id, "org.example.Editor");
        picked.push_back(path);
    });
    menus.observe(editor.pid(), "org.example.Editor");
    ASSERT_TRUE(QTest::qWaitFor([&] { return menus.observedPID() == editor.pid(); }, 5000));
    QTest::qWait(500);  // the bus has the watch
    const auto entry = d.extentsOf(editor.pid(), {"Arquivo"});
    ASSERT_TRUE(entry);
    const auto click = [&](QPoint at) {
        d.input.movePointer(at);
        QTest::qWait(80);
        d.input.button(1, true);
        QTest::qWait(60);
        d.input.button(1, false);
    };
    click(entry->center());
    // The open menu's item, found by its title.
    std::optional<QRect> item;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        item = d.wait(d.a11y.run([pid = editor.pid()](AccessibleTree& t) -> std::optional<QRect> {
            using F = AccessibleTree::Field;
            const auto bar = MenuReader::menuBar(t, pid);
            if (!bar) return std::nullopt;
            std::vector<AccessibleElement> level = t.describe(*bar, F::children, 1000).children;
            for (int depth = 0; depth < 3 && !level.empty(); ++depth) {
                std::vector<AccessibleElement> next;
                for (const AccessibleNode& n : t.describe(level, F::name | F::states | F::children, 1000)) {
                    if (n.name == "Exportar" && accessible::has(n.states, accessible::showing)) return t.extents(n.element, 1000);
                    next.insert(next.end(), n.children.begin(), n.children.end());
                }
                level = std::move(next);
            }
            return std::nullopt;
        }));
        return item && item->width() > 2;
    }, 5000));
    QTest::qWait(300);
    d.input.movePointer(item->center());
    QTest::qWait(300);  // the item takes the selection under the pointer
    d.input.button(1, true);
    QTest::qWait(60);
    d.input.button(1, false);
    EXPECT_TRUE(editor.waitFor("menu Exportar")) << editor.log().join('\n').toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !picked.empty(); }, 5000)) << name(GetParam());
    EXPECT_EQ(picked, (std::vector<QStringList>{{"Arquivo", "Exportar"}}));
}

TEST_P(ContextX11, CtrlSIsTypedIntoTheWindowAndButtonsArePressed) {
    Desktop d;
    Window editor(GetParam(), "org.example.Editor", "Editor");
    ASSERT_TRUE(d.activate(editor.pid()));
    d.readMenus(editor.pid());  // on the bus

    KeystrokeSender sender(d.a11y, d.input, d.keys, d.windows, d.clock);
    std::optional<std::expected<void, KeystrokeSender::Failure>> sent;
    sender.send(Shortcut("s", KeyCombo::Modifiers::command), editor.pid(), [&](auto r) { sent = r; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return sent.has_value(); }, 5000));
    EXPECT_TRUE(*sent);
    EXPECT_TRUE(editor.waitFor("menu Salvar")) << editor.log().join('\n').toStdString();

    // On top and in front: clicked with the pointer, which goes back where it was.
    d.input.warpPointer({10, 10});
    QTest::qWait(100);
    std::optional<bool> pressed;
    WebPageButton::press(d.a11y, d.input, d.windows, d.clock, {"apresentar"}, editor.pid(), [&](bool p) { pressed = p; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return pressed.has_value(); }, 8000));
    EXPECT_TRUE(*pressed);
    EXPECT_TRUE(editor.waitFor("clicked Apresentar agora")) << editor.log().join('\n').toStdString();
    EXPECT_EQ(d.input.pointer(), QPoint(10, 10));

    // Covered by another window in front: pressed by its action, the pointer untouched.
    Window cover(Toolkit::gtk, "org.example.Cover", "Cobre");
    ASSERT_TRUE(d.activate(cover.pid()));
    const int clicks = int(editor.log().count("clicked Apresentar agora"));
    pressed.reset();
    d.input.warpPointer({15, 15});
    QTest::qWait(100);
    WebPageButton::press(d.a11y, d.input, d.windows, d.clock, {"apresentar"}, editor.pid(), [&](bool p) { pressed = p; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return pressed.has_value(); }, 8000));
    EXPECT_TRUE(*pressed);
    EXPECT_TRUE(QTest::qWaitFor([&] {
        editor.waitFor("-", 50);
        return editor.log().count("clicked Apresentar agora") == clicks + 1;
    }, 5000)) << editor.log().join('\n').toStdString();
    EXPECT_TRUE(cover.log().filter("clicked").isEmpty());
    EXPECT_EQ(d.input.pointer(), QPoint(15, 15));
    EXPECT_TRUE(d.isActive(cover.pid()));
}

// Quitting in the middle of a shortcut (the sender destroyed between its keys) lets go of every
// modifier it pressed: a modifier left down would hold for the whole desktop.
TEST(ContextX11Keys, ASenderGoneInTheMiddleOfAShortcutLeavesNoModifierDown) {
    if (!inSession()) GTEST_SKIP() << "needs scripts/desktop-session";
    Desktop d;
    Window editor(Toolkit::gtk, "org.example.Editor", "Editor");
    ASSERT_TRUE(d.activate(editor.pid()));
    test::XClient x;
    std::vector<xcb_keycode_t> modifiers;
    for (const quint32 sym : {XK_Control_L, XK_Alt_L, XK_Shift_L})
        if (const auto code = d.keys.keycode(sym)) modifiers.push_back(xcb_keycode_t(*code));
    ASSERT_EQ(modifiers.size(), 3u);
    // Which of them the server holds down.
    const auto down = [&] {
        std::vector<bool> out;
        auto* keymap = xcb_query_keymap_reply(x.c, xcb_query_keymap(x.c), nullptr);
        for (const xcb_keycode_t code : modifiers) out.push_back(keymap && (keymap->keys[code / 8] & (1 << (code % 8))));
        std::free(keymap);
        return out;
    };
    // Let go at the end whatever happened, so that no later test types with them.
    const auto release = qScopeGuard([&] {
        for (const xcb_keycode_t code : modifiers) x.keycode(code, false);
    });

    ManualClock clock;
    auto sender = std::make_unique<KeystrokeSender>(d.a11y, d.input, d.keys, d.windows, clock);
    using M = KeyCombo::Modifiers;
    bool finished = false;
    sender->send(Shortcut("s", M{M::command, M::option, M::shift}), editor.pid(), [&](auto) { finished = true; });
    // Ctrl goes down at once, Alt and Shift each after a pause.
    clock.advance(KeystrokeSender::modifierPause);
    clock.advance(KeystrokeSender::modifierPause);
    ASSERT_TRUE(test::waitFor([&] { return down() == std::vector<bool>{true, true, true}; }));
    sender.reset();
    EXPECT_TRUE(test::waitFor([&] { return down() == std::vector<bool>{false, false, false}; }));
    EXPECT_FALSE(finished);
}

INSTANTIATE_TEST_SUITE_P(Toolkits, ContextX11, ::testing::Values(Toolkit::qt, Toolkit::gtk),
                         [](const auto& info) { return std::string(name(info.param)); });

TEST(ContextX11Front, AWindowSwitchChangesTheFrontApplicationOnceAndAMeetingIsSeenWithinTwoSeconds) {
    if (!inSession()) GTEST_SKIP() << "needs scripts/desktop-session";
    Desktop d;
    Window editor(Toolkit::gtk, "org.example.Editor", "Editor");
    ASSERT_TRUE(d.activate(editor.pid()));
    ContextService context(d.windows, d.apps, d.a11y, d.clock);
    context.start();
    ASSERT_TRUE(context.frontApp());
    EXPECT_EQ(context.frontApp()->bundleID, "org.example.Editor");
    EXPECT_EQ(context.frontApp()->pid, editor.pid());

    QSignalSpy changed(&context, &ContextService::frontAppChanged);
    Window browser(Toolkit::gtk, "org.mozilla.firefox", "Meet - abc-defg-hij - Mozilla Firefox");
    ASSERT_TRUE(d.activate(browser.pid()));
    QTest::qWait(300);
    EXPECT_EQ(changed.count(), 1);
    ASSERT_TRUE(context.frontApp());
    EXPECT_EQ(context.frontApp()->bundleID, "org.mozilla.firefox");
    EXPECT_EQ(context.frontApp()->pid, browser.pid());
    EXPECT_TRUE(QTest::qWaitFor([&] { return context.webMeeting().has_value(); }, 2000));
    ASSERT_TRUE(context.webMeeting());
    EXPECT_EQ(context.webMeeting()->name, "abc-defg-hij");
    EXPECT_EQ(context.meetingBrowserPID(), browser.pid());
    EXPECT_EQ(context.windowTitles(browser.pid()), QStringList{"Meet - abc-defg-hij - Mozilla Firefox"});
}

namespace {

// The application binary's self-check: its status, its report's lines.
std::pair<int, QStringList> probe(const QStringList& arguments, const QString& report) {
    QProcess velto;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "xcb");
    velto.setProcessEnvironment(env);
    velto.start(test::veltoBinary(), arguments);
    if (!velto.waitForFinished(30000)) {
        velto.kill();
        velto.waitForFinished(3000);
        return {-1, {}};
    }
    const QString text = QString::fromUtf8(test::readAll(report));
    return {velto.exitStatus() == QProcess::NormalExit ? velto.exitCode() : -1,
            text.split('\n', Qt::SkipEmptyParts)};
}

}  // namespace

TEST(ContextX11Probes, MenusListsEveryCommandWithItsShortcutTheLinuxWayAndAdobeFindsNothingOpen) {
    if (!inSession()) GTEST_SKIP() << "needs scripts/desktop-session";
    test::ScratchDir scratch;
    Window editor(Toolkit::gtk, "org.example.Editor", "Editor");
    Desktop d;
    d.readMenus(editor.pid());  // on the bus
    const auto [status, lines] = probe({"--probe-menus", "org.example.Editor", scratch.file("menus.txt")},
                                       scratch.file("menus.txt"));
    EXPECT_EQ(status, 0);
    EXPECT_EQ(lines, (QStringList{"Arquivo › Salvar  [Ctrl+S]", "Arquivo › Exportar", "Editar › Mais › Copiar"}))
        << lines.join('\n').toStdString();

    const auto [missing, none] = probe({"--probe-menus", "org.example.Nada", scratch.file("none.txt")},
                                       scratch.file("none.txt"));
    EXPECT_EQ(missing, 0);
    EXPECT_EQ(none, QStringList{"não está aberto"});

    const auto [adobe, adobeLines] = probe({"--probe-adobe", scratch.file("adobe.txt")}, scratch.file("adobe.txt"));
    EXPECT_EQ(adobe, 0);
    ASSERT_EQ(adobeLines.size(), 2);
    for (const QString& line : adobeLines) EXPECT_TRUE(line.endsWith(": não está aberto")) << line.toStdString();
}

// A desktop where nothing has started the accessibility bus (a session of its own, with a Qt
// window that joins the bus once it appears): the menus probe's read is what starts the bus, and
// that first read still finds the window's commands. This Qt names the window's application by its
// class only (velto-qt-window).
TEST(ContextX11Probes, TheFirstMenuReadOfTheAccessibilityBusItStartsFindsTheCommands) {
    if (!inSession()) GTEST_SKIP() << "needs scripts/desktop-session";
    test::ScratchDir scratch;
    const char* script = R"sh(
"$1" org.example.Editor Editor >"$3/window.log" 2>&1 &
window=$!
for _ in $(seq 1 150); do grep -qx ready "$3/window.log" && break; sleep 0.1; done
owned=$(gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
  --method org.freedesktop.DBus.NameHasOwner org.a11y.Bus)
[ "$owned" = "(false,)" ] || { echo "the accessibility bus runs already: $owned" >&2; kill $window; exit 3; }
QT_QPA_PLATFORM=xcb "$2" --probe-menus velto-qt-window "$3/menus.txt"
status=$?
kill $window
exit $status
)sh";
    QProcess session;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    env.remove("NO_AT_BRIDGE");
    session.setProcessEnvironment(env);
    session.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    session.start(test::sourceDir() + "/scripts/desktop-session",
                  {"--no-keyring", "bash", "-c", script, "bash", QString::fromUtf8(test::qtWindowPath()),
                   test::veltoBinary(), scratch.path()});
    ASSERT_TRUE(session.waitForFinished(60000));
    EXPECT_EQ(session.exitCode(), 0);
    EXPECT_EQ(QString::fromUtf8(test::readAll(scratch.file("menus.txt"))).split('\n', Qt::SkipEmptyParts),
              (QStringList{"Arquivo › Salvar  [Ctrl+S]", "Arquivo › Exportar", "Editar › Mais › Copiar"}))
        << test::readAll(scratch.file("window.log")).toStdString();
}

TEST(ContextX11Probes, SmartAndMeetingReportTheBrowserItsMenusAndItsMeeting) {
    if (!inSession()) GTEST_SKIP() << "needs scripts/desktop-session";
    test::ScratchDir scratch;
    Window browser(Toolkit::gtk, "org.mozilla.firefox", "Meet - abc-defg-hij - Mozilla Firefox");
    Desktop d;
    d.readMenus(browser.pid());
    const auto [smart, smartLines] = probe({"--probe-smart", scratch.file("smart.txt")}, scratch.file("smart.txt"));
    EXPECT_EQ(smart, 0);
    ASSERT_FALSE(smartLines.isEmpty());
    EXPECT_EQ(smartLines.front(), "acessibilidade: true");
    EXPECT_EQ(smartLines.filter(QRegularExpression(
                  "^menus org\\.mozilla\\.firefox: 3 comandos em \\d+ ms — Arquivo › Salvar \\[Ctrl\\+S\\] \\| "
                  "Arquivo › Exportar \\| Editar › Mais › Copiar$")).size(), 1)
        << smartLines.join('\n').toStdString();

    const auto [meeting, meetingLines] = probe({"--probe-meeting", scratch.file("meeting.txt")}, scratch.file("meeting.txt"));
    EXPECT_EQ(meeting, 0);
    EXPECT_TRUE(meetingLines.contains("org.mozilla.firefox: “Meet - abc-defg-hij - Mozilla Firefox” → Google Meet abc-defg-hij"))
        << meetingLines.join('\n').toStdString();
    EXPECT_TRUE(meetingLines.contains("botão de compartilhar encontrado (sem apertar): Apresentar agora"));
    EXPECT_TRUE(browser.log().filter("clicked").isEmpty());  // looked at, never pressed
}
