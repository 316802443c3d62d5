#include "platform/linux/X11HotKeyGrabber.h"
#include "support/X11Client.h"

#include <QSignalSpy>

#include <X11/keysym.h>
#include <xcb/xcb_keysyms.h>

#include <gtest/gtest.h>

using namespace velto;

namespace {
constexpr quint32 keyN = 45, keyM = 46, keyK = 40, keyV = 9;
constexpr quint32 controlOption = hotkeys::control | hotkeys::option;

int press(const char* keys) { return test::run("xdotool", {"key", keys}); }
}  // namespace

TEST(HotKeysX11, EachPressArrivesOnceWhateverTheLocks) {
    X11HotKeyGrabber grabber;
    ASSERT_TRUE(grabber.isAvailable());
    const auto id = grabber.grab(keyN, controlOption);
    ASSERT_TRUE(id) << id.error().code;
    QSignalSpy activated(&grabber, &HotKeyGrabber::activated);

    ASSERT_EQ(press("ctrl+alt+n"), 0);
    ASSERT_TRUE(test::waitFor([&] { return activated.count() >= 1; }));
    ASSERT_EQ(press("ctrl+alt+n"), 0);
    ASSERT_TRUE(test::waitFor([&] { return activated.count() >= 2; }));
    // A different combination is not ours: the next press of ours is the third signal.
    ASSERT_EQ(press("ctrl+n"), 0);
    ASSERT_EQ(test::run("xdotool", {"key", "Num_Lock", "ctrl+alt+n", "Num_Lock"}), 0);
    ASSERT_TRUE(test::waitFor([&] { return activated.count() >= 3; }));
    ASSERT_EQ(test::run("xdotool", {"key", "Caps_Lock", "ctrl+alt+n", "Caps_Lock"}), 0);
    ASSERT_TRUE(test::waitFor([&] { return activated.count() >= 4; }));
    EXPECT_EQ(activated.count(), 4);
    for (const auto& call : activated) EXPECT_EQ(call.at(0).toUInt(), *id);
}

// The press's server time is readable while the signal is delivered (a window it opens asks for
// the keyboard with it), later presses carry later times, and it is gone afterwards.
TEST(HotKeysX11, EachPressCarriesItsServerTime) {
    X11HotKeyGrabber grabber;
    ASSERT_TRUE(grabber.grab(keyK, controlOption));
    std::vector<quint32> times;
    QObject::connect(&grabber, &HotKeyGrabber::activated, [&] { times.push_back(grabber.pressTime()); });
    ASSERT_EQ(press("ctrl+alt+k"), 0);
    ASSERT_TRUE(test::waitFor([&] { return times.size() >= 1; }));
    QTest::qWait(20);
    ASSERT_EQ(press("ctrl+alt+k"), 0);
    ASSERT_TRUE(test::waitFor([&] { return times.size() >= 2; }));
    EXPECT_NE(times[0], 0u);
    EXPECT_GT(qint32(times[1] - times[0]), 0);
    EXPECT_EQ(grabber.pressTime(), 0u);
}

TEST(HotKeysX11, HoldingTheKeyDoesNotRepeat) {
    X11HotKeyGrabber grabber;
    const auto n = grabber.grab(keyN, controlOption);
    const auto k = grabber.grab(keyK, controlOption);
    ASSERT_TRUE(n && k);
    QSignalSpy activated(&grabber, &HotKeyGrabber::activated);
    // Held well past the auto-repeat delay: the server sends repeated presses meanwhile.
    ASSERT_EQ(test::run("xdotool", {"keydown", "ctrl+alt+n", "sleep", "0.8", "keyup", "ctrl+alt+n"}), 0);
    ASSERT_EQ(press("ctrl+alt+k"), 0);
    ASSERT_TRUE(test::waitFor([&] { return activated.count() >= 2; }));
    ASSERT_EQ(activated.count(), 2);
    EXPECT_EQ(activated.at(0).at(0).toUInt(), *n);
    EXPECT_EQ(activated.at(1).at(0).toUInt(), *k);
}

TEST(HotKeysX11, ACombinationHeldByAnotherClientIsTakenAndIdsAreNeverReused) {
    test::XClient other;
    ASSERT_TRUE(other.grabKey(XK_m, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1));

    X11HotKeyGrabber grabber;
    const auto first = grabber.grab(keyN, controlOption);
    ASSERT_TRUE(first);
    const auto taken = grabber.grab(keyM, controlOption);
    ASSERT_FALSE(taken);
    EXPECT_EQ(taken.error().kind, HotKeyFailure::Kind::alreadyTaken);
    const auto unknown = grabber.grab(10, controlOption);  // no key at that position
    ASSERT_FALSE(unknown);
    EXPECT_EQ(unknown.error(), (HotKeyFailure{HotKeyFailure::Kind::failed, hotkeys::unknownKeyCode}));
    const auto next = grabber.grab(keyV, controlOption);
    ASSERT_TRUE(next);
    EXPECT_EQ(*next, *first + 3);

    // The other client's grab is untouched by our refusal: its presses never reach us.
    QSignalSpy activated(&grabber, &HotKeyGrabber::activated);
    ASSERT_EQ(press("ctrl+alt+m"), 0);
    ASSERT_EQ(press("ctrl+alt+v"), 0);
    ASSERT_TRUE(test::waitFor([&] { return activated.count() >= 1; }));
    ASSERT_EQ(activated.count(), 1);
    EXPECT_EQ(activated.at(0).at(0).toUInt(), *next);
}

TEST(HotKeysX11, AnUngrabbedShortcutIsFreeAgainEvenFromItsOwnHandler) {
    X11HotKeyGrabber grabber;
    const quint32 n = *grabber.grab(keyN, controlOption);
    const quint32 k = *grabber.grab(keyK, controlOption);
    QSignalSpy activated(&grabber, &HotKeyGrabber::activated);
    QObject::connect(&grabber, &HotKeyGrabber::activated, &grabber, [&](quint32 id) {
        if (id == n) grabber.ungrab(n);
    });
    ASSERT_EQ(press("ctrl+alt+n"), 0);
    ASSERT_EQ(press("ctrl+alt+n"), 0);
    ASSERT_EQ(press("ctrl+alt+k"), 0);
    ASSERT_TRUE(test::waitFor([&] { return activated.count() >= 2; }));
    ASSERT_EQ(activated.count(), 2);
    EXPECT_EQ(activated.at(1).at(0).toUInt(), k);

    // Another client may take it now.
    test::XClient other;
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(other.c);
    xcb_keycode_t* code = xcb_key_symbols_get_keycode(symbols, XK_n);
    std::unique_ptr<xcb_generic_error_t, decltype(&std::free)> error(
        xcb_request_check(other.c, xcb_grab_key_checked(other.c, 1, other.root(), XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1,
                                                        code[0], XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC)),
        &std::free);
    EXPECT_FALSE(error);
    std::free(code);
    xcb_key_symbols_free(symbols);
}
