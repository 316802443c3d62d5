// The helpers of the motion benchmark (bench/run-motion):
//
//   bench_motion reference WIDTH HEIGHT   an opaque window of that size at the bottom of the
//                                          screen, repainting all of itself at 60 frames a second
//                                          with plain QPainter fills, until terminated
//   bench_motion move X Y                  moves the pointer there through the XTest device
//   bench_motion wander X Y RX RY SECONDS  moves it 60 times a second around (X, Y), RX and RY
//                                          to either side, for that long
//   bench_motion circle X Y R SECONDS      moves it 60 times a second round a circle of radius R,
//                                          one turn a second (a pointer circling the radial dial)
//   bench_motion key KEYSYM down|up        presses or releases the key carrying an X keysym (hex)
//   bench_motion firstframe                shows a bare 780 × 780 override-redirect window and
//                                          prints the milliseconds from show() to its first frame
//   bench_motion cpu PID                   prints the process's CPU time in nanoseconds, its
//                                          ended threads included (the kernel's own clock, not
//                                          /proc's 10 ms ticks, which are a whole percent of a
//                                          one-second phase)
//
// The pointer goes through XTest because a warp (xdotool mousemove) is no device motion: the
// notch's global pointer monitor would never see it.

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

#include <chrono>
#include <cmath>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <thread>

namespace {

class Reference : public QWidget {
public:
    Reference() : QWidget(nullptr, Qt::FramelessWindowHint | Qt::Tool | Qt::WindowDoesNotAcceptFocus) {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_ShowWithoutActivating);
        m_clock.start();
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(1000 / 60);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { update(); });
        m_timer.start();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        // A colour that changes every frame, so that every frame really is a new picture.
        const int shade = static_cast<int>((m_clock.elapsed() / 4) % 200);
        ++m_frames;
        if (std::getenv("BENCH_MOTION_VERBOSE") && m_frames % 60 == 0)
            std::fprintf(stderr, "%d frames in %.2f s\n", m_frames, m_clock.elapsed() / 1000.0);
        QPainter p(this);
        p.fillRect(rect(), QColor(shade, 40, 200 - shade));
    }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    int m_frames = 0;
};

int reference(int argc, char** argv) {
    QApplication app(argc, argv);
    const int width = std::atoi(argv[2]), height = std::atoi(argv[3]);
    if (width <= 0 || height <= 0) return 2;
    Reference window;
    // Away from the notch, so that neither window exposes the other.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    window.setGeometry(screen.left() + (screen.width() - width) / 2, screen.bottom() + 1 - height, width, height);
    window.show();
    return app.exec();
}

struct Pointer {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    xcb_window_t root = 0;
    Pointer() {
        if (xcb_connection_has_error(c)) return;
        root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    }
    ~Pointer() { xcb_disconnect(c); }
    bool ok() const { return root != 0; }
    void moveTo(double x, double y) {
        xcb_test_fake_input(c, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root, static_cast<int16_t>(std::lround(x)),
                            static_cast<int16_t>(std::lround(y)), 0);
        // A round trip, so that the move has reached the server before the next one is timed.
        free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    }
};

// Moves the pointer 60 times a second to `at(t)`, t in seconds, for that long.
template <class Path>
int paced(double seconds, Path at) {
    Pointer pointer;
    if (!pointer.ok()) return 1;
    using clock = std::chrono::steady_clock;
    const auto start = clock::now();
    const auto frame = std::chrono::microseconds(1000000 / 60);
    for (int i = 0;; ++i) {
        const double t = i / 60.0;
        if (t > seconds) break;
        const auto [px, py] = at(t);
        pointer.moveTo(px, py);
        std::this_thread::sleep_until(start + (i + 1) * frame);
    }
    return 0;
}

// To and fro across the area and up and down at another pace, so that the path crosses the
// panel's content and its header row.
int wander(double x, double y, double rx, double ry, double seconds) {
    return paced(seconds, [=](double t) {
        return std::pair(x + rx * std::sin(std::numbers::pi * t), y - ry * std::cos(std::numbers::pi * 1.5 * t));
    });
}

int circle(double x, double y, double r, double seconds) {
    return paced(seconds, [=](double t) {
        const double a = 2 * std::numbers::pi * t;
        return std::pair(x + r * std::sin(a), y - r * std::cos(a));
    });
}

int key(const char* keysym, bool down) {
    Pointer x;
    if (!x.ok()) return 1;
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(x.c);
    xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, xcb_keysym_t(std::strtoul(keysym, nullptr, 16)));
    const bool found = codes && codes[0] != XCB_NO_SYMBOL;
    if (found) xcb_test_fake_input(x.c, down ? XCB_KEY_PRESS : XCB_KEY_RELEASE, codes[0], XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    free(codes);
    xcb_key_symbols_free(symbols);
    free(xcb_get_input_focus_reply(x.c, xcb_get_input_focus(x.c), nullptr));
    return found ? 0 : 1;
}

// What the first frame of a window of the radial panel's kind costs with nothing drawn in it.
class Bare : public QWidget {
public:
    Bare() : QWidget(nullptr, Qt::FramelessWindowHint | Qt::Tool | Qt::BypassWindowManagerHint | Qt::WindowDoesNotAcceptFocus) {
        setAttribute(Qt::WA_ShowWithoutActivating);
        resize(780, 780);
    }
    QElapsedTimer shown;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), QColor(20, 20, 24));
        p.end();
        std::printf("%.2f\n", shown.nsecsElapsed() / 1e6);
        std::fflush(stdout);
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    }
};

int firstFrame(int argc, char** argv) {
    QApplication app(argc, argv);
    Bare window;
    window.move(570, 150);
    window.shown.start();
    window.show();
    return app.exec();
}

}  // namespace

int main(int argc, char** argv) {
    const auto is = [&](const char* command, int args) { return argc == args + 2 && std::strcmp(argv[1], command) == 0; };
    if (is("reference", 2)) return reference(argc, argv);
    if (is("move", 2)) {
        Pointer pointer;
        if (!pointer.ok()) return 1;
        pointer.moveTo(std::atof(argv[2]), std::atof(argv[3]));
        return 0;
    }
    if (is("wander", 5))
        return wander(std::atof(argv[2]), std::atof(argv[3]), std::atof(argv[4]), std::atof(argv[5]), std::atof(argv[6]));
    if (is("circle", 4)) return circle(std::atof(argv[2]), std::atof(argv[3]), std::atof(argv[4]), std::atof(argv[5]));
    if (is("key", 2)) return key(argv[2], std::strcmp(argv[3], "down") == 0);
    if (is("firstframe", 0)) return firstFrame(argc, argv);
    if (is("cpu", 1)) {
        clockid_t clock;
        timespec at{};
        if (clock_getcpuclockid(pid_t(std::atol(argv[2])), &clock) != 0 || clock_gettime(clock, &at) != 0) return 1;
        std::printf("%lld\n", static_cast<long long>(at.tv_sec) * 1000000000LL + at.tv_nsec);
        return 0;
    }
    std::fprintf(stderr,
                 "usage: %s reference WIDTH HEIGHT | move X Y | wander X Y RX RY SECONDS | circle X Y R SECONDS | key "
                 "KEYSYM down|up | firstframe | cpu PID\n",
                 argv[0]);
    return 2;
}
