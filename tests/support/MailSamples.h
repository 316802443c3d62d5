#pragma once

// One new message as a mail server hands it over: from Ana, "Assunto", of a fresh account.

#include "core/mail/MailMessage.h"

#include <QDateTime>
#include <QUuid>

namespace velto::test {

inline MailMessage newMailFromAna(quint32 uid, const QDateTime& date) {
    MailMessage m;
    m.accountID = QUuid::createUuid();
    m.uid = uid;
    m.from = MailAddress("Ana", "ana@example.com");
    m.subject = QStringLiteral("Assunto");
    m.date = date;
    return m;
}

}  // namespace velto::test
