#pragma once

// Helpers for the tests that run inside the private desktop session: commands of the session's
// tools and a second X client of our own, standing for another application.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTest>

#include <cstdlib>
#include <cstring>
#include <functional>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

namespace velto::test {

// Runs a session tool (xdotool, xrandr) with an argument list; its exit code.
inline int run(const QString& program, const QStringList& args) { return QProcess::execute(program, args); }

// Serves the event loop until the condition holds; false when it never does. The deadline is
// generous: a session beside others on a busy machine can take seconds where an idle one takes
// milliseconds, and a condition that holds ends the wait at once.
inline bool waitFor(const std::function<bool()>& condition, int milliseconds = 20000) {
    return QTest::qWaitFor(condition, milliseconds);
}

// The whole screen as the user sees it, also written as <folder>/<name>.png beside the test
// binary, where a reader of the run can look at it.
inline QImage screenshot(const QString& folder, const QString& name) {
    const QString dir = QCoreApplication::applicationDirPath() + QLatin1Char('/') + folder;
    QDir().mkpath(dir);
    const QString file = dir + QLatin1Char('/') + name + QStringLiteral(".png");
    QFile::remove(file);
    if (run(QStringLiteral("import"), {"-window", "root", file}) != 0) return {};
    return QImage(file);
}

// Whether something light is drawn inside a rectangle of a picture.
inline bool lit(const QImage& img, const QRect& r) {
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (qGray(img.pixel(x, y)) > 150) return true;
    return false;
}

class XClient {
public:
    XClient() {
        c = xcb_connect(nullptr, nullptr);
        screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    }
    ~XClient() { xcb_disconnect(c); }
    XClient(const XClient&) = delete;
    XClient& operator=(const XClient&) = delete;

    xcb_window_t root() const { return screen->root; }

    xcb_atom_t atom(const char* name) const {
        auto* reply = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return value;
    }

    xcb_window_t window(int x = 0, int y = 0, int w = 10, int h = 10) const {
        const xcb_window_t id = xcb_generate_id(c);
        const uint32_t values[] = {1};  // override-redirect: no window manager in between
        xcb_create_window(c, XCB_COPY_FROM_PARENT, id, root(), int16_t(x), int16_t(y), uint16_t(w), uint16_t(h), 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_OVERRIDE_REDIRECT, values);
        return id;
    }

    // Presses or releases the key carrying a key symbol through XTest, and nothing else (xdotool
    // presses a modifier's first key along with a right-hand one); false when no key carries it.
    bool key(xcb_keysym_t keysym, bool down) const {
        xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(c);
        xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, keysym);
        const bool found = codes && codes[0] != XCB_NO_SYMBOL;
        if (found)
            xcb_test_fake_input(c, down ? XCB_KEY_PRESS : XCB_KEY_RELEASE, codes[0], XCB_CURRENT_TIME, XCB_NONE, 0, 0,
                                0);
        std::free(codes);
        xcb_key_symbols_free(symbols);
        sync();
        return found;
    }

    // Presses or releases a key by its code, whatever the keyboard's mapping puts on it.
    void keycode(xcb_keycode_t code, bool down) const {
        xcb_test_fake_input(c, down ? XCB_KEY_PRESS : XCB_KEY_RELEASE, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        sync();
    }

    // Presses or releases a pointer button through XTest (4 and 5 are the wheel's steps).
    void button(uint8_t button, bool down) const {
        xcb_test_fake_input(c, down ? XCB_BUTTON_PRESS : XCB_BUTTON_RELEASE, button, XCB_CURRENT_TIME, XCB_NONE, 0,
                            0, 0);
        sync();
    }

    // Grabs a key combination on the root window, as another application holding a shortcut
    // does; false when the key is not on the keyboard.
    bool grabKey(xcb_keysym_t keysym, uint16_t modifiers) const {
        xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(c);
        xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, keysym);
        const bool found = codes && codes[0] != XCB_NO_SYMBOL;
        if (found)
            xcb_grab_key(c, 1, root(), modifiers, codes[0], XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
        std::free(codes);
        xcb_key_symbols_free(symbols);
        sync();
        return found;
    }

    // Whether the server hands a press at the pointer to `window` or a window inside it: the
    // windows under the pointer, root down, through their input regions (grabs aside).
    bool isUnderPointer(xcb_window_t window) const {
        xcb_window_t w = root();
        for (;;) {
            if (w == window) return true;
            auto* reply = xcb_query_pointer_reply(c, xcb_query_pointer(c, w), nullptr);
            const xcb_window_t child = reply ? reply->child : xcb_window_t(XCB_NONE);
            std::free(reply);
            if (child == XCB_NONE) return false;
            w = child;
        }
    }

    // Whether `upper` shows above `lower`: their top-level windows (the window manager's frames)
    // in the root's stacking order, bottom to top.
    bool isStackedAbove(xcb_window_t upper, xcb_window_t lower) const {
        auto topLevel = [this](xcb_window_t w) {
            for (;;) {
                auto* tree = xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr);
                if (!tree) return xcb_window_t(XCB_NONE);
                const xcb_window_t parent = tree->parent;
                std::free(tree);
                if (parent == root() || parent == XCB_NONE) return w;
                w = parent;
            }
        };
        const xcb_window_t a = topLevel(upper), b = topLevel(lower);
        auto* tree = xcb_query_tree_reply(c, xcb_query_tree(c, root()), nullptr);
        if (!tree) return false;
        const xcb_window_t* children = xcb_query_tree_children(tree);
        int ia = -1, ib = -1;
        for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
            if (children[i] == a) ia = i;
            if (children[i] == b) ib = i;
        }
        std::free(tree);
        return ia >= 0 && ib >= 0 && ia > ib;
    }

    // Sets a UTF8_STRING property of a window (an application id, as toolkits set it) and waits
    // for the server to have it.
    void setText(xcb_window_t window, const char* property, const QByteArray& value) const {
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, atom(property), atom("UTF8_STRING"), 8,
                            uint32_t(value.size()), value.constData());
        sync();
    }

    // Waits for the server to have handled every request sent so far.
    void sync() const { std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)); }

    xcb_connection_t* c = nullptr;
    xcb_screen_t* screen = nullptr;
};

// Another application's window, with the keyboard when it takes it: it reports the keys that
// reach it.
struct FrontWindow {
    XClient x;
    xcb_window_t window = 0;

    explicit FrontWindow(QRect where) {
        window = x.window(where.x(), where.y(), where.width(), where.height());
        const uint32_t values[] = {0x3c6e8c, XCB_EVENT_MASK_KEY_PRESS};
        xcb_change_window_attributes(x.c, window, XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
        xcb_map_window(x.c, window);
        x.sync();
    }
    void takeFocus() {
        xcb_set_input_focus(x.c, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
        x.sync();
    }
    xcb_window_t focus() const {
        auto* reply = xcb_get_input_focus_reply(x.c, xcb_get_input_focus(x.c), nullptr);
        const xcb_window_t focused = reply ? reply->focus : 0;
        std::free(reply);
        return focused;
    }
    // The presses of `keysym` that reached the window since the last call.
    int presses(xcb_keysym_t keysym) {
        xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(x.c);
        int n = 0;
        x.sync();
        while (xcb_generic_event_t* e = xcb_poll_for_event(x.c)) {
            if ((e->response_type & 0x7f) == XCB_KEY_PRESS) {
                const auto* key = reinterpret_cast<xcb_key_press_event_t*>(e);
                n += xcb_key_symbols_get_keysym(symbols, key->detail, 0) == keysym;
            }
            std::free(e);
        }
        xcb_key_symbols_free(symbols);
        return n;
    }
    // Presses and releases the key; false when no key carries it.
    bool type(xcb_keysym_t keysym) { return x.key(keysym, true) && x.key(keysym, false); }
};

}  // namespace velto::test
