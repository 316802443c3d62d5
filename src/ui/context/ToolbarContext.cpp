#include "ui/context/ToolbarContext.h"

#include "core/context/ProfileStore.h"
#include "core/settings/SettingsStore.h"
#include "system/context/ContextService.h"
#include "ui/context/SmartActions.h"

namespace velto {

ToolbarContext::ToolbarContext(SettingsStore& settings, ToolbarServices services, QObject* parent)
    : SmartContextSource(parent), m_settings(settings), m_services(services) {
    auto changed = [this] { Q_EMIT SmartContextSource::changed(); };
    connect(&m_services.context, &ContextService::frontAppChanged, this, changed);
    connect(&m_services.context, &ContextService::webMeetingChanged, this, changed);
    connect(&m_services.profiles, &ProfileStore::customChanged, this, changed);
    connect(&m_services.profiles, &ProfileStore::usageChanged, this, changed);
    connect(&m_settings, &SettingsStore::settingsChanged, this, changed);
}

std::optional<SmartContext> ToolbarContext::context() const {
    return currentSmartContext(m_settings.settings(), m_services.context, m_services.profiles);
}

QIcon ToolbarContext::iconFor(const QString& bundleID) const { return m_services.context.icon(bundleID); }

void ToolbarContext::run(const ProfileItem& item, NotchViewModel* model) const {
    SmartActions::perform(item, m_services, model);
}

}  // namespace velto
