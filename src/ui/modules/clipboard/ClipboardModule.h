#pragma once

#include "ui/notch/NotchModule.h"

namespace velto {

class ActivityCenter;
class ClipboardMonitor;
class ClipboardStore;
class Clock;
class SettingsStore;
class Workspace;

// The "clipboard" tab: the history of what the user copied, searched, filtered and copied back.
// The clipboard hot key opens it by its id.
class ClipboardModule final : public NotchModule {
public:
    static const QString moduleID;

    ClipboardModule(ClipboardStore& store, ClipboardMonitor& monitor, SettingsStore& settings, ActivityCenter& activity,
                    Workspace& workspace, Clock& clock);

    QString id() const override { return moduleID; }
    QString title() const override;
    QString symbol() const override;
    QWidget* makeView(const ModuleContext& context) override;
    // Room for every entry's card at its narrowest, at least 560.
    std::optional<double> contentWidth() const override;

private:
    ClipboardStore& m_store;
    ClipboardMonitor& m_monitor;
    SettingsStore& m_settings;
    ActivityCenter& m_activity;
    Workspace& m_workspace;
    Clock& m_clock;
};

}  // namespace velto
