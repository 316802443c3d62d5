#include "system/apps/FrontApplication.h"

#include "platform/AppCatalog.h"
#include "platform/WindowList.h"

#include <algorithm>

namespace velto {

FrontApplication FrontApplication::of(const WindowInfo& window, const AppCatalog& apps) {
    FrontApplication front;
    if (window.pid > 0) front.pid = window.pid;
    std::optional<AppEntry> entry;
    if (!window.applicationID.isEmpty()) {
        front.bundleID = window.applicationID;
        entry = apps.application(window.applicationID);
    } else if (!window.wmClass.isEmpty()) {
        entry = apps.applicationForWindowClass(window.wmClass);
        front.bundleID = entry ? entry->id : window.wmClass;
    }
    if (entry) front.name = entry->name;
    else if (!window.wmClass.isEmpty()) front.name = window.wmClass;
    return front;
}

FrontApplication FrontApplication::current(const WindowList& windows, const AppCatalog& apps) {
    const auto active = windows.activeWindow();
    if (!active) return {};
    const auto window = windows.window(*active);
    if (!window) return {};
    return of(*window, apps);
}

std::vector<FrontApplication> FrontApplication::running(const WindowList& windows, const AppCatalog& apps,
                                                         qint64 except) {
    std::vector<FrontApplication> out;
    for (const WindowInfo& w : windows.windows()) {
        if (w.pid <= 0 || w.pid == except || w.type != WindowInfo::Type::normal) continue;
        if (std::any_of(out.begin(), out.end(), [&](const FrontApplication& a) { return a.pid == w.pid; })) continue;
        FrontApplication app = of(w, apps);
        if (app.bundleID && !app.bundleID->isEmpty()) out.push_back(std::move(app));
    }
    return out;
}

}  // namespace velto
