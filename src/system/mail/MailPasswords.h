#pragma once

#include "platform/SecretStore.h"
#include "system/security/KeychainKeyStore.h"

#include <QString>
#include <QUuid>

#include <expected>
#include <optional>

namespace velto {

// The app password of each mail account: one item of the desktop's secret service per account,
// under the service "app.veltodeck.mail" and the account's upper-case UUID, named "Velto Deck —
// e-mail". Never written anywhere else. The calls go to the secret store of the main thread
// (each is time-boxed there).
class MailPasswords {
public:
    static const QString service;  // "app.veltodeck.mail"
    static const QString label;    // "Velto Deck — e-mail"

    // What a read can find: the password, no item at all, or a keyring that did not answer
    // (locked, absent, silent), which is not the same as no item.
    struct Read {
        std::optional<QString> password;
        std::optional<SecretError> failure;
        bool isMissing() const { return !password && !failure; }
    };

    explicit MailPasswords(SecretStore& store) : m_store(store) {}

    static QString accountName(const QUuid& accountID);

    // Replaces the account's item; the label is set after the write. A failed write is the
    // keyring's error (the item is then gone).
    std::expected<void, KeychainError> save(const QString& password, const QUuid& accountID);
    // A stored value that is not UTF-8 reads as no item.
    Read read(const QUuid& accountID);
    // Removing a missing item, or failing to, is not reported.
    void remove(const QUuid& accountID);

private:
    SecretStore& m_store;
};

}  // namespace velto
