#pragma once

// The short-lived connections of the mail service: proving an account before it is added, and
// carrying out one message action. Each opens a connection of its own, logs in, selects INBOX,
// does its one thing, logs out and closes; none touches a worker's connection. They block, so
// they run on threads of their own.

#include "core/mail/MailAccount.h"
#include "platform/TlsStream.h"
#include "system/mail/IMAPConnection.h"
#include "system/mail/IMAPError.h"
#include "system/mail/MailMailboxes.h"

#include <QString>

#include <expected>
#include <memory>
#include <mutex>
#include <optional>
#include <set>

namespace velto {

enum class MailAction { markRead, archive, trash };

// Connections that another thread may have to end at once (the service going away). After
// closeAll() every connection entered is closed on entry.
class OpenConnections {
public:
    // False when closeAll() already ran: the connection is then closed.
    bool enter(const std::shared_ptr<IMAPConnection>& connection);
    void leave(const std::shared_ptr<IMAPConnection>& connection);
    void closeAll();

private:
    std::mutex m_mutex;
    bool m_closed = false;
    std::set<std::shared_ptr<IMAPConnection>> m_open;
};

// What opening a connection takes.
struct MailConnector {
    TlsStreamFactory tls;
    IMAPTimeouts timeouts;
    OpenConnections* open = nullptr;  // none: nobody else can end the connection
};

namespace mail_texts {
inline const QString noArchive = QStringLiteral("Esta conta não tem pasta de arquivo.");
inline const QString noTrash = QStringLiteral("Não achei o Lixo desta conta.");
inline const QString noPasswordForAction = QStringLiteral("A senha da conta não está no chaveiro do sistema.");
inline const QString inboxChanged = QStringLiteral("A caixa de entrada mudou no servidor. Tente de novo.");
}  // namespace mail_texts

// Logs in with the password and selects INBOX; the error of the first step that failed.
std::expected<void, IMAPError> verifyAccount(const MailAccount& account, const QString& password,
                                             const MailConnector& connector);

// Carries one action out on the message with this UID in INBOX. With `expectedValidity`, an
// INBOX whose UIDVALIDITY differs (the UID may name another message now) is left untouched and
// the action fails with inboxChanged. A failing LOGOUT after the action does not fail it.
std::expected<void, IMAPError> executeAction(MailAction action, quint32 uid, const MailAccount& account,
                                             const MailMailboxes& boxes, const QString& password,
                                             std::optional<quint32> expectedValidity,
                                             const MailConnector& connector);

}  // namespace velto
