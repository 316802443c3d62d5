#pragma once

#include "ui/notch/NotchModule.h"

namespace velto {

class ActivityCenter;
class Clock;
class MailBannerState;
class MailService;
class Pasteboard;
class SettingsStore;
class Workspace;

// The "mail" tab of the expanded panel: the connect form, or every account's inbox with its
// actions and recent sign-in codes. Everything comes from the mail service; the module keeps no
// mail state of its own.
class MailModule final : public NotchModule {
public:
    static const QString moduleID;
    // The form's width while no account exists; the panel's own once one does.
    static constexpr double kFormWidth = 600;

    MailModule(MailService& mail, MailBannerState& banner, SettingsStore& settings, ActivityCenter& activity,
               Workspace& workspace, Pasteboard& pasteboard, Clock& clock);

    QString id() const override { return moduleID; }
    QString title() const override;
    QString symbol() const override;
    QWidget* makeView(const ModuleContext& context) override;
    std::optional<double> contentWidth() const override;

private:
    MailService& m_mail;
    MailBannerState& m_banner;
    SettingsStore& m_settings;
    ActivityCenter& m_activity;
    Workspace& m_workspace;
    Pasteboard& m_pasteboard;
    Clock& m_clock;
};

}  // namespace velto
