#include "ui/modules/mail/MailModule.h"

#include "system/mail/MailService.h"
#include "ui/modules/mail/MailListing.h"
#include "ui/modules/mail/MailView.h"

namespace velto {

const QString MailModule::moduleID = QStringLiteral("mail");

MailModule::MailModule(MailService& mail, MailBannerState& banner, SettingsStore& settings, ActivityCenter& activity,
                       Workspace& workspace, Pasteboard& pasteboard, Clock& clock)
    : m_mail(mail),
      m_banner(banner),
      m_settings(settings),
      m_activity(activity),
      m_workspace(workspace),
      m_pasteboard(pasteboard),
      m_clock(clock) {
}

QString MailModule::title() const { return mail_texts::title; }
QString MailModule::symbol() const { return mail_texts::symbol; }

QWidget* MailModule::makeView(const ModuleContext&) {
    return new MailView(m_mail, m_banner, m_settings, m_activity, m_workspace, m_pasteboard, m_clock);
}

std::optional<double> MailModule::contentWidth() const {
    if (m_mail.isConnected()) return std::nullopt;
    return kFormWidth;
}

}  // namespace velto
