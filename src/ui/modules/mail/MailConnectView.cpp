#include "ui/modules/mail/MailConnectView.h"

#include "core/activity/ActivityCenter.h"
#include "core/support/Clock.h"
#include "platform/Workspace.h"
#include "system/mail/MailService.h"
#include "ui/kit/Fonts.h"
#include "ui/kit/NotchActionButton.h"
#include "ui/kit/NotchIconButton.h"
#include "ui/kit/NotchLinkButton.h"
#include "ui/kit/NotchPalette.h"
#include "ui/kit/Stack.h"
#include "ui/kit/SymbolView.h"
#include "ui/kit/Text.h"
#include "ui/kit/NotchTextField.h"
#include "ui/modules/mail/MailListing.h"

#include <QFontMetricsF>
#include <QLineEdit>
#include <QPointer>

#include <cmath>

namespace velto {

MailConnectView::MailConnectView(MailService& mail, ActivityCenter& activity, Workspace& workspace, Clock& clock,
                                 bool canCancel, std::function<void()> done, QWidget* parent)
    : QWidget(parent),
      m_mail(mail),
      m_activity(activity),
      m_workspace(workspace),
      m_clock(clock),
      m_done(std::move(done)) {
    auto* envelope = new kit::SymbolView(QStringLiteral("envelope.badge"), 15);
    auto heading = kit::Stack::horizontal(8)
                       .add(envelope)
                       .add(new kit::Text(mail_texts::connectHeading, 13, kit::Weight::semibold))
                       .spring();
    if (canCancel) {
        // Cancelling only goes back: nothing is saved or changed.
        m_cancel = new kit::NotchIconButton(QStringLiteral("xmark"), mail_texts::cancel, 22, [this] {
            if (m_done) m_done();
        });
        heading.add(m_cancel);
    }
    m_intro = new kit::Text(mail_texts::connectIntro, 11);
    m_intro->setRole(kit::PaletteRole::secondary);
    m_intro->setWrapWidth(600);
    m_intro->setLineLimit(2);
    // Its room is kept whatever it says, so that the fields below never move while the address is
    // typed (a click meant for the password must not land in another field).
    m_intro->setFixedHeight(static_cast<int>(std::ceil(2 * QFontMetricsF(kit::systemFont(11)).lineSpacing())));

    m_emailField = new kit::NotchTextField(mail_texts::emailPlaceholder, kit::Binding<QString>::to(m_email),
                                           QStringLiteral("at"));
    m_passwordField = new kit::NotchTextField(mail_texts::passwordPlaceholder, kit::Binding<QString>::to(m_password),
                                              std::nullopt, [this] { connectAccount(); });
    m_passwordField->editor()->setEchoMode(QLineEdit::Password);
    m_passwordField->editor()->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhNoPredictiveText | Qt::ImhSensitiveData);
    auto* credentials =
        kit::container(kit::Stack::horizontal(8).add(m_emailField).stretch(m_emailField).add(m_passwordField).stretch(m_passwordField));

    m_hostField = new kit::NotchTextField(QString(), kit::Binding<QString>::to(m_host), QStringLiteral("server.rack"));
    m_portField = new kit::NotchTextField(mail_texts::portPlaceholder, kit::Binding<QString>::to(m_port));
    m_portField->setFixedWidth(70);
    m_serverRow = kit::container(kit::Stack::horizontal(8).add(m_hostField).stretch(m_hostField).add(m_portField));

    auto* key = new kit::SymbolView(QStringLiteral("key.fill"), 10);
    key->setRole(kit::PaletteRole::secondary);
    m_hint = new kit::Text(QString(), 10.5);
    m_hint->setRole(kit::PaletteRole::secondary);
    m_hint->setLineLimit(2);
    m_hint->setWrapWidth(kHintWidthBesideLink);
    m_createLink = new kit::NotchLinkButton(mail_texts::createPassword, [this] {
        if (auto url = mailProvider::appPasswordURL(provider())) m_workspace.open(*url);
    });
    m_hintRow = kit::container(kit::Stack::horizontal(6).add(key).add(m_hint).add(m_createLink).spring());

    auto* warning = new kit::SymbolView(QStringLiteral("exclamationmark.triangle.fill"), 11);
    const QColor red = kit::srgb(1.0, 0.42, 0.4);
    warning->setColor(red);
    m_errorText = new kit::Text(QString(), 11);
    m_errorText->setColor(red);
    m_errorText->setLineLimit(2);
    m_errorText->setWrapWidth(420);
    m_errorRow = kit::container(kit::Stack::horizontal(6).add(warning).add(m_errorText));
    m_connect = new kit::NotchActionButton(mail_texts::connect, QStringLiteral("arrow.right"), true, false,
                                           [this] { connectAccount(); });
    auto* bottom = kit::container(kit::Stack::horizontal(8).add(m_errorRow).spring().add(m_connect));

    // Rows 6 points apart: with a server row and a two-line hint the form still fits the panel's
    // height, its button included.
    kit::Stack::vertical(6)
        .padding(4, 0, 4, 0)
        .crossAlignment(Qt::Alignment())
        .add(kit::container(heading))
        .add(m_intro)
        .add(credentials)
        .add(m_serverRow)
        .add(m_hintRow)
        .add(bottom)
        .spring()
        .install(this);

    for (auto* field : {m_emailField, m_passwordField, m_hostField, m_portField})
        connect(field->editor(), &QLineEdit::textChanged, this, [this] { refresh(); });
    refresh();
}

MailProvider MailConnectView::provider() const { return mailProvider::detect(m_email); }

void MailConnectView::refresh() {
    const MailProvider p = provider();
    const bool valid = mail_listing::looksValid(m_email);
    const bool server = valid && p == MailProvider::other;
    // The server row comes in below the fields, so nothing above them moves while the address is typed.
    m_serverRow->setVisible(server);
    m_hostField->editor()->setPlaceholderText(mailProvider::guessHost(m_email));
    m_hintRow->setVisible(valid);
    m_hint->setText(mail_listing::hintLine(p));
    const bool link = mailProvider::appPasswordURL(p).has_value();
    m_createLink->setVisible(link);
    // Without the link the hint takes the row's whole width: the server's hint then fits one line,
    // and the form with its server row and a failure's two lines still fits the panel.
    m_hint->setWrapWidth(link ? kHintWidthBesideLink : kHintWidth);
    m_errorRow->setVisible(m_error.has_value());
    m_errorText->setText(m_error.value_or(QString()));
    m_connect->setTitle(m_busy ? mail_texts::connectingButton : mail_texts::connect);
    m_connect->setBusy(m_busy);
    const bool enabled = valid && !m_password.isEmpty();
    m_connect->setEnabled(enabled);
}

void MailConnectView::connectAccount() {
    // Invalid input gets no message: the button stays disabled, Return does nothing.
    if (m_busy || !m_email.contains(QLatin1Char('@')) || m_password.isEmpty()) return;
    const MailAccount account = mail_listing::accountFrom(m_email, m_host, m_port);
    const QString password = mail_listing::passwordToSend(account.provider, m_password);
    m_busy = true;
    m_error.reset();
    refresh();

    // The add finishes even when the form has gone; only the form's own fields need it alive.
    QPointer<MailConnectView> self(this);
    ActivityCenter* activity = &m_activity;
    Clock* clock = &m_clock;
    auto done = m_done;
    m_mail.add(account, password, [self, activity, clock, done, account](std::expected<void, QString> result) {
        if (!result) {
            if (!self) return;
            self->m_error = result.error();
            self->m_busy = false;
            self->refresh();
            return;
        }
        if (self) {
            self->m_password.clear();
            self->m_passwordField->refresh();
        }
        activity->post(ActivityEvent::make(*clock, QStringLiteral("envelope.badge"), mail_texts::connected,
                                           FeedbackStyle::success, QStringLiteral("mail"), account.email));
        if (self && done) done();
        if (self) {
            self->m_busy = false;
            self->refresh();
        }
    });
}

}  // namespace velto
