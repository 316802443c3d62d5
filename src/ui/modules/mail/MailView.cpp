#include "ui/modules/mail/MailView.h"

#include "core/mail/MailBannerState.h"
#include "system/mail/MailService.h"
#include "ui/kit/Stack.h"
#include "ui/modules/mail/MailConnectView.h"
#include "ui/modules/mail/MailInboxView.h"

namespace velto {

MailView::MailView(const MailViewSources& sources, QWidget* parent) : QWidget(parent), m_in(sources) {
    kit::Stack::vertical().crossAlignment(Qt::Alignment()).install(this);
    // The first account added switches to the inbox by itself; removing the last brings the form.
    connect(m_in.mail, &MailService::accountsChanged, this, &MailView::refresh);
    refresh();
}

MailConnectView* MailView::connectView() const { return qobject_cast<MailConnectView*>(m_screen.data()); }
MailInboxView* MailView::inboxView() const { return qobject_cast<MailInboxView*>(m_screen.data()); }

void MailView::startAdding() {
    m_adding = true;
    refresh();
}

void MailView::refresh() {
    const bool inbox = m_in.mail->isConnected() && !m_adding;
    if (inbox ? inboxView() != nullptr : connectView() != nullptr) return;
    delete m_screen;
    QPointer<MailView> self(this);
    if (inbox) {
        m_in.banner->dismiss();
        m_in.mail->refresh();
        m_screen = new MailInboxView(m_in, [self] {
            if (self) self->startAdding();
        });
    } else {
        // A fresh form each time: empty fields, port "993", no error.
        m_screen = new MailConnectView(m_in, m_in.mail->isConnected(), [self] {
            if (!self) return;
            self->m_adding = false;
            self->refresh();
        });
    }
    layout()->addWidget(m_screen);
}

}  // namespace velto
