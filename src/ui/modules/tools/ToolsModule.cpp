#include "ui/modules/tools/ToolsModule.h"

#include "core/settings/SettingsStore.h"
#include "ui/notch/ModuleContext.h"
#include "ui/modules/tools/ToolsListing.h"
#include "ui/modules/tools/ToolsView.h"

namespace velto {

const QString ToolsModule::moduleID = QStringLiteral("tools");

ToolsModule::ToolsModule(ToolbarServices services, SettingsStore& settings, PermissionsCenter& permissions)
    : m_services(services), m_settings(settings), m_permissions(permissions) {}

QString ToolsModule::title() const { return tools_texts::title; }
QString ToolsModule::symbol() const { return tools_texts::symbol; }

QWidget* ToolsModule::makeView(const ModuleContext& context) {
    return new ToolsView(m_services, m_settings, m_permissions, context.commands());
}

std::optional<double> ToolsModule::contentWidth() const {
    return ToolsListing::contentWidth(currentSmartContext(m_settings.settings(), m_services.context, m_services.profiles));
}

}  // namespace velto
