// The radial menu's rings built as an opening builds them: the apps ring over 300 desktop entries
// and 40 running clients, and the system items, then every ring from the container's services
// (context, general, apps, music, captures and the user's ring), against the 4 ms the open's first
// frame can spare.
// Usage: bench_radial <scratch folder> (run with QT_QPA_PLATFORM=offscreen).

#include "../BenchTiming.h"

#include "app/AppServices.h"
#include "core/activity/ActivityCenter.h"
#include "core/settings/SettingsStore.h"
#include "core/support/Clock.h"
#include "platform/linux/XdgAppCatalog.h"
#include "platform/memory/MemoryDesktopControl.h"
#include "platform/memory/MemoryKeyMap.h"
#include "platform/memory/MemoryWindowList.h"
#include "support/MemoryPlatform.h"
#include "ui/radial/AppsRing.h"
#include "ui/radial/RadialRingBuilder.h"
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
    const auto report = [](const char* what, const std::function<void()>& work) {
        const double first = bench::seconds(work);  // reads the entries and draws the icons
        std::vector<double> times;
        for (int i = 0; i < 200; ++i) times.push_back(bench::seconds(work));
        std::sort(times.begin(), times.end());
        const double median = times[times.size() / 2];
        std::printf("%s, 300 entries, 40 clients: first %.2f ms, then median %.3f ms (goal ≤ 4 ms): %s\n", what,
                    first * 1000, median * 1000, median <= 0.004 ? "ok" : "over");
    };
    report("apps ring and system items", build);

    // Every ring, from a container over the same entries and clients.
    test::MemoryPlatform memory;
    PlatformServices platform = memory.take();
    platform.apps = std::make_unique<XdgAppCatalog>();
    memory.windows->setWindows(running);
    AppServices services(AppPaths(scratch + QStringLiteral("/support"), scratch + QStringLiteral("/caches"),
                                  scratch + QStringLiteral("/tmp")),
                         DataProtectionStatus::disabled(), clock, std::move(platform));
    services.settings().update([&favorites](AppSettings& s) {
        s.favoriteApps = favorites;
        s.radialRings = {RadialRingKind::context, RadialRingKind::general,  RadialRingKind::apps,
                         RadialRingKind::music,   RadialRingKind::captures, RadialRingKind::favorites};
        s.radialFavorites = AppSettings::radialFavoritesPreset();
    });
    SystemToggles containerToggles{*memory.desktopControl, services.activity(), clock};
    SystemItems containerSystem{containerToggles, *services.keyMap(), services.windows(), 1};
    AppsRing containerApps{services.apps(), services.windows(), 1};
    const RadialServices radial{.files = {services.jobs(), services.activity(), services.commands(), clock, nullptr},
                                .toolbar = services.toolbarServices(),
                                .settings = services.settings(),
                                .clipboard = services.clipboard(),
                                .clipboardMonitor = services.clipboardMonitor(),
                                .media = services.media(),
                                .audio = services.audio(),
                                .share = services.share(),
                                .system = containerSystem,
                                .apps = containerApps};
    report("every ring", [&radial] {
        if (RadialRingBuilder::rings(radial, QList<QUrl>{}).size() != 5) std::exit(1);
    });
    return 0;
}
