#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace velto {

class AppCatalog;
class WindowList;
struct WindowInfo;

// The application in front: the owner of the active window, known by its desktop-file id (the id
// the window names itself by, else the installed application that declares or is named after its
// WM_CLASS, else the WM_CLASS itself) and its name (that application's, else the WM_CLASS).
struct FrontApplication {
    std::optional<QString> name;
    std::optional<QString> bundleID;
    // The owner of the active window; none when the window does not say.
    std::optional<qint64> pid;
    bool operator==(const FrontApplication&) const = default;

    // Main thread; none of either when no window is active.
    static FrontApplication current(const WindowList& windows, const AppCatalog& apps);
    // The application a window belongs to.
    static FrontApplication of(const WindowInfo& window, const AppCatalog& apps);
    // The applications with an ordinary window, once each by process, front to back, each with an
    // id; the process `except` (this one) left out.
    static std::vector<FrontApplication> running(const WindowList& windows, const AppCatalog& apps,
                                                 qint64 except = 0);
};

}  // namespace velto
