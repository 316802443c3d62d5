// What the moving rim costs at each frame of an opening, offscreen: the outline grows from the
// collapsed pill to the open panel along a spring, its radii with it, and at each frame the rim
// takes the new size and shape and draws. Beside it, the rim's line alone: composed from its
// blocks (what the rim does) against the outline stroked whole at each size.
//
//   bench_rim [PASSES]   (default 15; the median pass is shown)

#include "ui/views/MovingRim.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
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
    return 0;
}
