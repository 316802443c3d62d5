#include "system/context/MenuLearning.h"

#include "core/context/ProfileStore.h"
#include "core/settings/SettingsStore.h"
#include "system/context/ContextService.h"
#include "system/context/MenuBarService.h"

#include <algorithm>

namespace velto {

MenuLearning::MenuLearning(ContextService& context, MenuBarService& menus, ProfileStore& profiles,
                           SettingsStore& settings, QObject* parent)
    : QObject(parent), m_context(context), m_menus(menus), m_profiles(profiles), m_settings(settings) {}

void MenuLearning::followFrontApplication() {
    const std::optional<FrontApp>& front = m_context.frontApp();
    const AppSettings& settings = m_settings.settings();
    const bool ignored = front && std::ranges::find(settings.dazezAdezuIgnoredApps, front->bundleID) !=
                                      settings.dazezAdezuIgnoredApps.end();
    if (front && settings.dazezAdezuEnabled && !ignored) m_menus.observe(front->pid, front->bundleID);
    else m_menus.stopObserving();
}

void MenuLearning::record(const QString& bundleID, const QStringList& path) { m_profiles.recordMenuUse(path, bundleID); }

}  // namespace velto
