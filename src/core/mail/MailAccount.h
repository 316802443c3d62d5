#pragma once

#include "core/mail/MailProvider.h"
#include "core/persistence/JsonCoding.h"

#include <QString>
#include <QUuid>

#include <optional>

namespace velto {

// One configured IMAP account, the element of "mail-accounts.json". Its password is never part of
// it: the secret store keeps it under the account's id.
struct MailAccount {
    QUuid id;
    QString email;
    MailProvider provider = MailProvider::other;
    QString host;
    qint64 port = 0;  // the connection always speaks TLS from the first byte
    QString username;

    MailAccount() = default;
    // Trims the address; an absent provider is detected from it, an absent host is the preset's
    // (or "imap." + domain for `other`), an absent user name is the trimmed address. A given host
    // is kept exactly as given, even when empty.
    MailAccount(QUuid id, const QString& email, std::optional<MailProvider> provider,
                std::optional<QString> host, qint64 port, std::optional<QString> username);

    bool operator==(const MailAccount&) const = default;
};

size_t qHash(const MailAccount& account, size_t seed = 0);

// Keys "id" (upper-case UUID), "email", "provider" (raw value), "host", "port", "username"; all
// required when reading, other keys ignored. A wrong type, a malformed id or an unknown provider
// throws json::CodingError.
Json toJson(const MailAccount& account);
void fromJson(const Json& j, MailAccount& account);

}  // namespace velto
