#include "app/SettingsPanes.h"

#include "app/AppRelauncher.h"
#include "app/AppServices.h"
#include "app/AppSurfaces.h"
#include "core/files/CapturesFolder.h"
#include "system/audio/VolumeIndicator.h"
#include "ui/radial/RadialActions.h"
#include "ui/settings/AboutPane.h"
#include "ui/settings/AppearancePane.h"
#include "ui/settings/DataPane.h"
#include "ui/settings/DazezAdezuPane.h"
#include "ui/settings/DisplaysPane.h"
#include "ui/settings/GeneralPane.h"
#include "ui/settings/ModulesPane.h"
#include "ui/settings/PrivacyPane.h"
#include "ui/settings/RadialSettingsPane.h"

#include <QCoreApplication>

namespace velto {

SettingsPanes::SettingsPanes(AppServices& services, ScreenList* screens, const std::unique_ptr<AppSurfaces>& surfaces,
                             QObject* parent)
    : QObject(parent), m_services(services), m_screens(screens), m_surfaces(surfaces), m_choosers(services.apps()) {}

QWidget* SettingsPanes::makePane(SettingsPane pane, SettingsNavigation& navigation) {
    AppServices& s = m_services;
    switch (pane) {
    case SettingsPane::general: {
        auto* general = new GeneralPane(s.settings(), &s.hotKeys(), s.keyMap(), &s.sounds(), &s.mediaKeys(),
                                        &s.launchAtLogin(), &s.permissions());
        connect(general, &GeneralPane::relaunchRequested, this, &SettingsPanes::relaunch);
        connect(general, &GeneralPane::volumeSettingsToApply, &m_services.volumeIndicator(),
                &VolumeIndicator::applySettings);
        return general;
    }
    case SettingsPane::appearance: return new AppearancePane(s.settings(), s.commands(), &s.desktop());
    case SettingsPane::displays: return new DisplaysPane(s.settings(), m_screens);
    case SettingsPane::modules:
        return new ModulesPane(s.settings(), s.modules(), &s.calendar(), &m_choosers, CapturesFolder::defaultPath());
    case SettingsPane::data:
        return new DataPane(s.settings(), &s.paths(), &s.jobs(), &s.recorder(), &s.activity(), &s.workspace(),
                            &m_choosers);
    case SettingsPane::privacy:
        return new PrivacyPane(s.settings(), &s.permissions(), &s.notifier(), &s.dataProtection(), &s.clipboard(),
                               &s.apps(), &m_choosers);
    case SettingsPane::about: return new AboutPane(s.settings(), &s.workspace());
    case SettingsPane::dazezAdezu:
        return new DazezAdezuPane(s.settings(), &s.profiles(), &s.apps(), &s.context(), &s.menus(), &s.permissions(),
                                  &m_choosers, &navigation);
    case SettingsPane::radial:
        if (const RadialActions* radial = m_surfaces ? m_surfaces->radialMenu() : nullptr)
            return RadialSettingsPane::forMenu(radial->services(), radial->clock());
        return nullptr;
    }
    return nullptr;
}

void SettingsPanes::relaunch() {
    // The stores are written before the new process can read them.
    m_services.flush();
    AppRelauncher::relaunch(QCoreApplication::applicationFilePath(), QCoreApplication::applicationPid(),
                            [commands = &m_services.commands()] { commands->quit(); });
}

}  // namespace velto
