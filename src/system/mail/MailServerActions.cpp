#include "system/mail/MailServerActions.h"

namespace velto {

bool OpenConnections::enter(const std::shared_ptr<IMAPConnection>& connection) {
    std::lock_guard lock(m_mutex);
    if (m_closed) {
        connection->close();
        return false;
    }
    m_open.insert(connection);
    return true;
}

void OpenConnections::leave(const std::shared_ptr<IMAPConnection>& connection) {
    std::lock_guard lock(m_mutex);
    m_open.erase(connection);
}

void OpenConnections::closeAll() {
    std::lock_guard lock(m_mutex);
    m_closed = true;
    for (const auto& c : m_open) c->close();
}

namespace {

// A connection that is closed, and leaves the open set, however the operation ends.
class Session {
public:
    Session(const MailAccount& account, const MailConnector& connector)
        : m_connection(std::make_shared<IMAPConnection>(account.host, account.port, connector.tls(), connector.timeouts)),
          m_open(connector.open) {
        m_entered = !m_open || m_open->enter(m_connection);
    }
    ~Session() {
        m_connection->close();
        if (m_open) m_open->leave(m_connection);
    }
    IMAPConnection& operator*() const { return *m_connection; }
    IMAPConnection* operator->() const { return m_connection.get(); }
    bool entered() const { return m_entered; }

private:
    std::shared_ptr<IMAPConnection> m_connection;
    OpenConnections* m_open;
    bool m_entered = true;
};

std::expected<IMAPConnection::Selected, IMAPError> openInbox(Session& s, const MailAccount& account,
                                                             const QString& password) {
    if (!s.entered()) return std::unexpected(IMAPError::closed());
    if (auto opened = s->open(); !opened) return std::unexpected(opened.error());
    if (auto logged = s->login(account.username, password); !logged) return std::unexpected(logged.error());
    return s->select(QStringLiteral("INBOX"));
}

}  // namespace

std::expected<void, IMAPError> verifyAccount(const MailAccount& account, const QString& password,
                                             const MailConnector& connector) {
    Session s(account, connector);
    if (auto selected = openInbox(s, account, password); !selected) return std::unexpected(selected.error());
    s->logout();
    return {};
}

std::expected<void, IMAPError> executeAction(MailAction action, quint32 uid, const MailAccount& account,
                                             const MailMailboxes& boxes, const QString& password,
                                             std::optional<quint32> expectedValidity,
                                             const MailConnector& connector) {
    Session s(account, connector);
    auto selected = openInbox(s, account, password);
    if (!selected) return std::unexpected(selected.error());
    if (expectedValidity && selected->uidValidity != *expectedValidity) {
        s->logout();
        return std::unexpected(IMAPError::unsupported(mail_texts::inboxChanged));
    }
    std::expected<void, IMAPError> done;
    switch (action) {
    case MailAction::markRead: done = s->markRead(uid); break;
    case MailAction::archive:
        if (const auto target = boxes.archiveTarget())
            done = s->move(uid, *target);
        else
            done = std::unexpected(IMAPError::unsupported(mail_texts::noArchive));
        break;
    case MailAction::trash:
        if (boxes.trash)
            done = s->move(uid, *boxes.trash);
        else
            done = std::unexpected(IMAPError::unsupported(mail_texts::noTrash));
        break;
    }
    if (!done) return done;
    s->logout();
    return {};
}

}  // namespace velto
