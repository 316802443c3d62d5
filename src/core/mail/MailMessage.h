#pragma once

#include "core/mail/MailAddress.h"

#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <optional>

namespace velto {

// One message as listed in the inbox and the new-mail banner. Never stored on disk.
struct MailMessage {
    QUuid accountID;
    quint32 uid = 0;  // in the account's INBOX
    MailAddress from;
    QString subject;
    QDateTime date;
    QString snippet;
    bool isRead = false;
    std::optional<QString> messageID;
    std::optional<quint64> gmailThreadID;
    std::optional<QString> code;
    std::optional<QUrl> signInLink;

    // The account's upper-case UUID, "-", the UID in decimal: unique across accounts.
    QString id() const;
    bool isSignIn() const { return code.has_value() || signInLink.has_value(); }

    // The listed message of a fetched raw message (at most its first 64 KiB): parsed, with its
    // login code and sign-in link. Dated by the server's internal date, else by its Date field,
    // else by `now`. Never fails: a body that does not parse gives an empty preview.
    static MailMessage fromRaw(const QUuid& accountID, quint32 uid, QByteArrayView raw, bool isRead,
                               const std::optional<QDateTime>& internalDate,
                               std::optional<quint64> gmailThreadID,
                               const QDateTime& now = QDateTime::currentDateTimeUtc());

    bool operator==(const MailMessage&) const = default;
};

size_t qHash(const MailMessage& message, size_t seed = 0);

}  // namespace velto
