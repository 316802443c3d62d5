#pragma once

// What every engine benchmark shares: running the command-line tool it is compared with, timing
// both in turns, and printing the ratio against its goal.

#include <QElapsedTimer>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <utility>
#include <vector>

namespace velto::bench {

inline void runTool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    // No limit: a 4K encode on a busy machine can take longer than any fixed one, and a timed-out
    // tool left running would skew what follows.
    if (!process.waitForFinished(-1) || process.exitCode() != 0) {
        std::fprintf(stderr, "%s failed: %s\n", qPrintable(program), process.readAllStandardError().constData());
        std::exit(1);
    }
}

inline double seconds(const std::function<void()>& work) {
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e9;
}

// Median times of ours and theirs, run in turns so that a change in the machine's load touches
// both alike; `before` runs untimed ahead of ours (clean-up).
inline std::pair<double, double> medians(int runs, const std::function<void()>& ours,
                                         const std::function<void()>& theirs,
                                         const std::function<void()>& before = [] {}) {
    std::vector<double> a, b;
    for (int i = 0; i < runs; ++i) {
        before();
        a.push_back(seconds(ours));
        b.push_back(seconds(theirs));
    }
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    return {a[a.size() / 2], b[b.size() / 2]};
}

inline void report(const char* what, double ours, double theirs, const char* tool, double goal,
                   qint64 ourSize = 0, qint64 theirSize = 0) {
    std::printf("%s: velto %.3f s, %s %.3f s, ratio %.2f (goal <= %.2f)%s", what, ours, tool, theirs, ours / theirs,
                goal, ours / theirs <= goal ? "" : "  ABOVE GOAL");
    if (ourSize && theirSize)
        std::printf("; output %lld vs %lld bytes (%.2f)", ourSize, theirSize, double(ourSize) / double(theirSize));
    std::printf("\n");
}

}  // namespace velto::bench
