#include "core/settings/SettingsStore.h"
#include "core/support/Clock.h"
#include "platform/memory/MemoryHotKeyGrabber.h"
#include "support/TestEnvironment.h"
#include "system/hotkeys/GlobalHotKeyCenter.h"
#include "system/hotkeys/HotKeyController.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace velto;
using M = KeyCombo::Modifiers;

namespace {

const QString duplicateOfToggle = QStringLiteral("Mesmo atalho de “Abrir e fechar o painel”.");
const QString takenText = QStringLiteral("Este atalho já está em uso por outro aplicativo ou pelo sistema.");
const QString invalidText = QStringLiteral("Use ao menos uma das teclas Ctrl, Alt ou Super.");

constexpr quint32 controlOption = 0x1000 | 0x800;

struct HotKeyControllerTest : ::testing::Test {
    test::ScratchDir dir;
    ManualClock clock;
    SettingsStore settings{dir.file("settings.json"), 0.3, clock};
    MemoryHotKeyGrabber grabber;
    GlobalHotKeyCenter center{grabber};
    std::unique_ptr<HotKeyController> controller = std::make_unique<HotKeyController>(settings, center);
    std::map<HotKeyAction, int> runs;

    void SetUp() override {
        HotKeyController::Handlers handlers;
        for (HotKeyAction a : allHotKeyActions) handlers[a] = [this, a] { ++runs[a]; };
        controller->setHandlers(std::move(handlers));
    }
    void set(const std::function<void(AppSettings&)>& change) { settings.update(change); }
    bool press(quint32 keyCode, quint32 modifiers = controlOption) { return grabber.press(keyCode, modifiers); }
};

}  // namespace

TEST(HotKeyAction, RawValuesTitlesAndDefaults) {
    struct Case {
        HotKeyAction action;
        const char* raw;
        const char* title;
        quint32 keyCode;
    };
    const Case cases[] = {{HotKeyAction::toggle, "toggle", "Abrir e fechar o painel", 45},
                          {HotKeyAction::newNote, "newNote", "Nova nota", 46},
                          {HotKeyAction::clipboard, "clipboard", "Histórico do clipboard", 9},
                          {HotKeyAction::search, "search", "Busca unificada", 40}};
    for (const auto& c : cases) {
        EXPECT_EQ(hotKeyAction::rawValue(c.action), c.raw);
        EXPECT_EQ(hotKeyAction::fromRawValue(c.raw), c.action);
        EXPECT_EQ(hotKeyAction::title(c.action), QString::fromUtf8(c.title));
        EXPECT_EQ(hotKeyAction::defaultCombo(c.action), (KeyCombo{c.keyCode, {M::control, M::option}}));
    }
    EXPECT_FALSE(hotKeyAction::fromRawValue("Toggle"));
    EXPECT_FALSE(hotKeyAction::fromRawValue(""));
}

TEST(GlobalHotKeyCenter, IdsErrorsAndPresses) {
    MemoryHotKeyGrabber grabber;
    GlobalHotKeyCenter center(grabber);
    int pressed = 0;
    const auto first = center.registerHotKey({45, {M::control, M::option}}, [&] { ++pressed; });
    ASSERT_TRUE(first);
    EXPECT_EQ(*first, 1u);

    // Refused before the grabber is asked: no id spent.
    const auto invalid = center.registerHotKey({0, M::shift}, [] {});
    ASSERT_FALSE(invalid);
    EXPECT_EQ(invalid.error().description(), invalidText);

    grabber.occupy(46, controlOption);
    const auto taken = center.registerHotKey({46, {M::control, M::option}}, [] {});
    ASSERT_FALSE(taken);
    EXPECT_EQ(taken.error().description(), takenText);

    grabber.failWith(-2);
    const auto failed = center.registerHotKey({9, M::command}, [] {});
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().description(), "Não foi possível registrar o atalho (código -2).");
    grabber.failWith(std::nullopt);

    // Two refusals by the grabber spent ids 2 and 3; a plain function key is acceptable.
    const auto f5 = center.registerHotKey({96, {}}, [] {});
    ASSERT_TRUE(f5);
    EXPECT_EQ(*f5, 4u);

    ASSERT_TRUE(grabber.press(45, controlOption));
    EXPECT_EQ(pressed, 1);
    center.unregisterHotKey(*first);
    center.unregisterHotKey(*first);  // twice: ignored
    EXPECT_FALSE(grabber.press(45, controlOption));
    EXPECT_EQ(pressed, 1);
    EXPECT_TRUE(grabber.isGrabbed(96, 0));
}

TEST(GlobalHotKeyCenter, AnActionReadsThePressTimeWhileItRuns) {
    MemoryHotKeyGrabber grabber;
    GlobalHotKeyCenter center(grabber);
    std::vector<quint32> times;
    ASSERT_TRUE(center.registerHotKey({40, {M::control, M::option}}, [&] { times.push_back(grabber.pressTime()); }));
    EXPECT_TRUE(grabber.press(40, controlOption, 918273));
    EXPECT_TRUE(grabber.press(40, controlOption, 918400));
    EXPECT_EQ(times, (std::vector<quint32>{918273, 918400}));
    // Outside a press there is no user action to hand on: a window opened then asks with no time.
    EXPECT_EQ(grabber.pressTime(), 0u);
}

TEST(GlobalHotKeyCenter, AnActionMayUnregisterItself) {
    MemoryHotKeyGrabber grabber;
    GlobalHotKeyCenter center(grabber);
    quint32 id = 0;
    int pressed = 0;
    id = *center.registerHotKey({45, M::control}, [&] {
        ++pressed;
        center.unregisterHotKey(id);
    });
    EXPECT_TRUE(grabber.press(45, 0x1000));
    EXPECT_FALSE(grabber.press(45, 0x1000));
    EXPECT_EQ(pressed, 1);
    EXPECT_FALSE(center.isRegistered(id));
}

TEST_F(HotKeyControllerTest, NothingBeforeApplyThenTheFourDefaults) {
    EXPECT_EQ(grabber.grabCount(), 0);
    EXPECT_FALSE(press(45));

    controller->apply();
    EXPECT_TRUE(controller->errors().empty());
    EXPECT_EQ(controller->registered(), (std::vector<quint32>{1, 2, 3, 4}));
    const quint32 keys[] = {45, 46, 9, 40};
    for (quint32 k : keys) EXPECT_TRUE(grabber.isGrabbed(k, controlOption)) << k;

    EXPECT_TRUE(press(45));
    EXPECT_TRUE(press(40));
    EXPECT_TRUE(press(40));
    EXPECT_EQ(runs, (std::map<HotKeyAction, int>{{HotKeyAction::toggle, 1}, {HotKeyAction::search, 2}}));

    EXPECT_EQ(controller->displayString(), "Ctrl+Alt+N");
    EXPECT_EQ(controller->displayString(HotKeyAction::clipboard), "Ctrl+Alt+V");
    EXPECT_FALSE(controller->registrationError());
}

TEST_F(HotKeyControllerTest, EveryApplyStartsFromScratch) {
    controller->apply();
    controller->apply();
    // The first four ids are gone for good; the same four shortcuts hold new ones.
    EXPECT_EQ(controller->registered(), (std::vector<quint32>{5, 6, 7, 8}));
    EXPECT_EQ(grabber.grabCount(), 4);
    EXPECT_TRUE(press(46));
    EXPECT_EQ(runs[HotKeyAction::newNote], 1);
}

TEST_F(HotKeyControllerTest, OnlyTheLaterOfTwoEqualShortcutsIsRefused) {
    set([](AppSettings& s) {
        s.newNoteHotKey = s.toggleHotKey;
        s.searchHotKey = s.toggleHotKey;
    });
    controller->apply();
    EXPECT_EQ(controller->errors(), (HotKeyController::Errors{{HotKeyAction::newNote, duplicateOfToggle},
                                                              {HotKeyAction::search, duplicateOfToggle}}));
    EXPECT_EQ(grabber.grabCount(), 2);  // toggle and clipboard
    EXPECT_TRUE(press(45));
    EXPECT_EQ(runs, (std::map<HotKeyAction, int>{{HotKeyAction::toggle, 1}}));
    EXPECT_EQ(controller->displayString(), "Ctrl+Alt+N");
    EXPECT_FALSE(controller->displayString(HotKeyAction::newNote));
    EXPECT_FALSE(controller->displayString(HotKeyAction::search));
}

TEST_F(HotKeyControllerTest, ASharedShortcutWhoseFirstHolderFailedIsNoDuplicate) {
    // Occupied by another application: toggle fails, and newNote then meets the same refusal
    // rather than a complaint about toggle.
    grabber.occupy(45, controlOption);
    set([](AppSettings& s) { s.newNoteHotKey = s.toggleHotKey; });
    controller->apply();
    EXPECT_EQ(controller->errors(),
              (HotKeyController::Errors{{HotKeyAction::toggle, takenText}, {HotKeyAction::newNote, takenText}}));
    EXPECT_EQ(controller->registrationError(), takenText);
    EXPECT_FALSE(controller->displayString());
}

TEST_F(HotKeyControllerTest, FailuresKeepTheOthersAndAreLoggedOnce) {
    grabber.occupy(9, controlOption);
    set([](AppSettings& s) { s.searchHotKey = KeyCombo{40, M::shift}; });
    test::LogCapture log;
    controller->apply();

    EXPECT_EQ(controller->errors(), (HotKeyController::Errors{{HotKeyAction::clipboard, takenText},
                                                              {HotKeyAction::search, invalidText}}));
    EXPECT_TRUE(grabber.isGrabbed(45, controlOption));
    EXPECT_TRUE(grabber.isGrabbed(46, controlOption));
    EXPECT_EQ(grabber.grabCount(), 2);

    ASSERT_EQ(log.entries().size(), 2u);
    EXPECT_EQ(log.entries()[0].message, "Atalho clipboard não registrado: " + takenText);
    EXPECT_EQ(log.entries()[1].message, "Atalho search não registrado: " + invalidText);
    for (const auto& e : log.entries()) {
        EXPECT_EQ(e.type, QtCriticalMsg);
        EXPECT_EQ(e.category, "app.veltodeck.VeltoDeck.input");
    }

    // Any other refusal carries the window system's code.
    grabber.failWith(3);
    controller->apply();
    const QString failed = QStringLiteral("Não foi possível registrar o atalho (código 3).");
    EXPECT_EQ(controller->errors().at(HotKeyAction::toggle), failed);
    EXPECT_EQ(controller->errors().at(HotKeyAction::search), invalidText);
    EXPECT_EQ(controller->registrationError(), failed);
}

TEST_F(HotKeyControllerTest, DisabledActionsAreNeitherRegisteredNorInError) {
    grabber.occupy(9, controlOption);
    set([](AppSettings& s) {
        s.clipboardHotKeyEnabled = false;
        s.searchHotKeyEnabled = false;
        s.searchHotKey = s.toggleHotKey;
    });
    controller->apply();
    EXPECT_TRUE(controller->errors().empty());
    EXPECT_EQ(grabber.grabCount(), 2);
    EXPECT_FALSE(controller->displayString(HotKeyAction::clipboard));
    EXPECT_FALSE(controller->displayString(HotKeyAction::search));
    EXPECT_EQ(controller->displayString(HotKeyAction::newNote), "Ctrl+Alt+M");
}

TEST_F(HotKeyControllerTest, SettingsChangesReRegisterOnlyWhenAShortcutChanged) {
    controller->apply();
    const auto before = controller->registered();

    set([](AppSettings& s) { s.hoverDelay = 0.4; });
    EXPECT_EQ(controller->registered(), before);

    set([](AppSettings& s) { s.clipboardHotKeyEnabled = false; });
    EXPECT_FALSE(grabber.isGrabbed(9, controlOption));
    EXPECT_EQ(grabber.grabCount(), 3);
    EXPECT_FALSE(controller->displayString(HotKeyAction::clipboard));

    set([](AppSettings& s) { s.toggleHotKey = KeyCombo{49, {M::command, M::shift}}; });
    EXPECT_FALSE(press(45));
    EXPECT_TRUE(press(49, 0x100 | 0x200));
    EXPECT_EQ(runs[HotKeyAction::toggle], 1);
    EXPECT_EQ(controller->displayString(), "Shift+Super+Espaço");
}

TEST_F(HotKeyControllerTest, SuspensionReleasesEverythingAndResumingRegistersTheNewShortcut) {
    grabber.occupy(9, controlOption);
    controller->apply();
    ASSERT_EQ(controller->errors().size(), 1u);
    QSignalSpy suspended(controller.get(), &HotKeyController::suspendedChanged);
    QSignalSpy errors(controller.get(), &HotKeyController::errorsChanged);

    controller->setSuspended(true);
    EXPECT_TRUE(controller->isSuspended());
    EXPECT_EQ(grabber.grabCount(), 0);
    EXPECT_TRUE(controller->registered().empty());
    EXPECT_TRUE(controller->errors().empty());
    EXPECT_EQ(errors.count(), 1);
    EXPECT_FALSE(press(45));
    EXPECT_TRUE(runs.empty());

    // The recorder stores a new shortcut while suspended: still nothing is grabbed.
    set([](AppSettings& s) { s.toggleHotKey = KeyCombo{17, {M::control, M::option}}; });
    EXPECT_EQ(grabber.grabCount(), 0);

    controller->setSuspended(true);
    EXPECT_EQ(suspended.count(), 1);

    controller->setSuspended(false);
    EXPECT_EQ(suspended.count(), 2);
    EXPECT_FALSE(controller->isSuspended());
    EXPECT_TRUE(press(17));
    EXPECT_FALSE(press(45));
    EXPECT_EQ(runs[HotKeyAction::toggle], 1);
    EXPECT_EQ(controller->errors().size(), 1u);
    EXPECT_EQ(errors.count(), 2);

    // Not suspended: nothing happens, nothing is re-registered.
    const auto ids = controller->registered();
    controller->setSuspended(false);
    EXPECT_EQ(controller->registered(), ids);
    EXPECT_EQ(suspended.count(), 2);
}

TEST_F(HotKeyControllerTest, ErrorsChangeIsSignalledOnlyWhenTheTableChanges) {
    QSignalSpy errors(controller.get(), &HotKeyController::errorsChanged);
    controller->apply();
    controller->apply();
    EXPECT_EQ(errors.count(), 0);
    set([](AppSettings& s) { s.clipboardHotKey = s.toggleHotKey; });
    EXPECT_EQ(errors.count(), 1);
    set([](AppSettings& s) { s.clipboardHotKey = s.newNoteHotKey; });  // another text
    EXPECT_EQ(errors.count(), 2);
    EXPECT_EQ(controller->errors().at(HotKeyAction::clipboard), "Mesmo atalho de “Nova nota”.");
    set([](AppSettings& s) { s.clipboardHotKeyEnabled = false; });
    EXPECT_EQ(errors.count(), 3);
    EXPECT_TRUE(controller->errors().empty());
}

TEST_F(HotKeyControllerTest, HandlersMayChangeTheShortcutsAndMissingOnesDoNothing) {
    controller->apply();
    int toggles = 0;
    controller->setHandlers({{HotKeyAction::toggle, [&] {
                                  ++toggles;
                                  // Unregisters the very shortcut being pressed.
                                  set([](AppSettings& s) { s.toggleHotKeyEnabled = false; });
                              }}});
    EXPECT_TRUE(press(45));
    EXPECT_EQ(toggles, 1);
    EXPECT_FALSE(grabber.isGrabbed(45, controlOption));
    EXPECT_TRUE(press(46));  // no handler for newNote
    EXPECT_TRUE(runs.empty());
}

TEST_F(HotKeyControllerTest, AGoneControllerLeavesNoGrabBehind) {
    controller->apply();
    controller.reset();
    EXPECT_EQ(grabber.grabCount(), 0);
    set([](AppSettings& s) { s.toggleHotKey = KeyCombo{17, M::control}; });  // no observer left
    EXPECT_EQ(grabber.grabCount(), 0);
}
