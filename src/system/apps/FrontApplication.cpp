#include "system/apps/FrontApplication.h"

#include "platform/AppCatalog.h"
#include "platform/WindowList.h"

namespace velto {

FrontApplication FrontApplication::current(const WindowList& windows, const AppCatalog& apps) {
    const auto active = windows.activeWindow();
    if (!active) return {};
    const auto window = windows.window(*active);
    if (!window) return {};
    FrontApplication front;
    std::optional<AppEntry> entry;
    if (!window->applicationID.isEmpty()) {
        front.bundleID = window->applicationID;
        entry = apps.application(window->applicationID);
    } else if (!window->wmClass.isEmpty()) {
        entry = apps.applicationForWindowClass(window->wmClass);
        front.bundleID = entry ? entry->id : window->wmClass;
    }
    if (entry) front.name = entry->name;
    else if (!window->wmClass.isEmpty()) front.name = window->wmClass;
    return front;
}

}  // namespace velto
