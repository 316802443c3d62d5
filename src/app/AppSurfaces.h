#pragma once

// The windows of their own the application shows beside the notch: the radial menu at the pointer
// and the floating search window. Start-up makes them once the services are wired, binds them
// (weakly) to their commands, and destroys them before the container whose stores they read.
//
//   ServiceWiring::start(services);
//   AppSurfaces surfaces(services);   // the radial command and the search command reach them now

#include <memory>

namespace velto {

class AppServices;
class AppsRing;
class FloatingSearch;
class RadialActions;
class RadialKeyMonitor;
class SystemItems;
class SystemToggles;

class AppSurfaces {
public:
    explicit AppSurfaces(AppServices& services);
    ~AppSurfaces();
    AppSurfaces(const AppSurfaces&) = delete;
    AppSurfaces& operator=(const AppSurfaces&) = delete;

    // None when the desktop offers no key tap, pointer monitor, desktop control or key map.
    RadialActions* radialMenu() const { return m_radial.get(); }
    FloatingSearch& floatingSearch() const { return *m_search; }

private:
    // The trigger key held opens the menu at the pointer; the radial command (the notch's button)
    // opens it in click mode. Makes the desktop toggles, the applications and the trigger-key
    // monitor the menu runs over first.
    std::unique_ptr<RadialActions> makeRadialMenu(AppServices& services);
    // The search hot key, "Buscar…" and the panel's magnifier open it.
    static std::unique_ptr<FloatingSearch> makeFloatingSearch(AppServices& services);

    // The radial menu's own: kept while the menu is.
    std::unique_ptr<SystemToggles> m_toggles;
    std::unique_ptr<SystemItems> m_systemItems;
    std::unique_ptr<AppsRing> m_apps;
    std::unique_ptr<RadialKeyMonitor> m_radialKeys;
    std::unique_ptr<RadialActions> m_radial;
    std::unique_ptr<FloatingSearch> m_search;
};

}  // namespace velto
