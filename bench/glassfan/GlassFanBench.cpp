// The glass dial's paint while the selection goes to and fro between a sector that fans out
// satellites (up and to the right) and its neighbour at the top, every quarter of a second as
// bench/run-motion-radial's "fan" phase moves the pointer: the view alone, frame by frame on a
// clock of the bench's own, with and without a compositor. Prints the main thread's CPU time per
// frame (the least of its rounds); run under perf to see what each frame costs without the rest of the session.
// Usage: bench_glassfan [seconds] (run with QT_QPA_PLATFORM=offscreen).

#include "core/support/Clock.h"
#include "ui/kit/Animation.h"
#include "ui/radial/RadialState.h"
#include "ui/radial/RadialView.h"

#include <QApplication>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>

using namespace velto;
using Selection = RadialGeometry::Selection;

namespace {

double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + t.tv_nsec / 1e9;
}

std::vector<RadialRing> rings() {
    RadialRing r;
    r.kind = RadialRingKind::general;
    r.centerSymbol = QStringLiteral("square.grid.2x2");
    r.centerLabel = QStringLiteral("Geral");
    for (int i = 0; i < 8; ++i) {
        RadialItem item;
        item.id = QStringLiteral("i%1").arg(i);
        item.title = QStringLiteral("Ação %1").arg(i);
        item.symbol = QStringLiteral("doc.on.doc");
        item.perform = [] {};
        r.items.push_back(item);
    }
    for (int k = 0; k < 3; ++k) {
        RadialItem child;
        child.id = QStringLiteral("c%1").arg(k);
        child.symbol = QStringLiteral("viewfinder");
        child.perform = [] {};
        r.items[1].children.push_back(child);
    }
    return {r, r};
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const double seconds = argc > 1 ? std::atof(argv[1]) : 4;
    std::printf("%-28s %12s\n", "glass fan to and fro", "µs a frame");
    for (const bool blended : {false, true}) {
        ManualClock clock;
        kit::AnimationDriver driver{clock};
        kit::AnimationDriver::Override use{driver};
        RadialState state;
        state.setStyle(RadialStyle::glass);
        state.setRings(rings());
        state.setVisible(true);
        RadialView view(state, clock);
        view.setBlended(blended);
        view.setNudgeMovesWindow(true);
        view.resize(780, 780);
        view.show();
        const auto frame = [&] {
            clock.advance(1.0 / 60);
            driver.tick();
            QApplication::processEvents();
        };
        for (int i = 0; i < 90; ++i) frame();
        // Rounds of half a second, the least kept: a shared machine only ever adds to a round. The
        // first is left out, so that every picture the two selections keep is drawn.
        const int rounds = std::max(2, int(seconds * 2));
        double least = 1e9;
        for (int round = 0; round <= rounds; ++round) {
            const double start = cpuSeconds();
            for (int i = 0; i < 30; ++i) {
                if (i % 15 == 0) state.setSelection((i / 15) % 2 ? Selection::segment(0) : Selection::segment(1));
                frame();
            }
            if (round > 0) least = std::min(least, (cpuSeconds() - start) / 30);
        }
        std::printf("%-28s %12.1f\n", blended ? "with a compositor" : "without a compositor", least * 1e6);
    }
    return 0;
}
