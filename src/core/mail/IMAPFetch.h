#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace velto {

// What one untagged FETCH response says about one message.
struct IMAPFetch {
    qint64 sequence = 0;
    std::optional<quint32> uid;
    QStringList flags;
    std::optional<QDateTime> internalDate;
    std::optional<QByteArray> body;  // BODY[...] or RFC822 contents
    std::optional<quint64> gmailThreadID;

    bool isSeen() const { return flags.contains(QStringLiteral("\\Seen"), Qt::CaseInsensitive); }
    bool operator==(const IMAPFetch&) const = default;
};

}  // namespace velto
