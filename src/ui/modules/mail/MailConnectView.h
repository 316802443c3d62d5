#pragma once

// The form that connects an IMAP mailbox with an app password: the provider is recognised from
// the address as it is typed (with its hint and the link to its app-password page); any other
// server also asks for its host and port. "Conectar" verifies, stores and starts the account
// through the mail service, showing progress, and the error text when it fails.
//
//   auto* form = new MailConnectView(sources, /*canCancel*/ false, [] { /* back to the inbox */ });

#include "core/mail/MailProvider.h"

#include <QWidget>

#include <functional>
#include <optional>

namespace velto {

class ActivityCenter;
class Clock;
class MailService;
class Workspace;

namespace kit {
class NotchActionButton;
class NotchIconButton;
class NotchLinkButton;
class NotchTextField;
class Text;
}  // namespace kit

class MailConnectView : public QWidget {
    Q_OBJECT
public:
    // `activity` hears "E-mail conectado"; `workspace` opens the app-password pages.
    MailConnectView(MailService& mail, ActivityCenter& activity, Workspace& workspace, Clock& clock, bool canCancel,
                    std::function<void()> done, QWidget* parent = nullptr);

    // The attempt: from the button, and Return in the password field.
    void connectAccount();

    bool isBusy() const { return m_busy; }
    const std::optional<QString>& error() const { return m_error; }
    MailProvider provider() const;

    // For tests.
    kit::NotchTextField* emailField() const { return m_emailField; }
    kit::NotchTextField* passwordField() const { return m_passwordField; }
    kit::NotchTextField* hostField() const { return m_hostField; }
    kit::NotchTextField* portField() const { return m_portField; }
    QWidget* serverRow() const { return m_serverRow; }
    kit::Text* introText() const { return m_intro; }
    QWidget* hintRow() const { return m_hintRow; }
    kit::Text* hintText() const { return m_hint; }
    kit::NotchLinkButton* createPasswordLink() const { return m_createLink; }
    QWidget* errorRow() const { return m_errorRow; }
    kit::Text* errorText() const { return m_errorText; }
    kit::NotchActionButton* connectButton() const { return m_connect; }
    kit::NotchIconButton* cancelButton() const { return m_cancel; }

private:
    // The hint's wrap beside the link "Criar senha de app", and across the row without it.
    static constexpr int kHintWidthBesideLink = 420;
    static constexpr int kHintWidth = 560;
    void refresh();

    MailService& m_mail;
    ActivityCenter& m_activity;
    Workspace& m_workspace;
    Clock& m_clock;
    std::function<void()> m_done;
    QString m_email;
    QString m_password;
    QString m_host;
    QString m_port = QStringLiteral("993");
    bool m_busy = false;
    std::optional<QString> m_error;

    kit::NotchIconButton* m_cancel = nullptr;
    kit::Text* m_intro;
    kit::NotchTextField* m_emailField;
    kit::NotchTextField* m_passwordField;
    kit::NotchTextField* m_hostField;
    kit::NotchTextField* m_portField;
    QWidget* m_serverRow;
    QWidget* m_hintRow;
    kit::Text* m_hint;
    kit::NotchLinkButton* m_createLink;
    QWidget* m_errorRow;
    kit::Text* m_errorText;
    kit::NotchActionButton* m_connect;
};

}  // namespace velto
