#pragma once

// The settings window's panes as the running application makes them: each with the stores and
// services it reads, the choosers over the desktop's dialogs, and the acts a pane asks of the
// application (relaunching, applying the volume settings) answered here.

#include "ui/settings/SettingsChoosers.h"
#include "ui/settings/SettingsWindow.h"

#include <QObject>

#include <memory>

namespace velto {

class AppServices;
class AppSurfaces;
class ScreenList;

class SettingsPanes final : public QObject, public SettingsPaneMaker {
    Q_OBJECT
public:
    // `screens`: none lists no screen. `surfaces` is made after the window's controller and is
    // empty until then; the radial menu's pane is made over its menu.
    SettingsPanes(AppServices& services, ScreenList* screens, const std::unique_ptr<AppSurfaces>& surfaces,
                  QObject* parent = nullptr);

    QWidget* makePane(SettingsPane pane, SettingsNavigation& navigation) override;

private Q_SLOTS:
    // Starts a fresh instance once this one has ended, then quits.
    void relaunch();

private:
    AppServices& m_services;
    ScreenList* m_screens;
    const std::unique_ptr<AppSurfaces>& m_surfaces;
    DialogChoosers m_choosers;
};

}  // namespace velto
