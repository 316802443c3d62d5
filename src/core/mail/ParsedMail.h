#pragma once

#include "core/mail/MailAddress.h"
#include "core/mail/MailLink.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace velto {

// What the parser reads out of one raw message.
struct ParsedMail {
    MailAddress from;
    QString subject;                   // encoded words decoded; empty when absent
    std::optional<QDateTime> date;     // the Date field, when readable
    std::optional<QString> messageID;  // without its angle brackets
    QString text;                      // the plain text of the best body part, possibly empty
    QList<MailLink> links;             // web links of the body, in document order
    bool deliveryReport = false;       // a delivery-status report (a bounce): its numbers are no codes
};

}  // namespace velto
