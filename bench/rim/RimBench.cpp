// What the moving rim costs at each frame of an opening, offscreen: the outline grows from the
// collapsed pill to the open panel along a spring, its radii with it, and at each frame the rim
// takes the new size and shape and draws. Beside it, the rim's line alone: composed from its
// blocks (what the rim does) against the outline stroked whole at each size. Then the open panel
// standing still: a resting rim over a still ground, once round, and the CPU time the process
// spends on each frame of the light. Offscreen that is the window's own paint; in an X session
// (QT_QPA_PLATFORM=xcb) the frames go straight to the rim's window, and the server's share of
// showing them is not counted here (bench/run-motion shows it).
//
//   bench_rim [PASSES]   (default 15; the median pass is shown)

#include "core/support/Clock.h"
#include "support/PatternGround.h"
#include "ui/kit/Animation.h"
#include "ui/panel/MovingRim.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPaintEvent>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

using namespace velto;

namespace {

struct Frame {
    QSize size;
    kit::NotchShape shape;
};

// 72 frames (1.2 s at 60 a second) of a critically damped spring from the pill to the panel.
std::vector<Frame> opening() {
    std::vector<Frame> frames;
    for (int i = 1; i <= 72; ++i) {
        const double t = i / 60.0, k = 9;
        const double p = 1 - (1 + k * t) * std::exp(-k * t);
        auto mix = [p](double a, double b) { return a + (b - a) * p; };
        frames.push_back({QSize(static_cast<int>(std::lround(mix(212, 704))), static_cast<int>(std::lround(mix(32, 230)))),
                          kit::NotchShape{mix(6, 12), mix(12, 28)}});
    }
    return frames;
}

// A still panel of varied pixels under the rim's line.
using Ground = velto::test::PatternGround;

double processSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + t.tv_nsec / 1e9;
}

// One way round of a resting rim's light (16 s at 60 frames a second), on a clock of its own:
// CPU time a frame, and whether its frames went straight to its window.
std::pair<double, bool> restingFrames() {
    ManualClock clock;
    kit::AnimationDriver driver(clock);
    kit::AnimationDriver::Override use(driver);
    QWidget window;
    window.setWindowFlags(Qt::FramelessWindowHint);
    window.resize(720, 300);
    new Ground(window.size(), &window);
    auto* rim = new MovingRim(kit::NotchShape{12, 28}, 32, 16, false, &window);
    rim->setGeometry(10, 0, 700, 280);
    window.show();
    QElapsedTimer shown;
    shown.start();
    while (!window.windowHandle()->isExposed() && shown.elapsed() < 3000) QCoreApplication::processEvents();
    const auto frame = [&] {
        clock.advance(1.0 / 60);
        driver.tick();
        QCoreApplication::processEvents();
    };
    for (int i = 0; i < 60; ++i) frame();  // until it rests
    if (!rim->isResting()) {
        std::fprintf(stderr, "the rim did not rest\n");
        std::exit(1);
    }
    constexpr int frames = 16 * 60;
    const double start = processSeconds();
    for (int i = 0; i < frames; ++i) frame();
    return {(processSeconds() - start) / frames * 1e6, rim->drawsDirectly()};
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int passes = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    const std::vector<Frame> frames = opening();
    const double inset = 32;
    QImage canvas(QSize(704, 230), QImage::Format_ARGB32_Premultiplied);

    std::vector<double> rim, composed, stroked;
    for (int pass = 0; pass < passes; ++pass) {
        {
            // In a window of the open panel's size, as in the notch.
            QWidget window;
            window.resize(canvas.size());
            MovingRim& r = *new MovingRim(frames.front().shape, inset, 16, true, &window);
            QElapsedTimer timer;
            timer.start();
            for (const Frame& f : frames) {
                r.setShape(f.shape);
                r.resize(f.size);
                (void)r.band();
                canvas.fill(Qt::transparent);
                r.render(&canvas);
            }
            rim.push_back(timer.nsecsElapsed() / 1e3 / frames.size());
        }
        {
            RimLine line;
            QElapsedTimer timer;
            timer.start();
            for (const Frame& f : frames) (void)line.build(f.shape, f.size, inset, 1);
            composed.push_back(timer.nsecsElapsed() / 1e3 / frames.size());
        }
        {
            QElapsedTimer timer;
            timer.start();
            for (const Frame& f : frames) (void)RimLine::stroked(f.shape, f.size, inset, 1);
            stroked.push_back(timer.nsecsElapsed() / 1e3 / frames.size());
        }
    }
    std::printf("the rim through an opening (%zu frames, %d passes, median):\n", frames.size(), passes);
    std::printf("  new size and shape, pieces, one frame drawn   %8.1f µs a frame\n", median(rim));
    std::printf("  its line composed from blocks                 %8.1f µs a frame\n", median(composed));
    std::printf("  the outline stroked whole                     %8.1f µs a frame\n", median(stroked));
    std::printf("  composed ÷ stroked whole                      %8.2f×\n", median(composed) / median(stroked));

    std::vector<double> resting;
    bool direct = false;
    for (int pass = 0; pass < std::max(1, passes / 5); ++pass) {
        const auto [micros, straight] = restingFrames();
        resting.push_back(micros);
        direct = straight;
    }
    std::printf("the open panel standing still (%s, %zu rounds of 960 frames, median):\n",
                qPrintable(QGuiApplication::platformName()), resting.size());
    std::printf("  a resting rim's frame, CPU of this process    %8.1f µs a frame (%s)\n", median(resting),
                direct ? "put straight to the rim's window" : "painted by the window");
    return 0;
}
