// The context toolbar's reads of another application over the accessibility bus, on a Qt window
// with 1,500 menu commands and a page of about 40,000 elements: the whole menu read (titles,
// states, shortcuts) and the search for a labelled button that is the last element of all, beside
// a pyatspi walk of the same tree doing the same reads (goal: at most half its time).
//
// Usage: bench_context <velto-qt-window> <pyatspi-walk.py> (inside scripts/desktop-session)

#include "../BenchTiming.h"

#include "platform/linux/LinuxAccessibility.h"
#include "system/context/MenuReader.h"
#include "system/context/WebPageButton.h"

#include <QApplication>
#include <QProcess>
#include <QThread>

#include <cstdio>

using namespace velto;

namespace {

constexpr int kRuns = 3;

template <class T>
T await(QFuture<T> future) {
    while (!future.isFinished()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return future.result();
}

QString walkScript;

// pyatspi's own time for the same work, and what it found.
std::pair<double, QString> theirs(const QStringList& arguments) {
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), QStringList{walkScript} + arguments);
    if (!python.waitForFinished(600000) || python.exitCode() != 0) {
        std::fprintf(stderr, "pyatspi failed: %s\n", python.readAllStandardError().constData());
        std::exit(1);
    }
    const QStringList out = QString::fromUtf8(python.readAllStandardOutput()).split(' ');
    return {out.value(0).toDouble(), out.value(1).trimmed()};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_context <velto-qt-window> <pyatspi-walk.py>\n");
        return 2;
    }
    QApplication app(argc, argv);
    walkScript = QString::fromLocal8Bit(argv[2]);
    QProcess fixture;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    fixture.setProcessEnvironment(env);
    fixture.start(QString::fromLocal8Bit(argv[1]), {QStringLiteral("org.example.Grande"), QStringLiteral("Grande"),
                                                    QStringLiteral("--big")});
    if (!fixture.waitForReadyRead(60000)) {
        std::fprintf(stderr, "the fixture did not start\n");
        return 1;
    }
    const qint64 pid = fixture.processId();
    LinuxAccessibility a11y;

    std::vector<MenuCommand> commands;
    for (int i = 0; i < 100 && commands.size() < MenuReader::maxCommands; ++i) {
        commands = await(a11y.run([pid](AccessibleTree& t) { return MenuReader::read(t, pid); }));
        if (commands.size() < MenuReader::maxCommands) QThread::msleep(200);
    }
    if (commands.size() != MenuReader::maxCommands) {
        std::fprintf(stderr, "the menus read %zu commands\n", commands.size());
        return 1;
    }
    std::vector<double> ours, python;
    for (int r = 0; r < kRuns; ++r) {
        ours.push_back(bench::seconds([&] {
            commands = await(a11y.run([pid](AccessibleTree& t) { return MenuReader::read(t, pid); }));
        }));
        python.push_back(theirs({QStringLiteral("menus"), QString::number(pid)}).first);
    }
    std::sort(ours.begin(), ours.end());
    std::sort(python.begin(), python.end());
    std::printf("menus: %zu commands\n", commands.size());
    bench::report("menu read (1,500 commands)", ours[kRuns / 2], python[kRuns / 2], "pyatspi walk", 0.5);

    ours.clear();
    python.clear();
    QString seen;
    std::optional<WebPageButton::Found> found;
    for (int r = 0; r < kRuns; ++r) {
        ours.push_back(bench::seconds([&] {
            found = await(a11y.run([pid](AccessibleTree& t) { return WebPageButton::find(t, {QStringLiteral("alvo")}, pid); }));
        }));
        const auto [s, count] = theirs({QStringLiteral("button"), QString::number(pid), QStringLiteral("alvo")});
        python.push_back(s);
        seen = count;
    }
    if (!found) {
        std::fprintf(stderr, "the button was not found\n");
        return 1;
    }
    std::sort(ours.begin(), ours.end());
    std::sort(python.begin(), python.end());
    std::printf("button: found \"%s\"; pyatspi looked at %s elements\n", qUtf8Printable(found->text), qUtf8Printable(seen));
    bench::report("button search (about 40,000 elements)", ours[kRuns / 2], python[kRuns / 2], "pyatspi walk", 0.5);
    fixture.kill();
    fixture.waitForFinished(3000);
    return 0;
}
