#include "platform/linux/X11KeyTap.h"
#include "support/X11Client.h"

#include <xcb/xcb.h>

#include <gtest/gtest.h>

using namespace velto;

namespace {

// An application in front that keeps what reaches it: key symbols pressed and buttons clicked.
class InputLogger {
public:
    InputLogger() {
        window = client.window(0, 0, 300, 300);
        const uint32_t mask[] = {XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_BUTTON_PRESS};
        xcb_change_window_attributes(client.c, window, XCB_CW_EVENT_MASK, mask);
        xcb_map_window(client.c, window);
        symbols = xcb_key_symbols_alloc(client.c);
        client.sync();
        xcb_set_input_focus(client.c, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
        client.sync();
        test::run("xdotool", {"mousemove", "150", "150"});
    }
    ~InputLogger() { xcb_key_symbols_free(symbols); }

    void read() {
        while (xcb_generic_event_t* e = xcb_poll_for_event(client.c)) {
            const uint8_t type = e->response_type & 0x7f;
            if (type == XCB_KEY_PRESS)
                keys.push_back(xcb_key_symbols_get_keysym(symbols, reinterpret_cast<xcb_key_press_event_t*>(e)->detail, 0));
            else if (type == XCB_BUTTON_PRESS)
                buttons.push_back(reinterpret_cast<xcb_button_press_event_t*>(e)->detail);
            std::free(e);
        }
    }
    bool gotKey(xcb_keysym_t sym) {
        read();
        return std::find(keys.begin(), keys.end(), sym) != keys.end();
    }
    bool gotButton(uint8_t button) {
        read();
        return std::find(buttons.begin(), buttons.end(), button) != buttons.end();
    }

    test::XClient client;
    xcb_window_t window = 0;
    xcb_key_symbols_t* symbols = nullptr;
    std::vector<xcb_keysym_t> keys;
    std::vector<uint8_t> buttons;
};

// The events as text, for a failure's message.
std::string described(const std::vector<KeyTapEvent>& events) {
    std::string out;
    for (const KeyTapEvent& e : events)
        out += std::to_string(int(e.type)) + ":" + std::to_string(e.keyCode) + (e.keyIsDown ? "v" : "^") + "/" +
               std::to_string(e.flags) + " ";
    return out;
}

constexpr xcb_keysym_t escapeSym = 0xff1b;
constexpr xcb_keysym_t letterA = 'a';
constexpr xcb_keysym_t letterB = 'b';
constexpr xcb_keysym_t controlL = 0xffe3;
constexpr xcb_keysym_t controlR = 0xffe4;
constexpr xcb_keysym_t shiftL = 0xffe1;
constexpr xcb_keysym_t altR = 0xffea;

}  // namespace

TEST(KeyTapX11, RightCtrlIsTheFunctionKeyAndEachKeyReportsItsOwnRelease) {
    X11KeyTap tap;
    std::vector<KeyTapEvent> seen;
    tap.setListener([&](const KeyTapEvent& e) { seen.push_back(e); });
    ASSERT_TRUE(tap.start());
    EXPECT_TRUE(tap.start());

    test::XClient keyboard;
    ASSERT_TRUE(keyboard.key(controlR, true));
    ASSERT_TRUE(test::waitFor([&] { return !seen.empty(); }));
    EXPECT_TRUE(tap.isKeyDown(tapkeys::function));
    EXPECT_FALSE(tap.isKeyDown(tapkeys::leftControl)) << described(seen);
    // The twin Ctrl held across the right one's release: both releases are seen, each by its key.
    keyboard.key(controlL, true);
    keyboard.key(controlR, false);
    keyboard.key(controlL, false);
    ASSERT_TRUE(test::waitFor([&] { return seen.size() >= 4; }));
    ASSERT_EQ(seen.size(), 4u) << described(seen);
    struct Expected {
        quint16 code;
        bool down;
        quint64 flags;
    };
    const Expected expected[] = {
        {tapkeys::function, true, tapkeys::functionFlag},
        {tapkeys::leftControl, true, tapkeys::functionFlag | tapkeys::controlFlag},
        {tapkeys::function, false, tapkeys::controlFlag},
        {tapkeys::leftControl, false, 0},
    };
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seen[i].type, KeyTapEvent::Type::flagsChanged);
        EXPECT_EQ(seen[i].keyCode, expected[i].code);
        EXPECT_EQ(seen[i].keyIsDown, expected[i].down);
        EXPECT_EQ(seen[i].flags, expected[i].flags);
    }
    EXPECT_FALSE(tap.isKeyDown(tapkeys::function));

    // Right Alt, Shift and a letter: the letter is none of the model's keys.
    seen.clear();
    keyboard.key(shiftL, true);
    keyboard.key(letterA, true);
    keyboard.key(letterA, false);
    keyboard.key(shiftL, false);
    keyboard.key(altR, true);
    keyboard.key(altR, false);
    ASSERT_TRUE(test::waitFor([&] { return seen.size() >= 6; }));
    EXPECT_EQ(seen[0].keyCode, tapkeys::leftShift);
    EXPECT_EQ(seen[1].type, KeyTapEvent::Type::keyDown);
    EXPECT_GE(seen[1].keyCode, X11KeyTap::otherKeyBase);
    EXPECT_EQ(seen[1].flags, tapkeys::shiftFlag);
    EXPECT_EQ(seen[2].type, KeyTapEvent::Type::keyUp);
    EXPECT_EQ(seen[4].keyCode, tapkeys::rightOption);
    EXPECT_TRUE(seen[4].keyIsDown);
    EXPECT_EQ(seen[4].flags, tapkeys::optionFlag);

    tap.stop();
    seen.clear();
    keyboard.key(controlR, true);
    keyboard.key(controlR, false);
    QTest::qWait(300);
    EXPECT_TRUE(seen.empty());
}

TEST(KeyTapX11, FilteringKeepsEscapeAndTheWheelFromTheApplicationInFront) {
    InputLogger front;
    X11KeyTap tap;
    std::vector<KeyTapEvent> listened, filtered;
    bool keep = true;
    tap.setListener([&](const KeyTapEvent& e) { listened.push_back(e); });
    tap.setFilter([&](const KeyTapEvent& e) {
        filtered.push_back(e);
        return keep && (e.keyCode == tapkeys::escape || e.type == KeyTapEvent::Type::scroll);
    });
    EXPECT_FALSE(tap.setFiltering(true));  // not listening yet
    ASSERT_TRUE(tap.start());
    ASSERT_TRUE(tap.setFiltering(true));

    ASSERT_EQ(test::run("xdotool", {"key", "Escape", "click", "4", "click", "5", "click", "6", "click", "7", "key", "a"}), 0);
    ASSERT_TRUE(test::waitFor([&] { return front.gotKey(letterA); }))
        << "front keys " << front.keys.size() << ", buttons " << front.buttons.size() << "; filtered "
        << described(filtered) << "; listened " << described(listened);
    QTest::qWait(200);
    EXPECT_FALSE(front.gotKey(escapeSym));
    EXPECT_TRUE(front.buttons.empty());
    std::vector<std::pair<double, double>> scrolls;
    for (const KeyTapEvent& e : filtered)
        if (e.type == KeyTapEvent::Type::scroll) scrolls.emplace_back(e.dx, e.dy);
    const std::vector<std::pair<double, double>> wheel{{0, 1}, {0, -1}, {1, 0}, {-1, 0}};
    EXPECT_EQ(scrolls, wheel);
    // Escape's press, then its release, both kept.
    const auto escapeAt = [&filtered](KeyTapEvent::Type type) {
        return std::find_if(filtered.begin(), filtered.end(), [type](const KeyTapEvent& e) {
            return e.type == type && e.keyCode == tapkeys::escape;
        });
    };
    ASSERT_NE(escapeAt(KeyTapEvent::Type::keyDown), filtered.end()) << described(filtered);
    ASSERT_NE(escapeAt(KeyTapEvent::Type::keyUp), filtered.end()) << described(filtered);
    EXPECT_LT(escapeAt(KeyTapEvent::Type::keyDown), escapeAt(KeyTapEvent::Type::keyUp));
    // The letter reached the filter (a key while open closes the menu) and the listener.
    EXPECT_TRUE(std::any_of(filtered.begin(), filtered.end(), [](const KeyTapEvent& e) {
        return e.type == KeyTapEvent::Type::keyDown && e.keyCode >= X11KeyTap::otherKeyBase;
    }));
    EXPECT_FALSE(std::any_of(listened.begin(), listened.end(),
                             [](const KeyTapEvent& e) { return e.keyCode == tapkeys::escape; }));

    // What the filter lets through is replayed to the application and listened to.
    keep = false;
    ASSERT_EQ(test::run("xdotool", {"key", "Escape", "click", "4"}), 0);
    ASSERT_TRUE(test::waitFor([&] { return front.gotKey(escapeSym) && front.gotButton(4); }));
    EXPECT_TRUE(std::any_of(listened.begin(), listened.end(), [](const KeyTapEvent& e) {
        return e.type == KeyTapEvent::Type::keyDown && e.keyCode == tapkeys::escape;
    }));

    // Off again: nothing is handed to the filter.
    ASSERT_TRUE(tap.setFiltering(false));
    keep = true;
    front.keys.clear();
    front.buttons.clear();
    filtered.clear();
    ASSERT_EQ(test::run("xdotool", {"key", "Escape", "click", "5", "key", "b"}), 0);
    ASSERT_TRUE(test::waitFor([&] { return front.gotKey(letterB) && front.gotButton(5); }));
    EXPECT_TRUE(front.gotKey(escapeSym));
    EXPECT_TRUE(filtered.empty());
}

TEST(KeyTapX11, EscapeHeldByAnotherClientRefusesFiltering) {
    test::XClient other;
    ASSERT_TRUE(other.grabKey(escapeSym, 0));
    X11KeyTap tap;
    ASSERT_TRUE(tap.start());
    EXPECT_FALSE(tap.setFiltering(true));
    EXPECT_FALSE(tap.isFiltering());
    // Our button grabs were given back: another client may take the wheel.
    test::XClient wheel;
    auto cookie = xcb_grab_button_checked(wheel.c, 0, wheel.root(), XCB_EVENT_MASK_BUTTON_PRESS, XCB_GRAB_MODE_ASYNC,
                                          XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE, 4, XCB_MOD_MASK_ANY);
    xcb_generic_error_t* error = xcb_request_check(wheel.c, cookie);
    EXPECT_EQ(error, nullptr);
    std::free(error);
}
