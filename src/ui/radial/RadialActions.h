#pragma once

// The radial menu as the application runs it: the panel at the pointer and the controller, over
// the services its rings reach (the desktop toggles and the applications among them) and the
// trigger-key monitor, made once at start-up and kept for the rest of the process.
//
//   auto radial = std::make_unique<RadialActions>(services, keys, pointer, screens, desktop, clock, grabber);
//   commands.bindRadial([weak] { if (weak) weak->openClick(); });

#include "ui/radial/RadialMenuController.h"
#include "ui/radial/RadialServices.h"

#include <QObject>

#include <memory>

class QWidget;

namespace velto {

class DesktopPreferences;
class PointerMonitor;
class RadialKeyMonitor;
class RadialPanel;
class ScreenGrabber;
class ScreenList;

class RadialActions : public QObject, private RadialPanelHost {
    Q_OBJECT
public:
    // `grabber`: reads the screen under the dial for its glass (none: the glass keeps its dark fill).
    RadialActions(RadialServices services, RadialKeyMonitor& keys, PointerMonitor& pointer, ScreenList& screens,
                  DesktopPreferences& desktop, Clock& clock, ScreenGrabber* grabber = nullptr);
    ~RadialActions() override;

    // The notch's button and other callers: the menu in click mode at the pointer.
    void openClick();
    // The pointer rests on the notch's button: the click's opening is readied ahead.
    void prepareClick();
    // What the rings are built over, and the menu's clock (the settings window's preview uses both).
    const RadialServices& services() const { return m_services; }
    Clock& clock() const { return m_clock; }

    RadialMenuController& controller() const { return *m_controller; }
    RadialPanel& panel() const { return *m_panel; }

private:
    // The controller is made before the panel that draws its state: it reaches the panel through these.
    void show(const QRectF& frame) override;
    void hide() override;
    bool owns(const QWindow* window) const override;
    void opening() override;
    void prepare(bool imminent) override;
    void readBehind(const QRectF& frame) override;

    Clock& m_clock;
    const RadialServices m_services;
    std::unique_ptr<RadialPanel> m_panel;
    std::unique_ptr<RadialMenuController> m_controller;
};

}  // namespace velto
