#include "ui/modules/mail/MailModule.h"

#include "system/mail/MailService.h"
#include "ui/modules/mail/MailListing.h"
#include "ui/modules/mail/MailView.h"

namespace velto {

const QString MailModule::moduleID = QStringLiteral("mail");

MailModule::MailModule(const MailViewSources& sources) : m_in(sources) {
    Q_ASSERT(m_in.mail && m_in.banner && m_in.settings && m_in.activity && m_in.workspace && m_in.pasteboard && m_in.clock);
}

QString MailModule::title() const { return mail_texts::title; }
QString MailModule::symbol() const { return mail_texts::symbol; }

QWidget* MailModule::makeView(const ModuleContext&) { return new MailView(m_in); }

std::optional<double> MailModule::contentWidth() const {
    if (m_in.mail->isConnected()) return std::nullopt;
    return kFormWidth;
}

}  // namespace velto
