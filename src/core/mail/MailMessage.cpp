#include "core/mail/MailMessage.h"

#include "core/mail/LoginCodeDetector.h"
#include "core/mail/MailParser.h"

#include <QHash>

namespace velto {

QString MailMessage::id() const {
    return accountID.toString(QUuid::WithoutBraces).toUpper() + QLatin1Char('-') + QString::number(uid);
}

MailMessage MailMessage::fromRaw(const QUuid& accountID, quint32 uid, QByteArrayView raw, bool isRead,
                                 const std::optional<QDateTime>& internalDate, std::optional<quint64> gmailThreadID,
                                 const QDateTime& now) {
    const ParsedMail parsed = MailParser::parse(raw);
    // A bounce carries the numbers of a failed delivery and often the subject it failed with:
    // nothing in it signs the user in.
    const auto detected = parsed.deliveryReport ? LoginCodeDetector::Result{}
                                                : LoginCodeDetector::detect(parsed.subject, parsed.text, parsed.links);
    MailMessage m;
    m.accountID = accountID;
    m.uid = uid;
    m.from = parsed.from;
    m.subject = parsed.subject.isEmpty() ? QStringLiteral("(sem assunto)") : parsed.subject;
    m.date = internalDate ? *internalDate : parsed.date ? *parsed.date : now;
    m.snippet = MailParser::snippet(parsed.text, 220);
    m.isRead = isRead;
    m.messageID = parsed.messageID;
    m.gmailThreadID = gmailThreadID;
    m.code = detected.code;
    m.signInLink = detected.link;
    return m;
}

size_t qHash(const MailMessage& m, size_t seed) {
    return qHashMulti(seed, m.accountID, m.uid, m.from, m.subject, m.date, m.snippet, m.isRead);
}

}  // namespace velto
