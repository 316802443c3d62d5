#pragma once

#include "ui/context/ToolbarServices.h"
#include "ui/notch/NotchModule.h"

#include <QString>

#include <optional>

namespace velto {

class PermissionsCenter;
class SettingsStore;

// The "tools" tab of the expanded panel: the front application's keys by section, and its menu
// commands to search, run and pin. Keeps nothing: everything comes from the smart context.
class ToolsModule final : public NotchModule {
public:
    static const QString moduleID;

    ToolsModule(ToolbarServices services, SettingsStore& settings, PermissionsCenter& permissions);

    QString id() const override { return moduleID; }
    QString title() const override;
    QString symbol() const override;
    QWidget* makeView(const ModuleContext& context) override;
    std::optional<double> contentWidth() const override;

private:
    ToolbarServices m_services;
    SettingsStore& m_settings;
    PermissionsCenter& m_permissions;
};

}  // namespace velto
