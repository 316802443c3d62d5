#include "system/mail/MailPasswords.h"

#include <QStringDecoder>

namespace velto {

const QString MailPasswords::service = QStringLiteral("app.veltodeck.mail");
const QString MailPasswords::label = QStringLiteral("Velto Deck — e-mail");

QString MailPasswords::accountName(const QUuid& accountID) { return accountID.toString(QUuid::WithoutBraces).toUpper(); }

std::expected<void, KeychainError> MailPasswords::save(const QString& password, const QUuid& accountID) {
    const QString account = accountName(accountID);
    (void)m_store.remove(service, account);
    if (auto written = m_store.write(service, account, password.toUtf8()); !written)
        return std::unexpected(KeychainError::status(written.error()));
    // Only the name the keyring shows: the item is stored either way.
    (void)m_store.setLabel(service, account, label);
    return {};
}

MailPasswords::Read MailPasswords::read(const QUuid& accountID) {
    auto found = m_store.read(service, accountName(accountID));
    if (!found) return {std::nullopt, found.error()};
    if (!*found) return {};
    QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decode(**found);
    if (decode.hasError()) return {};
    return {std::move(text), std::nullopt};
}

void MailPasswords::remove(const QUuid& accountID) { (void)m_store.remove(service, accountName(accountID)); }

}  // namespace velto
