#include "platform/linux/X11KeyTap.h"
#include "support/X11Client.h"

#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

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
            else if (type == XCB_MAPPING_NOTIFY) {
                // The keys typed after the change are read with the new map.
                xcb_key_symbols_free(symbols);
                symbols = xcb_key_symbols_alloc(client.c);
            }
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
constexpr xcb_keysym_t letterC = 'c';
constexpr xcb_keysym_t f13 = 0xffca;
constexpr xcb_keysym_t controlL = 0xffe3;
constexpr xcb_keysym_t controlR = 0xffe4;
constexpr xcb_keysym_t shiftL = 0xffe1;
constexpr xcb_keysym_t altR = 0xffea;

// The filter of an open dial: Escape and the wheel are its own; everything it hears is kept here.
struct DialFilter {
    explicit DialFilter(X11KeyTap& tap) {
        tap.setFilter([this](const KeyTapEvent& e) {
            heard.push_back(e);
            return e.keyCode == tapkeys::escape || e.type == KeyTapEvent::Type::scroll;
        });
    }
    bool heardEscape(KeyTapEvent::Type type) const {
        return std::any_of(heard.begin(), heard.end(),
                           [type](const KeyTapEvent& e) { return e.type == type && e.keyCode == tapkeys::escape; });
    }
    std::vector<KeyTapEvent> heard;
};

// The server's key codes of a few key symbols, and a key code that carries none.
struct KeyCodes {
    explicit KeyCodes(const test::XClient& x) {
        const xcb_setup_t* setup = xcb_get_setup(x.c);
        const int count = setup->max_keycode - setup->min_keycode + 1;
        auto* map = xcb_get_keyboard_mapping_reply(
            x.c, xcb_get_keyboard_mapping(x.c, setup->min_keycode, uint8_t(count)), nullptr);
        const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map);
        for (int i = 0; i < count; ++i) {
            const xcb_keycode_t code = xcb_keycode_t(setup->min_keycode + i);
            const xcb_keysym_t* row = syms + i * map->keysyms_per_keycode;
            if (std::all_of(row, row + map->keysyms_per_keycode, [](xcb_keysym_t k) { return k == 0; })) {
                if (!unused) unused = code;
            } else if (!of.count(row[0])) {
                of[row[0]] = code;
            }
        }
        std::free(map);
    }
    xcb_keycode_t operator[](xcb_keysym_t sym) const { return of.at(sym); }
    std::map<xcb_keysym_t, xcb_keycode_t> of;
    xcb_keycode_t unused = 0;
};

// Escape moved with xmodmap to a key code that carried nothing, its own key now F13; the two key
// codes' rows are put back as they were at the end of the scope.
class EscapeMoved {
public:
    EscapeMoved(const test::XClient& x, xcb_keycode_t escape, xcb_keycode_t to) : m_x(x), m_escape(escape), m_to(to) {
        m_rows = rows();
        const auto key = [](int code, const char* what) { return QStringLiteral("keycode %1 = %2").arg(code).arg(what); };
        moved = test::run("xmodmap", {"-e", key(escape, "F13"), "-e", key(to, "Escape")}) == 0;
    }
    ~EscapeMoved() {
        for (const auto& [code, row] : m_rows)
            xcb_change_keyboard_mapping(m_x.c, 1, code, uint8_t(row.size()), row.data());
        m_x.sync();
    }
    bool moved = false;

private:
    std::map<xcb_keycode_t, std::vector<xcb_keysym_t>> rows() const {
        std::map<xcb_keycode_t, std::vector<xcb_keysym_t>> out;
        for (const xcb_keycode_t code : {m_escape, m_to}) {
            auto* map = xcb_get_keyboard_mapping_reply(m_x.c, xcb_get_keyboard_mapping(m_x.c, code, 1), nullptr);
            const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map);
            out[code].assign(syms, syms + map->keysyms_per_keycode);
            std::free(map);
        }
        return out;
    }
    const test::XClient& m_x;
    xcb_keycode_t m_escape, m_to;
    std::map<xcb_keycode_t, std::vector<xcb_keysym_t>> m_rows;
};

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

    // The tap keeps them before the filter is asked, which runs on the main thread: its answer
    // only decides whether the listener hears them too.
    keep = false;
    ASSERT_EQ(test::run("xdotool", {"key", "Escape", "click", "4", "key", "b"}), 0);
    ASSERT_TRUE(test::waitFor([&] { return front.gotKey(letterB); }));
    ASSERT_TRUE(test::waitFor([&] {
        return std::any_of(listened.begin(), listened.end(), [](const KeyTapEvent& e) {
            return e.type == KeyTapEvent::Type::keyDown && e.keyCode == tapkeys::escape;
        });
    }));
    EXPECT_FALSE(front.gotKey(escapeSym));
    EXPECT_TRUE(front.buttons.empty());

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

// The server freezes the keyboard at a grabbed press until the tap answers. After a change of the
// keymap, the key Escape was grabbed on may be pressed before the tap has moved its grab: that
// press is no Escape any more and goes on to the application, and the keyboard works on.
TEST(KeyTapX11, AKeymapChangeWhileFilteringFreezesNoKeyboard) {
    InputLogger front;
    X11KeyTap tap;
    DialFilter dial(tap);
    ASSERT_TRUE(tap.start());
    ASSERT_TRUE(tap.setFiltering(true));
    test::XClient keyboard;
    const KeyCodes codes(keyboard);
    ASSERT_NE(codes.unused, 0);
    const xcb_keycode_t escape = codes[escapeSym];
    {
        // The main thread serves no event between the change and the presses.
        EscapeMoved moved(keyboard, escape, codes.unused);
        ASSERT_TRUE(moved.moved);
        keyboard.keycode(escape, true);
        keyboard.keycode(escape, false);
        keyboard.keycode(codes[letterA], true);
        keyboard.keycode(codes[letterA], false);
        ASSERT_TRUE(test::waitFor([&] { return front.gotKey(letterA); })) << "keys reached " << front.keys.size();
        EXPECT_TRUE(front.gotKey(f13));

        // Escape on its new key is the dial's while it is open (a call to the tap is answered after
        // the keymap's notices, so the grab has moved by then).
        EXPECT_FALSE(tap.isKeyDown(tapkeys::escape));
        EXPECT_TRUE(tap.isFiltering());
        keyboard.keycode(codes.unused, true);
        keyboard.keycode(codes.unused, false);
        keyboard.key(letterB, true);
        keyboard.key(letterB, false);
        ASSERT_TRUE(test::waitFor([&] { return front.gotKey(letterB) && dial.heardEscape(KeyTapEvent::Type::keyUp); }))
            << described(dial.heard);
        EXPECT_FALSE(front.gotKey(escapeSym));

        // Closed, Escape and a letter reach the application.
        ASSERT_TRUE(tap.setFiltering(false));
        keyboard.keycode(codes.unused, true);
        keyboard.keycode(codes.unused, false);
        keyboard.key(letterC, true);
        keyboard.key(letterC, false);
        EXPECT_TRUE(test::waitFor([&] { return front.gotKey(letterC) && front.gotKey(escapeSym); }));
    }
}

// A grabbed press the server already sent when the tap stops still gets its answer: the device
// it froze takes input again.
TEST(KeyTapX11, APressQueuedWhenTheTapStopsIsPassedOn) {
    struct Case {
        const char* name;
        std::function<void(const test::XClient&, bool down)> press;
    };
    const Case cases[] = {
        {"Escape", [](const test::XClient& x, bool down) { x.key(escapeSym, down); }},
        {"the wheel", [](const test::XClient& x, bool down) { x.button(4, down); }},
    };
    // One window in front for both: a window going away moves the focus.
    InputLogger front;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        front.keys.clear();
        front.buttons.clear();
        X11KeyTap tap;
        DialFilter dial(tap);
        ASSERT_TRUE(tap.start());
        ASSERT_TRUE(tap.setFiltering(true));
        test::XClient input;
        c.press(input, true);  // the server has sent it to the tap before the stop
        tap.stop();
        c.press(input, false);
        input.key(letterA, true);
        input.key(letterA, false);
        input.button(1, true);
        input.button(1, false);
        EXPECT_TRUE(test::waitFor([&] { return front.gotKey(letterA) && front.gotButton(1); }))
            << "keys " << front.keys.size() << ", buttons " << front.buttons.size();
    }
}

// The main thread blocked while the dial is open: Escape and the wheel are kept and the letters
// typed after them reach the application meanwhile, in order; the tap's reports come afterwards,
// in the order of the keys.
TEST(KeyTapX11, WhileTheMainThreadIsBusyTheDialsKeysAreAnsweredAndComeInOrder) {
    InputLogger front;
    X11KeyTap tap;
    DialFilter dial(tap);
    ASSERT_TRUE(tap.start());
    ASSERT_TRUE(tap.setFiltering(true));
    const KeyCodes codes(front.client);

    std::mutex lock;
    std::condition_variable done;
    bool typed = false;
    std::thread typist([&] {
        test::XClient input;
        input.key(escapeSym, true);
        input.key(escapeSym, false);
        input.button(4, true);
        input.button(4, false);
        for (const xcb_keysym_t letter : {letterA, letterB, letterC}) {
            input.key(letter, true);
            input.key(letter, false);
        }
        // What reaches the application while the main thread is away.
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
        while (front.keys.size() < 3 && std::chrono::steady_clock::now() < until) {
            front.read();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        std::lock_guard guard(lock);
        typed = true;
        done.notify_one();
    });
    {
        // Busy for 2 s at most: no event of the main thread is served.
        std::unique_lock guard(lock);
        done.wait_for(guard, std::chrono::seconds(2), [&] { return typed; });
    }
    typist.join();
    EXPECT_EQ(front.keys, (std::vector<xcb_keysym_t>{letterA, letterB, letterC}));
    EXPECT_TRUE(front.buttons.empty());

    // Escape's release waits in the server while the keyboard waits for the tap's answer, so the
    // wheel, which is not frozen by it, may come before it; the letters come after both, in order.
    const auto letter = [&](xcb_keysym_t sym) { return quint16(X11KeyTap::otherKeyBase + codes[sym]); };
    using T = KeyTapEvent::Type;
    using Heard = std::vector<std::pair<T, quint16>>;
    ASSERT_TRUE(test::waitFor([&] { return dial.heard.size() >= 9; })) << described(dial.heard);
    Heard heard;
    for (const KeyTapEvent& e : dial.heard) heard.emplace_back(e.type, e.keyCode);
    const Heard first(heard.begin(), heard.begin() + 3);
    const Heard escapeThenWheel{{T::keyDown, tapkeys::escape}, {T::keyUp, tapkeys::escape}, {T::scroll, 0}};
    const Heard escapeAroundWheel{{T::keyDown, tapkeys::escape}, {T::scroll, 0}, {T::keyUp, tapkeys::escape}};
    EXPECT_TRUE(first == escapeThenWheel || first == escapeAroundWheel) << described(dial.heard);
    EXPECT_EQ(Heard(heard.begin() + 3, heard.end()),
              (Heard{{T::keyDown, letter(letterA)}, {T::keyUp, letter(letterA)}, {T::keyDown, letter(letterB)},
                     {T::keyUp, letter(letterB)}, {T::keyDown, letter(letterC)}, {T::keyUp, letter(letterC)}}))
        << described(dial.heard);
}
