#include "ui/modules/mail/MailView.h"

#include "core/mail/MailBannerState.h"
#include "system/mail/MailService.h"
#include "ui/kit/Stack.h"
#include "ui/modules/mail/MailConnectView.h"
#include "ui/modules/mail/MailInboxView.h"

namespace velto {

MailView::MailView(MailService& mail, MailBannerState& banner, SettingsStore& settings, ActivityCenter& activity,
                   Workspace& workspace, Pasteboard& pasteboard, Clock& clock, QWidget* parent)
    : QWidget(parent),
      m_mail(mail),
      m_banner(banner),
      m_settings(settings),
      m_activity(activity),
      m_workspace(workspace),
      m_pasteboard(pasteboard),
      m_clock(clock) {
    kit::Stack::vertical().crossAlignment(Qt::Alignment()).install(this);
    // The first account added switches to the inbox by itself; removing the last brings the form.
    connect(&m_mail, &MailService::accountsChanged, this, &MailView::refresh);
    refresh();
}

MailConnectView* MailView::connectView() const { return qobject_cast<MailConnectView*>(m_screen.data()); }
MailInboxView* MailView::inboxView() const { return qobject_cast<MailInboxView*>(m_screen.data()); }

void MailView::startAdding() {
    m_adding = true;
    refresh();
}

void MailView::refresh() {
    const bool inbox = m_mail.isConnected() && !m_adding;
    if (inbox ? inboxView() != nullptr : connectView() != nullptr) return;
    delete m_screen;
    QPointer<MailView> self(this);
    if (inbox) {
        m_banner.dismiss();
        m_mail.refresh();
        m_screen = new MailInboxView(m_mail, m_settings, m_pasteboard, m_workspace, m_clock, [self] {
            if (self) self->startAdding();
        });
    } else {
        // A fresh form each time: empty fields, port "993", no error.
        m_screen = new MailConnectView(m_mail, m_activity, m_workspace, m_clock, m_mail.isConnected(), [self] {
            if (!self) return;
            self->m_adding = false;
            self->refresh();
        });
    }
    layout()->addWidget(m_screen);
}

}  // namespace velto
