// Another application's menu bar on the in-memory accessibility tree: what is read (Qt's and GTK's
// shapes, separators, disabled items, the depth limit, the cap), what is pressed, the chosen item's
// path, and the learning of picks (Return or a release inside the item counts, Escape and a release
// elsewhere do not).

#include "system/context/MenuBarService.h"
#include "system/context/MenuReader.h"

#include "core/support/Clock.h"
#include "platform/KeyMonitor.h"
#include "platform/ScreenCoordinates.h"
#include "platform/memory/MemoryAccessibility.h"
#include "platform/memory/MemoryKeyMonitor.h"
#include "platform/memory/MemoryPointerMonitor.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include <X11/keysym.h>

using namespace velto;

namespace {

using A = MemoryAccessibility;
constexpr qint64 kPid = 4242;
constexpr quint64 kActive = A::shown | accessible::bit(accessible::active);
constexpr quint64 kDisabled = A::shown & ~accessible::bit(accessible::enabled);

// An editor with a Qt-shaped "Arquivo" menu (items under an untitled menu object) and a GTK-shaped
// "Editar" menu (items straight under the entry).
struct Editor {
    A& a11y;
    AccessibleElement app, frame, bar, arquivo, salvar, exportar, png, editar, copiar, colar;

    explicit Editor(A& a) : a11y(a) {
        app = a11y.addApplication(kPid, "Editor");
        frame = a11y.add(app, accessible::frame, "Editor", kActive);
        const auto filler = a11y.add(frame, accessible::filler, "");
        bar = a11y.add(filler, accessible::menuBar, "");
        arquivo = a11y.add(bar, accessible::menu, "Arquivo");
        const auto qtMenu = a11y.add(arquivo, accessible::menu, "");
        salvar = item(qtMenu, "Salvar", "Ctrl+S");
        a11y.add(qtMenu, accessible::separator, "");
        exportar = a11y.add(qtMenu, accessible::menu, "Exportar");
        const auto exportMenu = a11y.add(exportar, accessible::menu, "");
        png = item(exportMenu, "PNG", "Ctrl+Shift+E");
        item(qtMenu, "Fechar", "Alt+F");  // Qt's mnemonic where the item has no shortcut
        editar = a11y.add(bar, accessible::menu, "Editar");
        copiar = item(editar, "Copiar", "c;<Control>e:c;<Primary>c");
        colar = item(editar, "Colar", "o;;", kDisabled);
    }
    AccessibleElement item(const AccessibleElement& under, const QString& title, const QString& binding,
                           quint64 states = A::shown) {
        const auto e = a11y.add(under, accessible::menuItem, title, states);
        a11y.edit(e, [&](A::Node& n) {
            n.keyBinding = binding;
            n.actions = QStringList{"click"};
        });
        return e;
    }
};

template <class T>
T wait(QFuture<T> future) {
    EXPECT_TRUE(QTest::qWaitFor([&] { return future.isFinished(); }, 5000));
    return future.result();
}

std::vector<MenuCommand> read(A& a11y, qint64 pid = kPid) {
    return wait(a11y.run([pid](AccessibleTree& tree) { return MenuReader::read(tree, pid); }));
}

bool press(A& a11y, const QStringList& path) {
    return wait(a11y.run([path](AccessibleTree& tree) { return MenuReader::press(tree, path, kPid); }));
}

QStringList pathOf(A& a11y, const AccessibleElement& e) {
    return wait(a11y.run([e](AccessibleTree& tree) { return MenuReader::path(tree, e); }));
}

}  // namespace

TEST(MenuReader, ReadsBothToolkitsShapesWithShortcutsInBothForms) {
    A a11y;
    Editor editor(a11y);
    const auto commands = read(a11y);
    ASSERT_EQ(commands.size(), 5u);
    std::vector<QString> ids, shown, stored;
    for (const MenuCommand& c : commands) {
        ids.push_back(c.id());
        shown.push_back(c.shortcut ? c.shortcut->display() : QString());
        stored.push_back(c.shortcut ? c.shortcut->glyphs() : QString());
    }
    EXPECT_EQ(ids, (std::vector<QString>{"Arquivo › Salvar", "Arquivo › Exportar › PNG", "Arquivo › Fechar",
                                         "Editar › Copiar", "Editar › Colar"}));
    EXPECT_EQ(shown, (std::vector<QString>{"Ctrl+S", "Ctrl+Shift+E", "", "Ctrl+C", ""}));
    EXPECT_EQ(stored, (std::vector<QString>{"⌘S", "⇧⌘E", "", "⌘C", ""}));
    EXPECT_TRUE(commands[3].isEnabled);
    EXPECT_FALSE(commands[4].isEnabled);  // a disabled item is listed as such
}

TEST(MenuReader, KeyBindingsOfBothToolkits) {
    struct Case {
        const char* binding;
        const char* title;
        const char* glyphs;  // empty: no shortcut
    };
    const std::vector<Case> cases{
        {"Ctrl+S", "Salvar", "⌘S"},
        {"Ctrl+Shift+S;Ctrl+Alt+S", "Salvar como", "⇧⌘S"},
        {"Ctrl+Alt+F", "Buscar", "⌥⌘F"},
        {"Alt+A", "Abrir", ""},  // a mnemonic, not a shortcut
        {"Alt+X", "Abrir", "⌥X"},
        {"Meta+K", "Comandos", "⌃K"},  // Super is stored as control
        {"F5", "Recarregar", "F5"},
        {"s;<Control>f:s;<Primary>s", "Salvar", "⌘S"},
        {"e;;<Primary><Shift>e", "Exportar", "⇧⌘E"},
        {"n;;", "Novo", ""},
        {"", "Novo", ""},
    };
    for (const Case& c : cases) {
        const auto s = MenuShortcut::fromKeyBinding(QString::fromUtf8(c.binding), QString::fromUtf8(c.title));
        EXPECT_EQ(s ? s->glyphs() : QString(), QString::fromUtf8(c.glyphs)) << c.binding;
    }
}

TEST(MenuReader, TheThirdLevelIsTheLastAndTheListStopsAt1500) {
    A a11y;
    const auto app = a11y.addApplication(kPid, "Grande");
    const auto frame = a11y.add(app, accessible::frame, "Grande", kActive);
    const auto bar = a11y.add(frame, accessible::menuBar, "");
    const auto top = a11y.add(bar, accessible::menu, "Menu");
    const auto one = a11y.add(top, accessible::menu, "Um");
    const auto two = a11y.add(one, accessible::menu, "Dois");
    const auto three = a11y.add(two, accessible::menu, "Três");
    a11y.add(three, accessible::menuItem, "Quatro");
    auto commands = read(a11y);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].path, (QStringList{"Menu", "Um", "Dois", "Três"}));

    const auto many = a11y.add(bar, accessible::menu, "Muitos");
    for (int i = 0; i < 2000; ++i) a11y.add(many, accessible::menuItem, QStringLiteral("Item %1").arg(i));
    commands = read(a11y);
    EXPECT_EQ(commands.size(), MenuReader::maxCommands);
    EXPECT_EQ(commands.back().title(), "Item 1498");

    EXPECT_TRUE(read(a11y, 999).empty());  // no such application on the bus
}

TEST(MenuReader, PressMatchesTitlesExactlyAndLevelByLevel) {
    A a11y;
    Editor editor(a11y);
    EXPECT_TRUE(press(a11y, {"Arquivo", "Exportar", "PNG"}));
    EXPECT_FALSE(press(a11y, {"Arquivo", "salvar"}));  // letter case counts
    EXPECT_FALSE(press(a11y, {"Arquivo", "Imprimir"}));
    EXPECT_FALSE(press(a11y, {"Editar", "Colar"}));  // disabled
    EXPECT_FALSE(press(a11y, {}));
    a11y.edit(editor.editar, [](A::Node& n) { n.actions = QStringList{"click"}; });
    EXPECT_TRUE(press(a11y, {"Editar"}));  // one title: the bar's entry itself
    const auto performed = a11y.performed();
    ASSERT_EQ(performed.size(), 2u);
    EXPECT_EQ(performed[0].element, editor.png);
    EXPECT_EQ(performed[0].index, 0);
    EXPECT_EQ(performed[1].element, editor.editar);
}

TEST(MenuReader, AChosenItemsPathRunsFromTheBarsEntry) {
    A a11y;
    Editor editor(a11y);
    EXPECT_EQ(pathOf(a11y, editor.png), (QStringList{"Arquivo", "Exportar", "PNG"}));
    EXPECT_EQ(pathOf(a11y, editor.copiar), (QStringList{"Editar", "Copiar"}));
    // A menu item alone under a window is no command.
    const auto popup = a11y.add(editor.frame, accessible::popupMenu, "");
    const auto lone = a11y.add(popup, accessible::menuItem, "Sozinho");
    EXPECT_TRUE(pathOf(a11y, lone).isEmpty());
}

namespace {

struct Service {
    ManualClock clock;
    A a11y;
    MemoryKeyMonitor keys;
    MemoryPointerMonitor pointer;
    MenuBarService menus{a11y, keys, pointer, clock};
    Editor editor{a11y};
    std::vector<std::pair<QString, QStringList>> used;

    Service() {
        QObject::connect(&menus, &MenuBarService::menuUsed,
                         [this](const QString& id, const QStringList& path) { used.emplace_back(id, path); });
        a11y.edit(editor.salvar, [](A::Node& n) { n.extents = QRect(100, 40, 120, 24); });
        menus.observe(kPid, "org.example.Editor");
        EXPECT_TRUE(QTest::qWaitFor([&] { return menus.observedPID() == kPid; }, 5000));
        EXPECT_TRUE(a11y.events);
    }
    // The item gets the selection, as the pointer or the arrow keys move over it.
    void select(const AccessibleElement& item) {
        a11y.emitState(item, "selected", true);
        EXPECT_TRUE(QTest::qWaitFor([&] { return keys.isRunning(); }, 5000));
    }
    void closeMenu() { a11y.emitState(editor.arquivo, "showing", false); }
    void releaseAt(QPoint windowSystem) {
        pointer.moveTo(screencoords::toGlobal(QPointF(windowSystem), QGuiApplication::primaryScreen()->geometry()));
        pointer.press(Qt::LeftButton);
        pointer.release(Qt::LeftButton);
    }
    void settle() {
        a11y.waitForIdle();
        QCoreApplication::processEvents();
        a11y.waitForIdle();
        QTest::qWait(50);
    }
};

const QStringList kSalvar{"Arquivo", "Salvar"};

}  // namespace

TEST(MenuBarService, ReturnOrAReleaseInsideTheItemCountsAPick) {
    {
        Service s;
        s.select(s.editor.salvar);
        s.keys.press(XK_Return);
        s.clock.advance(0.1);
        s.closeMenu();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !s.used.empty(); }, 5000));
        EXPECT_EQ(s.used, (std::vector<std::pair<QString, QStringList>>{{"org.example.Editor", kSalvar}}));
    }
    {
        Service s;  // the menu closes before the key reaches this program
        s.select(s.editor.salvar);
        s.closeMenu();
        s.clock.advance(0.2);
        s.keys.press(XK_KP_Enter);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !s.used.empty(); }, 5000));
        EXPECT_EQ(s.used.front().second, kSalvar);
    }
    {
        Service s;
        s.select(s.editor.salvar);
        s.releaseAt({150, 50});
        s.clock.advance(0.05);
        s.closeMenu();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !s.used.empty(); }, 5000));
        EXPECT_EQ(s.used.front().second, kSalvar);
    }
}

TEST(MenuBarService, EscapeAReleaseElsewhereOrALateCloseCountNothing) {
    const std::vector<std::pair<const char*, std::function<void(Service&)>>> cases{
        {"escape", [](Service& s) { s.keys.press(XK_Escape); s.closeMenu(); }},
        {"release outside", [](Service& s) { s.releaseAt({600, 400}); s.closeMenu(); }},
        {"closed 0.4 s after Return", [](Service& s) { s.keys.press(XK_Return); s.clock.advance(0.4); s.closeMenu(); }},
        {"another key", [](Service& s) { s.keys.press(XK_a); s.closeMenu(); }},
    };
    for (const auto& [name, act] : cases) {
        Service s;
        s.select(s.editor.salvar);
        act(s);
        s.settle();
        EXPECT_TRUE(s.used.empty()) << name;
    }
}

TEST(MenuBarService, ReadsOncePerApplicationAndKeepsTheLastGoodRead) {
    ManualClock clock;
    A a11y;
    MemoryKeyMonitor keys;
    MemoryPointerMonitor pointer;
    MenuBarService menus{a11y, keys, pointer, clock};
    Editor editor(a11y);
    QSignalSpy changed(&menus, &MenuBarService::commandsChanged);
    menus.refresh(kPid, "editor");
    menus.refresh(kPid, "editor");  // running: no second read
    EXPECT_TRUE(menus.loading().contains("editor"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return menus.loading().isEmpty(); }, 5000));
    EXPECT_EQ(changed.count(), 1);
    ASSERT_EQ(menus.commands().at("editor").size(), 5u);

    a11y.removeApplication(kPid);  // the application stops answering: the list stays
    menus.refresh(kPid, "editor");
    ASSERT_TRUE(QTest::qWaitFor([&] { return menus.loading().isEmpty(); }, 5000));
    EXPECT_EQ(menus.commands().at("editor").size(), 5u);

    a11y.trusted = false;
    EXPECT_FALSE(wait(menus.perform({"Arquivo", "Salvar"}, kPid)));
}

TEST(MenuBarService, ObservingTheWatchedProcessAgainDoesNothing) {
    Service s;
    EXPECT_EQ(s.a11y.eventStarts, 1);
    s.menus.observe(kPid, "outro.id");
    s.settle();
    EXPECT_EQ(s.a11y.eventStarts, 1);
    EXPECT_EQ(s.menus.observedBundleID(), "org.example.Editor");
    // Keys and the pointer are heard only while a menu of the watched application is open.
    EXPECT_FALSE(s.keys.isRunning());
    s.select(s.editor.salvar);
    s.closeMenu();
    s.clock.advance(1);
    EXPECT_FALSE(s.keys.isRunning());
    EXPECT_FALSE(s.pointer.isRunning());
}
