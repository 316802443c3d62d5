#include "core/settings/SettingsStore.h"
#include "core/support/Clock.h"
#include "platform/linux/X11HotKeyGrabber.h"
#include "support/TestEnvironment.h"
#include "support/X11Client.h"
#include "system/hotkeys/GlobalHotKeyCenter.h"
#include "system/hotkeys/HotKeyController.h"

#include <X11/keysym.h>
#include <xcb/xcb_keysyms.h>

#include <gtest/gtest.h>

using namespace velto;
using M = KeyCombo::Modifiers;

namespace {

const QString takenText = QStringLiteral("Este atalho já está em uso por outro aplicativo ou pelo sistema.");

int press(const char* keys) { return test::run("xdotool", {"key", keys}); }

// Another application: grabs a control-alt combination on the root from its own connection.
class OtherClient {
public:
    OtherClient() : m_symbols(xcb_key_symbols_alloc(m_x.c)) {}
    ~OtherClient() { xcb_key_symbols_free(m_symbols); }

    // True when the server granted the grab.
    bool grab(xcb_keysym_t keysym) {
        const xcb_keycode_t code = keycode(keysym);
        std::unique_ptr<xcb_generic_error_t, decltype(&std::free)> error(
            xcb_request_check(m_x.c, xcb_grab_key_checked(m_x.c, 1, m_x.root(), mods, code, XCB_GRAB_MODE_ASYNC,
                                                          XCB_GRAB_MODE_ASYNC)),
            &std::free);
        return !error;
    }
    void ungrab(xcb_keysym_t keysym) {
        xcb_ungrab_key(m_x.c, keycode(keysym), m_x.root(), mods);
        m_x.sync();
    }

private:
    static constexpr uint16_t mods = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1;
    xcb_keycode_t keycode(xcb_keysym_t keysym) {
        xcb_keycode_t* codes = xcb_key_symbols_get_keycode(m_symbols, keysym);
        const xcb_keycode_t code = codes ? codes[0] : 0;
        std::free(codes);
        return code;
    }
    test::XClient m_x;
    xcb_key_symbols_t* m_symbols;
};

struct HotKeyControllerX11 : ::testing::Test {
    test::ScratchDir dir;
    ManualClock clock;
    SettingsStore settings{dir.file("settings.json"), 0.3, clock};
    X11HotKeyGrabber grabber;
    GlobalHotKeyCenter center{grabber};
    HotKeyController controller{settings, center};
    std::map<HotKeyAction, int> runs;

    void SetUp() override {
        ASSERT_TRUE(grabber.isAvailable());
        HotKeyController::Handlers handlers;
        for (HotKeyAction a : allHotKeyActions) handlers[a] = [this, a] { ++runs[a]; };
        controller.setHandlers(std::move(handlers));
    }
    int total() const {
        int n = 0;
        for (const auto& [a, count] : runs) n += count;
        return n;
    }
    // Presses, then waits until the press (or none) has been seen: a final press of the search
    // shortcut marks the end, so a press that was not delivered shows as a missing count.
    void pressAndSettle(const char* keys) {
        const int before = runs[HotKeyAction::search];
        ASSERT_EQ(press(keys), 0);
        ASSERT_EQ(press("ctrl+alt+k"), 0);
        ASSERT_TRUE(test::waitFor([&] { return runs[HotKeyAction::search] > before; }));
        runs[HotKeyAction::search] = before;
        if (runs[HotKeyAction::search] == 0) runs.erase(HotKeyAction::search);
    }
};

}  // namespace

TEST_F(HotKeyControllerX11, EachPressRunsItsHandlerOnceAndASettingChangeReRegisters) {
    controller.apply();
    ASSERT_TRUE(controller.errors().empty());

    pressAndSettle("ctrl+alt+n");
    pressAndSettle("ctrl+alt+n");
    pressAndSettle("ctrl+alt+v");
    EXPECT_EQ(runs, (std::map<HotKeyAction, int>{{HotKeyAction::toggle, 2}, {HotKeyAction::clipboard, 1}}));

    // The toggle moves to control-option-1 (key code 18) while running.
    settings.update([](AppSettings& s) { s.toggleHotKey = KeyCombo{18, {M::control, M::option}}; });
    ASSERT_TRUE(controller.errors().empty());
    pressAndSettle("ctrl+alt+n");
    EXPECT_EQ(runs[HotKeyAction::toggle], 2);
    pressAndSettle("ctrl+alt+1");
    EXPECT_EQ(runs[HotKeyAction::toggle], 3);
    // The old combination is free for anyone again.
    OtherClient other;
    EXPECT_TRUE(other.grab(XK_n));
}

TEST_F(HotKeyControllerX11, ACombinationHeldByAnotherClientIsReportedAndTheRestWork) {
    OtherClient other;
    ASSERT_TRUE(other.grab(XK_m));
    controller.apply();
    EXPECT_EQ(controller.errors(), (HotKeyController::Errors{{HotKeyAction::newNote, takenText}}));
    EXPECT_FALSE(controller.displayString(HotKeyAction::newNote));
    EXPECT_EQ(controller.displayString(), "Ctrl+Alt+N");
    pressAndSettle("ctrl+alt+m");
    pressAndSettle("ctrl+alt+n");
    EXPECT_EQ(runs, (std::map<HotKeyAction, int>{{HotKeyAction::toggle, 1}}));

    // Once the other client lets go, the next registration takes it.
    other.ungrab(XK_m);
    controller.apply();
    EXPECT_TRUE(controller.errors().empty());
    pressAndSettle("ctrl+alt+m");
    EXPECT_EQ(runs[HotKeyAction::newNote], 1);
}

TEST_F(HotKeyControllerX11, TwoActionsOnOneCombinationGiveTheDuplicateText) {
    settings.update([](AppSettings& s) { s.clipboardHotKey = s.toggleHotKey; });
    controller.apply();
    EXPECT_EQ(controller.errors(),
              (HotKeyController::Errors{{HotKeyAction::clipboard, QStringLiteral("Mesmo atalho de “Abrir e fechar o painel”.")}}));
    pressAndSettle("ctrl+alt+n");
    EXPECT_EQ(runs, (std::map<HotKeyAction, int>{{HotKeyAction::toggle, 1}}));
}

TEST_F(HotKeyControllerX11, SuspensionReleasesTheGrabsAndResumingRestoresThem) {
    controller.apply();
    controller.setSuspended(true);
    {
        OtherClient other;
        EXPECT_TRUE(other.grab(XK_n));
        EXPECT_TRUE(other.grab(XK_k));
        other.ungrab(XK_n);
        other.ungrab(XK_k);
    }
    // Presses while suspended go to whoever has the focus, not to us.
    ASSERT_EQ(press("ctrl+alt+n"), 0);
    controller.setSuspended(false);
    ASSERT_TRUE(controller.errors().empty());
    pressAndSettle("ctrl+alt+n");
    EXPECT_EQ(runs, (std::map<HotKeyAction, int>{{HotKeyAction::toggle, 1}}));
    OtherClient other;
    EXPECT_FALSE(other.grab(XK_n));
}
