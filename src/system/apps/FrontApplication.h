#pragma once

#include <QString>

#include <optional>

namespace velto {

class AppCatalog;
class WindowList;

// The application in front: the owner of the active window, known by its desktop-file id (the id
// the window names itself by, else the installed application that declares or is named after its
// WM_CLASS, else the WM_CLASS itself) and its name (that application's, else the WM_CLASS).
struct FrontApplication {
    std::optional<QString> name;
    std::optional<QString> bundleID;
    bool operator==(const FrontApplication&) const = default;

    // Main thread; none of either when no window is active.
    static FrontApplication current(const WindowList& windows, const AppCatalog& apps);
};

}  // namespace velto
