// The studio store with 50 projects of ten-minute recordings (36,000 pointer samples each, a click
// every 5 s, a key every 20 s), sealed as with data protection on, and plain: what one save costs
// the main thread (goal: under 100 ms) and how long its writer thread then takes to put the list
// on disk, the same for the first save after a start (every project encoded afresh), and the
// start-up load.
//
// Usage: bench_studio <scratch folder>

#include "../BenchTiming.h"

#include "core/persistence/DataCipher.h"
#include "core/studio/StudioStore.h"
#include "core/support/Clock.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

using namespace velto;

namespace {

constexpr int kProjects = 50;
constexpr int kSamples = 36000;
constexpr int kSaves = 9;
constexpr int kLoads = 3;

CursorTrack tenMinutes(int seed) {
    CursorTrack track;
    track.samples.reserve(kSamples);
    for (int i = 0; i < kSamples; ++i) {
        const double t = i / 60.0;
        track.samples.push_back({t, 0.5 + 0.4 * std::sin(t * 0.7 + seed), 0.5 + 0.4 * std::cos(t * 0.45 + seed)});
    }
    for (int s = 0; s < 600; s += 5) track.clicks.push_back({s + 0.25, 0.5, 0.5, s % 15 == 0});
    for (int s = 0; s < 600; s += 20) track.keys.push_back({s + 1.5, QStringLiteral("⌃⇧S")});
    return track;
}

double millis(double seconds) { return seconds * 1000; }

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void run(const QString& file, const std::optional<DataCipher>& cipher, const char* label) {
    QFile::remove(file);
    ManualClock clock;
    std::vector<StudioProject> projects;
    {
        StudioStore store(file, cipher, clock);
        for (int i = 0; i < kProjects; ++i) {
            StudioProject p(QUuid::createUuid(), QStringLiteral("/home/ana/Vídeos/Gravação %1.mov").arg(i), 600,
                            tenMinutes(i), StudioStyle(), clock.now());
            p.sourceSize = Size{2880, 1800};
            store.save(p);
            projects.push_back(p);
        }
        store.flush();
        // One edit at a time, as the editor saves, each written before the next.
        std::vector<double> saves, writes;
        for (int i = 0; i < kSaves; ++i) {
            StudioProject& edited = projects[size_t(i * 5 % kProjects)];
            edited.trimEnd -= 0.5;
            saves.push_back(bench::seconds([&] { store.save(edited); }));
            writes.push_back(bench::seconds([&] { store.flush(); }));
        }
        if (store.lastSaveError()) std::fprintf(stderr, "%s\n", qPrintable(*store.lastSaveError()));
        const double save = median(saves);
        std::printf("%s: %d projects, %.1f MB file\n", label, kProjects, QFileInfo(file).size() / 1e6);
        std::printf("%s: one save on the main thread (median of %d): %.1f ms (goal < 100 ms)%s\n", label, kSaves,
                    millis(save), save < 0.1 ? "" : "  ABOVE GOAL");
        std::printf("%s: its write on the writer thread (median of %d): %.0f ms\n", label, kSaves,
                    millis(median(writes)));

        // A burst of edits (a drag in the editor): the writer keeps only the latest list.
        double burst = 0;
        for (int i = 0; i < kSaves; ++i) {
            StudioProject& edited = projects[3];
            edited.trimStart += 0.1;
            burst += bench::seconds([&] { store.save(edited); });
        }
        const double settled = bench::seconds([&] { store.flush(); });
        std::printf("%s: %d saves in a row: %.1f ms on the main thread, all written %.0f ms later\n", label,
                    kSaves, millis(burst), millis(settled));
    }
    std::vector<double> loads;
    double firstSave = 0, firstWrite = 0;
    for (int i = 0; i < kLoads; ++i) {
        std::optional<StudioStore> store;
        loads.push_back(bench::seconds([&] { store.emplace(file, cipher, clock); }));
        if (store->projects().size() != kProjects) {
            std::fprintf(stderr, "the load found %lld projects\n", static_cast<long long>(store->projects().size()));
            std::exit(1);
        }
        if (i == 0) {
            StudioProject edited = store->projects()[7];
            edited.trimStart += 0.5;
            firstSave = bench::seconds([&] { store->save(edited); });
            firstWrite = bench::seconds([&] { store->flush(); });
        }
    }
    std::printf("%s: start-up load (median of %d): %.0f ms\n", label, kLoads, millis(median(loads)));
    std::printf("%s: first save after the load: %.1f ms on the main thread, written (every project encoded) "
                "%.0f ms later\n",
                label, millis(firstSave), millis(firstWrite));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_studio <scratch folder>\n");
        return 2;
    }
    QCoreApplication app(argc, argv);
    const QString scratch = QString::fromLocal8Bit(argv[1]);
    run(scratch + QStringLiteral("/sealed/studio.json"), *DataCipher::create(QByteArray(DataCipher::keyLength, 's')),
        "sealed");
    run(scratch + QStringLiteral("/plain/studio.json"), std::nullopt, "plain");
    return 0;
}
