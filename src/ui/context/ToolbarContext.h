#pragma once

// The toolbar's smart context as the notch reads it: the front application's profile as the
// settings, the context service and the profile store make it, its keys run by SmartActions. It
// signals a change whenever one of those sources changes.
//
//   ToolbarContext smart(settings, toolbarServices);
//   if (auto context = smart.context()) strip.show(*context, smart.iconFor(context->app.bundleID));

#include "ui/context/ToolbarServices.h"
#include "ui/notch/SmartContextSource.h"

namespace velto {

class SettingsStore;

class ToolbarContext : public SmartContextSource {
    Q_OBJECT
public:
    ToolbarContext(SettingsStore& settings, ToolbarServices services, QObject* parent = nullptr);

    std::optional<SmartContext> context() const override;
    QIcon iconFor(const QString& bundleID) const override;
    void run(const ProfileItem& item, NotchViewModel* model) const override;

private:
    SettingsStore& m_settings;
    ToolbarServices m_services;
};

}  // namespace velto
