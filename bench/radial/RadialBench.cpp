// The radial menu's rings built as an opening builds them: the apps ring over 300 desktop entries
// and 40 running clients, and the system items, against the 4 ms the open's first frame can spare.
// Usage: bench_radial <scratch folder> (run with QT_QPA_PLATFORM=offscreen).

#include "../BenchTiming.h"

#include "core/activity/ActivityCenter.h"
#include "core/support/Clock.h"
#include "platform/linux/XdgAppCatalog.h"
#include "platform/memory/MemoryDesktopControl.h"
#include "platform/memory/MemoryKeyMap.h"
#include "platform/memory/MemoryWindowList.h"
#include "ui/radial/AppsRing.h"
#include "ui/radial/SystemItems.h"
#include "ui/radial/SystemToggles.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>

#include <cstdio>

using namespace velto;

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_radial <scratch folder>\n");
        return 2;
    }
    const QString scratch = QString::fromLocal8Bit(argv[1]);
    const QString apps = scratch + QStringLiteral("/share/applications");
    QDir().mkpath(apps);
    for (int i = 0; i < 300; ++i) {
        QFile entry(apps + QStringLiteral("/bench.app%1.desktop").arg(i));
        if (!entry.open(QIODevice::WriteOnly)) return 1;
        entry.write(QStringLiteral("[Desktop Entry]\nType=Application\nName=App %1\nName[pt_BR]=Aplicativo %1\n"
                                   "Exec=true\nIcon=utilities-terminal\nStartupWMClass=BenchClass%1\n")
                        .arg(i)
                        .toUtf8());
    }
    // Only the bench's entries: the machine's own would change the count.
    qputenv("XDG_DATA_HOME", (scratch + QStringLiteral("/share")).toUtf8());
    qputenv("XDG_DATA_DIRS", (scratch + QStringLiteral("/none")).toUtf8());
    QGuiApplication app(argc, argv);

    XdgAppCatalog catalog;
    MemoryWindowList windows;
    std::vector<WindowInfo> running;
    for (int i = 0; i < 40; ++i) {
        WindowInfo w;
        w.id = quint32(1000 + i);
        w.pid = 5000 + i;
        w.wmClass = QStringLiteral("BenchClass%1").arg(i * 7);
        running.push_back(w);
    }
    windows.setWindows(running);
    std::vector<QString> favorites;
    for (int i = 0; i < 3; ++i) favorites.push_back(apps + QStringLiteral("/bench.app%1.desktop").arg(i * 11));
    favorites.push_back(QStringLiteral("/tmp/elsewhere.desktop"));

    ManualClock clock;
    ActivityCenter activity{std::nullopt, 7, clock};
    MemoryDesktopControl control;
    control.states = {{DesktopSetting::darkMode, false}, {DesktopSetting::dockHiding, true}};
    SystemToggles toggles{control, activity, clock};
    MemoryKeyMap keyMap;
    keyMap.groups = {QStringLiteral("English (US)"), QStringLiteral("Portuguese (Brazil)")};
    SystemItems system{toggles, keyMap, windows, 1};
    AppsRing ring{catalog, windows, 1};

    const auto build = [&] {
        const RadialRing built = ring.build(favorites);
        if (built.items.size() != 8) std::exit(1);
        for (const char* id : {"darkMode", "dockAutoHide", "desktopIcons", "inputSource", "hideOthers"})
            if (!system.item(QString::fromUtf8(id))) std::exit(1);
    };
    const double first = bench::seconds(build);  // reads the entries and draws the icons
    std::vector<double> times;
    for (int i = 0; i < 200; ++i) times.push_back(bench::seconds(build));
    std::sort(times.begin(), times.end());
    const double median = times[times.size() / 2];
    std::printf("radial rings, 300 entries, 40 clients: first %.2f ms, then median %.3f ms (goal ≤ 4 ms): %s\n",
                first * 1000, median * 1000, median <= 0.004 ? "ok" : "over");
    return 0;
}
