#include "platform/linux/X11KeyTap.h"

#include "core/logging/Log.h"
#include "platform/linux/XcbConnection.h"

#include <QGuiApplication>

#include <xcb/xcb_keysyms.h>
#include <xcb/xinput.h>
// xkb.h names a field "explicit".
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <vector>

namespace velto {

namespace {

// Earlier entries win where one key carries two of these.
constexpr std::pair<xcb_keysym_t, quint16> keysyms[] = {
    {0xff1b, tapkeys::escape},        // Escape
    {0xffe4, tapkeys::function},      // Control_R
    {0xffea, tapkeys::rightOption},   // Alt_R
    {0xfe03, tapkeys::rightOption},   // ISO_Level3_Shift (AltGr)
    {0xffec, tapkeys::rightCommand},  // Super_R
    {0xffe3, tapkeys::leftControl},   // Control_L
    {0xffe1, tapkeys::leftShift},     // Shift_L
    {0xffe2, tapkeys::rightShift},    // Shift_R
    {0xffe9, tapkeys::leftOption},    // Alt_L
    {0xffeb, tapkeys::leftCommand},   // Super_L
};

constexpr uint8_t firstWheelButton = 4;
constexpr uint8_t lastWheelButton = 7;

// After a change of the keyboard's state, the keys are read again this much later, once the key
// events queued behind the notice are in.
constexpr std::chrono::milliseconds recheckDelay{100};

bool isModifier(quint16 code) { return code != tapkeys::escape && code < X11KeyTap::otherKeyBase; }

// Takes one passive grab with any modifiers. When another client holds the same key or button with
// some modifiers (a window manager's Alt+Escape or its wheel on the desktop), XGrab* refuses the
// whole request: then each modifier combination is taken on its own and the other client keeps
// its combinations. False when even the plain key or button could not be taken.
bool grabEach(xcb_connection_t* c, const std::function<xcb_void_cookie_t(uint16_t modifiers)>& grab) {
    if (XcbReply<xcb_generic_error_t> refused(xcb_request_check(c, grab(XCB_MOD_MASK_ANY))); !refused) return true;
    std::vector<xcb_void_cookie_t> cookies;
    for (uint16_t modifiers = 0; modifiers < 256; ++modifiers) cookies.push_back(grab(modifiers));
    bool plain = false;
    for (size_t i = 0; i < cookies.size(); ++i) {
        XcbReply<xcb_generic_error_t> error(xcb_request_check(c, cookies[i]));
        if (i == 0) plain = !error;
    }
    return plain;
}

}  // namespace

// The tap's side on its own thread: a connection of its own, read by that thread alone, which
// answers every grabbed press as it comes. Everything below `run` is the thread's; the main thread
// reaches it through `call`, which runs a job there and waits for it.
class X11KeyTap::Server {
public:
    static std::unique_ptr<Server> open(X11KeyTap* owner);
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Runs `job` on the tap's thread and hands back its result.
    template <class Job>
    auto call(Job job) -> std::invoke_result_t<Job&> {
        std::packaged_task<std::invoke_result_t<Job&>()> task(std::move(job));
        auto result = task.get_future();
        {
            std::lock_guard lock(m_mutex);
            m_jobs.emplace_back([&task] { task(); });
        }
        wake();
        return result.get();
    }

    void listen(bool on, quint64 generation);
    bool filter(bool on);
    bool isDown(quint16 keyCode);

    // Written on the tap's thread, read anywhere.
    std::atomic<bool> filtering{false};

private:
    Server(X11KeyTap* owner, xcb_connection_t* c, xcb_window_t root, uint8_t xiOpcode, uint8_t xkbEvent);
    void wake();
    void run();
    void runJobs();
    void drain();
    bool handle(const xcb_generic_event_t* event);
    void answerUnclaimed(const xcb_generic_event_t* event);
    void post(const KeyTapEvent& event, Route route);
    void readKeycodes();
    quint16 codeOf(uint8_t keycode) const;
    quint64 flags() const { return tapkeys::flagsOf(m_down); }
    bool grab();
    void ungrab();
    void remap();
    void resync();
    std::optional<std::array<uint8_t, 32>> keymap();
    void raw(bool pressed, uint8_t keycode, quint32 time);
    void keyPress(const xcb_key_press_event_t* key);
    void buttonPress(const xcb_button_press_event_t* button);

    X11KeyTap* const m_owner;
    xcb_connection_t* const m_c;
    const xcb_window_t m_root;
    const uint8_t m_xiOpcode;
    const uint8_t m_xkbEvent;
    const int m_wake;
    std::thread m_thread;

    std::mutex m_mutex;  // guards the two below
    std::deque<std::function<void()>> m_jobs;
    bool m_quit = false;

    xcb_key_symbols_t* m_symbols = nullptr;
    std::map<uint8_t, quint16> m_codes;  // X key code → tap code
    std::set<quint16> m_down;
    std::vector<uint8_t> m_grabbedKeys;
    bool m_wanted = false;  // filtering asked for, held whenever Escape is on a key
    bool m_listening = false;
    quint64 m_generation = 0;
    // Escape's press was kept from the application: its release comes through the grab too, and
    // is kept with it.
    std::optional<uint8_t> m_keptEscape;
    // Escape's raw press was passed over while filtering, for its grabbed press to report.
    std::optional<uint8_t> m_escapePending;
    std::optional<std::chrono::steady_clock::time_point> m_recheckAt;
    bool m_resyncDue = false;  // the keys are to be read again once the events so far are handled
    bool m_lost = false;
};

std::unique_ptr<X11KeyTap::Server> X11KeyTap::Server::open(X11KeyTap* owner) {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
    int screenNumber = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &screenNumber);
    const auto refuse = [c] {
        xcb_disconnect(c);
        return nullptr;
    };
    if (xcb_connection_has_error(c)) return refuse();
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber && it.rem; ++i) xcb_screen_next(&it);
    if (!it.rem) return refuse();
    // Raw events of the master devices need XInput 2.2.
    const xcb_query_extension_reply_t* xi = xcb_get_extension_data(c, &xcb_input_id);
    if (!xi || !xi->present) return refuse();
    XcbReply<xcb_input_xi_query_version_reply_t> version(
        xcb_input_xi_query_version_reply(c, xcb_input_xi_query_version(c, 2, 2), nullptr));
    if (!version || version->major_version < 2) return refuse();
    // The keyboard's state notices drive the re-check. A connection that speaks XKB gets the core
    // mapping notices only for the parts of the map it selected, and none for a new keyboard.
    uint8_t xkbEvent = 0;
    if (const xcb_query_extension_reply_t* xkb = xcb_get_extension_data(c, &xcb_xkb_id); xkb && xkb->present) {
        XcbReply<xcb_xkb_use_extension_reply_t> used(
            xcb_xkb_use_extension_reply(c, xcb_xkb_use_extension(c, XCB_XKB_MAJOR_VERSION, XCB_XKB_MINOR_VERSION),
                                        nullptr));
        if (used && used->supported) {
            xkbEvent = xkb->first_event;
            const uint16_t wanted = XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY | XCB_XKB_EVENT_TYPE_MAP_NOTIFY |
                                    XCB_XKB_EVENT_TYPE_STATE_NOTIFY;
            const uint16_t maps = XCB_XKB_MAP_PART_KEY_TYPES | XCB_XKB_MAP_PART_KEY_SYMS | XCB_XKB_MAP_PART_MODIFIER_MAP;
            xcb_xkb_select_events(c, XCB_XKB_ID_USE_CORE_KBD, wanted, 0, wanted, maps, maps, nullptr);
        }
    }
    return std::unique_ptr<Server>(new Server(owner, c, it.data->root, xi->major_opcode, xkbEvent));
}

X11KeyTap::Server::Server(X11KeyTap* owner, xcb_connection_t* c, xcb_window_t root, uint8_t xiOpcode,
                          uint8_t xkbEvent)
    : m_owner(owner), m_c(c), m_root(root), m_xiOpcode(xiOpcode), m_xkbEvent(xkbEvent),
      m_wake(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)), m_symbols(xcb_key_symbols_alloc(c)) {
    m_thread = std::thread([this] { run(); });
}

X11KeyTap::Server::~Server() {
    {
        std::lock_guard lock(m_mutex);
        m_quit = true;
    }
    wake();
    m_thread.join();
    xcb_key_symbols_free(m_symbols);
    // Closing the connection gives back every grab, a frozen device included.
    xcb_disconnect(m_c);
    ::close(m_wake);
}

void X11KeyTap::Server::wake() {
    const uint64_t one = 1;
    [[maybe_unused]] const auto written = ::write(m_wake, &one, sizeof one);
}

void X11KeyTap::Server::run() {
    readKeycodes();
    pollfd fds[2] = {{xcb_get_file_descriptor(m_c), POLLIN, 0}, {m_wake, POLLIN, 0}};
    for (;;) {
        // A job runs after the events the server sent before it was asked for.
        drain();
        runJobs();
        {
            std::lock_guard lock(m_mutex);
            if (m_quit) return;
        }
        drain();
        if (m_recheckAt && std::chrono::steady_clock::now() >= *m_recheckAt) {
            m_recheckAt.reset();
            m_resyncDue = true;
        }
        if (m_resyncDue) {
            if (m_listening) resync();
            m_resyncDue = false;
            drain();
        }
        xcb_flush(m_c);
        if (!m_lost && xcb_connection_has_error(m_c)) {
            m_lost = true;
            fds[0].fd = -1;
            Log::error(Log::input(), QStringLiteral("Conexão do teclado com o servidor X perdida"));
        }
        int timeout = -1;
        if (m_recheckAt) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(*m_recheckAt - std::chrono::steady_clock::now());
            timeout = int(std::max<std::chrono::milliseconds::rep>(0, left.count()));
        }
        ::poll(fds, 2, timeout);
        if (fds[1].revents) {
            uint64_t count = 0;
            [[maybe_unused]] const auto read = ::read(m_wake, &count, sizeof count);
        }
    }
}

void X11KeyTap::Server::runJobs() {
    for (;;) {
        std::function<void()> job;
        {
            std::lock_guard lock(m_mutex);
            if (m_jobs.empty()) return;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        job();
    }
}

// Hands out every event read so far, those that replies pulled into xcb's queue included.
void X11KeyTap::Server::drain() {
    while (xcb_generic_event_t* event = xcb_poll_for_event(m_c)) {
        if (!handle(event)) answerUnclaimed(event);
        std::free(event);
    }
}

// A press that reached this connection came through one of its grabs, and the server holds the
// device until it is answered: whatever no handler answered goes on to the application.
void X11KeyTap::Server::answerUnclaimed(const xcb_generic_event_t* event) {
    const uint8_t type = event->response_type & 0x7f;
    if (type == XCB_KEY_PRESS) xcb_allow_events(m_c, XCB_ALLOW_REPLAY_KEYBOARD, XCB_CURRENT_TIME);
    else if (type == XCB_BUTTON_PRESS) xcb_allow_events(m_c, XCB_ALLOW_REPLAY_POINTER, XCB_CURRENT_TIME);
    else return;
    xcb_flush(m_c);
}

void X11KeyTap::Server::post(const KeyTapEvent& event, Route route) {
    QMetaObject::invokeMethod(
        m_owner, [owner = m_owner, event, route, generation = m_generation] { owner->deliver(event, route, generation); },
        Qt::QueuedConnection);
}

void X11KeyTap::Server::readKeycodes() {
    m_codes.clear();
    for (const auto& [sym, code] : keysyms) {
        std::unique_ptr<xcb_keycode_t, XcbFree<xcb_keycode_t>> found(xcb_key_symbols_get_keycode(m_symbols, sym));
        if (!found) continue;
        for (const xcb_keycode_t* c = found.get(); *c != XCB_NO_SYMBOL; ++c) m_codes.emplace(*c, code);
    }
}

quint16 X11KeyTap::Server::codeOf(uint8_t keycode) const {
    const auto found = m_codes.find(keycode);
    return found != m_codes.end() ? found->second : quint16(otherKeyBase + keycode);
}

void X11KeyTap::Server::listen(bool on, quint64 generation) {
    if (on == m_listening) return;
    m_generation = generation;
    m_down.clear();
    m_keptEscape.reset();
    m_escapePending.reset();
    m_recheckAt.reset();
    // The keys already down when listening begins are known, not reported.
    if (on) resync();
    m_listening = on;
    struct {
        xcb_input_event_mask_t head;
        uint32_t mask;
    } selection{{XCB_INPUT_DEVICE_ALL_MASTER, 1},
                on ? uint32_t(XCB_INPUT_XI_EVENT_MASK_RAW_KEY_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_KEY_RELEASE) : 0u};
    xcb_input_xi_select_events(m_c, m_root, 1, &selection.head);
    xcb_flush(m_c);
}

bool X11KeyTap::Server::filter(bool on) {
    m_wanted = on;
    if (on == filtering) return true;
    if (on && !grab()) return false;
    if (!on) ungrab();
    filtering = on;
    return true;
}

bool X11KeyTap::Server::grab() {
    bool refused = false;
    // Synchronous: each press waits for our answer, then is either kept or replayed to its window.
    for (const auto& [keycode, code] : m_codes) {
        if (code != tapkeys::escape) continue;
        const uint8_t key = keycode;
        m_grabbedKeys.push_back(key);
        refused |= !grabEach(m_c, [c = m_c, root = m_root, key](uint16_t modifiers) {
            return xcb_grab_key_checked(c, 0, root, modifiers, key, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_SYNC);
        });
    }
    const bool escape = !m_grabbedKeys.empty();
    for (uint8_t button = firstWheelButton; button <= lastWheelButton && escape && !refused; ++button)
        refused |= !grabEach(m_c, [c = m_c, root = m_root, button](uint16_t modifiers) {
            return xcb_grab_button_checked(c, 0, root, XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE,
                                           XCB_GRAB_MODE_SYNC, XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE, button,
                                           modifiers);
        });
    // Another client holds the plain key or button: give back ours rather than fight it.
    if (!escape || refused) ungrab();
    return escape && !refused;
}

void X11KeyTap::Server::ungrab() {
    for (const uint8_t keycode : m_grabbedKeys) xcb_ungrab_key(m_c, keycode, m_root, XCB_MOD_MASK_ANY);
    m_grabbedKeys.clear();
    for (uint8_t button = firstWheelButton; button <= lastWheelButton; ++button)
        xcb_ungrab_button(m_c, button, m_root, XCB_MOD_MASK_ANY);
    xcb_flush(m_c);
}

// The keys may sit on other key codes now: Escape is grabbed where it is. The server also sends
// this notice when another keyboard (or XTest) types, with the same map: then nothing changes.
void X11KeyTap::Server::remap() {
    xcb_key_symbols_free(m_symbols);
    m_symbols = xcb_key_symbols_alloc(m_c);
    const auto before = m_codes;
    readKeycodes();
    if (m_codes == before) return;
    // xmodmap moves a key in two steps, the first leaving Escape on no key at all: filtering comes
    // back with the key.
    if (m_wanted) {
        ungrab();
        filtering = grab();
    }
    m_resyncDue = true;
}

std::optional<std::array<uint8_t, 32>> X11KeyTap::Server::keymap() {
    XcbReply<xcb_query_keymap_reply_t> reply(xcb_query_keymap_reply(m_c, xcb_query_keymap(m_c), nullptr));
    if (!reply) return std::nullopt;
    std::array<uint8_t, 32> keys{};
    std::copy(std::begin(reply->keys), std::end(reply->keys), keys.begin());
    return keys;
}

// Reads which keys are down from the server; a difference from the events seen is reported as missed
// events. The events the server sent before its answer come first: the keys they moved are no
// difference.
void X11KeyTap::Server::resync() {
    const auto keys = keymap();
    if (!keys) return;
    while (xcb_generic_event_t* event = xcb_poll_for_queued_event(m_c)) {
        if (!handle(event)) answerUnclaimed(event);
        std::free(event);
    }
    const auto isDown = [&keys](int keycode) { return ((*keys)[keycode / 8] & (1 << (keycode % 8))) != 0; };
    std::set<quint16> down;
    for (const auto& [keycode, code] : m_codes)
        if (isDown(keycode)) down.insert(code);
    for (const quint16 code : m_down)
        if (code >= otherKeyBase && isDown(code - otherKeyBase)) down.insert(code);
    const bool changed = down != m_down;
    m_down = std::move(down);
    if (changed && m_listening) post({.type = KeyTapEvent::Type::interrupted, .flags = flags()}, Route::listen);
}

bool X11KeyTap::Server::isDown(quint16 keyCode) {
    const auto keys = keymap();
    if (!keys) return false;
    const auto isDown = [&keys](int keycode) { return ((*keys)[keycode / 8] & (1 << (keycode % 8))) != 0; };
    for (const auto& [keycode, code] : m_codes)
        if (code == keyCode && isDown(keycode)) return true;
    if (keyCode >= otherKeyBase && keyCode < otherKeyBase + 256) return isDown(keyCode - otherKeyBase);
    return false;
}

void X11KeyTap::Server::raw(bool pressed, uint8_t keycode, quint32 time) {
    const quint16 code = codeOf(keycode);
    if (isModifier(code)) {
        if (pressed) m_down.insert(code);
        else m_down.erase(code);
        post({.type = KeyTapEvent::Type::flagsChanged, .keyCode = code, .flags = flags(), .keyIsDown = pressed,
              .time = time},
             Route::listen);
        return;
    }
    if (pressed) m_down.insert(code);
    else m_down.erase(code);
    // While filtering, Escape's press comes through its grab, which decides whether it is kept; so
    // does the release of a press kept (the raw release comes before the grabbed one).
    if (code == tapkeys::escape && pressed && filtering) {
        m_escapePending = keycode;
        return;
    }
    if (!pressed && m_keptEscape == keycode) return;
    post({.type = pressed ? KeyTapEvent::Type::keyDown : KeyTapEvent::Type::keyUp, .keyCode = code, .flags = flags(),
          .time = time},
         Route::key);
}

void X11KeyTap::Server::keyPress(const xcb_key_press_event_t* key) {
    // After a change of the keyboard's mapping, a press of the key Escape was grabbed on may still
    // come: it is not Escape any more and goes on to the application.
    const bool escape = key->root == m_root && codeOf(key->detail) == tapkeys::escape;
    const bool kept = escape && filtering;
    xcb_allow_events(m_c, kept ? XCB_ALLOW_ASYNC_KEYBOARD : XCB_ALLOW_REPLAY_KEYBOARD, XCB_CURRENT_TIME);
    xcb_flush(m_c);
    const bool pending = m_escapePending == key->detail;
    m_escapePending.reset();
    if (!m_listening) return;
    const KeyTapEvent pressed{.type = KeyTapEvent::Type::keyDown, .keyCode = tapkeys::escape, .flags = flags()};
    if (kept) {
        m_keptEscape = key->detail;
        post(pressed, Route::kept);
    } else if (escape && pending) {
        // Filtering ended between the raw press and this one: the press was replayed, and is reported.
        post(pressed, Route::key);
    }
}

void X11KeyTap::Server::buttonPress(const xcb_button_press_event_t* button) {
    const bool wheel =
        button->root == m_root && button->detail >= firstWheelButton && button->detail <= lastWheelButton;
    const bool kept = wheel && filtering;
    xcb_allow_events(m_c, kept ? XCB_ALLOW_ASYNC_POINTER : XCB_ALLOW_REPLAY_POINTER, XCB_CURRENT_TIME);
    xcb_flush(m_c);
    if (!kept || !m_listening) return;
    KeyTapEvent scroll{.type = KeyTapEvent::Type::scroll, .flags = flags()};
    switch (button->detail) {
    case 4: scroll.dy = 1; break;
    case 5: scroll.dy = -1; break;
    case 6: scroll.dx = 1; break;
    default: scroll.dx = -1; break;
    }
    post(scroll, Route::kept);
}

// True when the event is answered; a grabbed press that is not stays for `answerUnclaimed`.
bool X11KeyTap::Server::handle(const xcb_generic_event_t* event) {
    const uint8_t type = event->response_type & 0x7f;
    switch (type) {
    case XCB_KEY_PRESS: {
        auto* key = reinterpret_cast<const xcb_key_press_event_t*>(event);
        if (key->root != m_root) return false;
        keyPress(key);
        return true;
    }
    case XCB_BUTTON_PRESS: {
        auto* button = reinterpret_cast<const xcb_button_press_event_t*>(event);
        if (button->root != m_root) return false;
        buttonPress(button);
        return true;
    }
    case XCB_KEY_RELEASE: {
        auto* key = reinterpret_cast<const xcb_key_release_event_t*>(event);
        if (key->root != m_root || m_keptEscape != key->detail) return true;
        m_keptEscape.reset();
        if (m_listening)
            post({.type = KeyTapEvent::Type::keyUp, .keyCode = tapkeys::escape, .flags = flags()}, Route::kept);
        return true;
    }
    case XCB_GE_GENERIC: {
        auto* ge = reinterpret_cast<const xcb_ge_generic_event_t*>(event);
        if (ge->extension != m_xiOpcode || !m_listening) return true;
        if (ge->event_type != XCB_INPUT_RAW_KEY_PRESS && ge->event_type != XCB_INPUT_RAW_KEY_RELEASE) return true;
        auto* key = reinterpret_cast<const xcb_input_raw_key_press_event_t*>(event);
        if (key->detail <= 255) raw(ge->event_type == XCB_INPUT_RAW_KEY_PRESS, uint8_t(key->detail), key->time);
        return true;
    }
    case XCB_MAPPING_NOTIFY:
        if (reinterpret_cast<const xcb_mapping_notify_event_t*>(event)->request == XCB_MAPPING_KEYBOARD) remap();
        return true;
    default: break;
    }
    if (m_xkbEvent && type == m_xkbEvent) {
        // Every XKB event starts with the same header; its second byte names the kind.
        const uint8_t kind = reinterpret_cast<const uint8_t*>(event)[1];
        if (kind == XCB_XKB_NEW_KEYBOARD_NOTIFY || kind == XCB_XKB_MAP_NOTIFY) {
            remap();
        } else if (kind == XCB_XKB_STATE_NOTIFY && !m_down.empty()) {
            // The keyboard's state changed while a key is held: a release the tap never saw still
            // ends the hold.
            m_recheckAt = std::chrono::steady_clock::now() + recheckDelay;
        }
    }
    return true;
}

X11KeyTap::X11KeyTap(QObject* parent) : KeyTap(parent), m_server(Server::open(this)) {}

X11KeyTap::~X11KeyTap() {
    stop();
    m_server.reset();
}

bool X11KeyTap::start() {
    if (m_listening) return true;
    if (!m_server) return false;
    const quint64 generation = ++m_generation;
    m_server->call([s = m_server.get(), generation] { s->listen(true, generation); });
    m_listening = true;
    return true;
}

void X11KeyTap::stop() {
    if (!m_listening) return;
    m_listening = false;
    m_server->call([s = m_server.get(), generation = m_generation] {
        s->filter(false);
        s->listen(false, generation);
    });
}

bool X11KeyTap::setFiltering(bool on) {
    if (!m_listening) return false;
    return m_server->call([s = m_server.get(), on] { return s->filter(on); });
}

bool X11KeyTap::isFiltering() const { return m_server && m_server->filtering; }

bool X11KeyTap::isKeyDown(quint16 keyCode) const {
    if (!m_server) return false;
    return m_server->call([s = m_server.get(), keyCode] { return s->isDown(keyCode); });
}

void X11KeyTap::deliver(const KeyTapEvent& event, Route route, quint64 generation) {
    if (!m_listening || generation != m_generation) return;
    switch (route) {
    case Route::listen: listen(event); return;
    case Route::key:
        if (isFiltering() && filter(event)) return;
        listen(event);
        return;
    case Route::kept:
        // Already kept from the application; the filter's answer only decides whether the listener hears it.
        if (!filter(event) && event.type != KeyTapEvent::Type::scroll) listen(event);
        return;
    }
}

}  // namespace velto
