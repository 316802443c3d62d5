#pragma once

// The radial menu as the application runs it: the desktop toggles and the applications its rings
// reach, the trigger-key monitor, the panel at the pointer and the controller, made once at
// start-up and kept for the rest of the process.
//
//   auto radial = std::make_unique<RadialActions>(sources, [&](SystemItems& s, AppsRing& a) { ... });
//   commands.bindRadial([weak] { if (weak) weak->openClick(); });

#include "ui/radial/RadialMenuController.h"
#include "ui/radial/RadialServices.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace velto {

class AppCatalog;
class DesktopControl;
class DesktopPreferences;
class KeyMap;
class KeyTap;
class PointerMonitor;
class RadialKeyMonitor;
class RadialPanel;
class ScreenGrabber;
class ScreenList;
class WindowList;
class SystemToggles;

class RadialActions : public QObject, private RadialPanelHost {
    Q_OBJECT
public:
    // What the menu is built over besides its rings' services.
    struct Sources {
        DesktopControl& desktopControl;
        ActivityCenter& activity;
        KeyMap& keyMap;
        WindowList& windows;
        AppCatalog& apps;
        KeyTap& keyTap;
        PointerMonitor& pointer;
        ScreenList& screens;
        DesktopPreferences& desktop;
        Clock& clock;
        // Reads the screen under the dial for its glass (none: the glass keeps its dark fill).
        ScreenGrabber* grabber = nullptr;
        qint64 ownPid = 0;
    };
    // `services` builds the rings' services once the toggles and the applications exist.
    RadialActions(const Sources& sources, const std::function<RadialServices(SystemItems&, AppsRing&)>& services);
    ~RadialActions() override;

    // The notch's button and other callers: the menu in click mode at the pointer.
    void openClick();
    // The pointer rests on the notch's button: the click's opening is readied ahead.
    void prepareClick();
    // What the rings are built over, and the menu's clock (the settings window's preview uses both).
    const RadialServices& services() const { return *m_services; }
    Clock& clock() const { return m_clock; }

    RadialMenuController& controller() const { return *m_controller; }
    RadialPanel& panel() const { return *m_panel; }
    RadialKeyMonitor& keys() const { return *m_keys; }

private:
    // The controller is made before the panel that draws its state: it reaches the panel through these.
    void show(const QRectF& frame) override;
    void hide() override;
    bool owns(const QWindow* window) const override;
    void opening() override;
    void prepare(bool imminent) override;
    void readBehind(const QRectF& frame) override;

    Clock& m_clock;
    std::optional<RadialServices> m_services;
    std::unique_ptr<SystemToggles> m_toggles;
    std::unique_ptr<SystemItems> m_system;
    std::unique_ptr<AppsRing> m_apps;
    std::unique_ptr<RadialKeyMonitor> m_keys;
    std::unique_ptr<RadialPanel> m_panel;
    std::unique_ptr<RadialMenuController> m_controller;
};

}  // namespace velto
