#pragma once

#include "core/mail/IMAPFetch.h"

#include <QByteArray>
#include <QDateTime>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace velto {

// Readers of complete IMAP server responses (a line with its CR LF and the bytes of every
// literal it announces). Pure functions: a response of another kind, or a malformed one, gives
// no result, never an error.
namespace IMAPResponse {

// An untagged "* n FETCH (...)".
std::optional<IMAPFetch> fetch(const QByteArray& response);
// "d-MMM-yyyy HH:mm:ss Z" after trimming spaces and tabs.
std::optional<QDateTime> parseInternalDate(const QString& text);
// The number n of "* n KEYWORD" (keyword in upper case), within the first 80 bytes.
std::optional<qint64> count(const QByteArray& response, const QString& keyword);

struct ListEntry {
    QStringList attributes;  // mailbox flags as sent
    QString name;            // undecoded
    bool operator==(const ListEntry&) const = default;
};
// An untagged "* LIST (attributes) delimiter name".
std::optional<ListEntry> list(const QByteArray& response);
// The words after "CAPABILITY " (up to a "]"), upper-cased; none without that word.
std::optional<QSet<QString>> capabilities(const QByteArray& response);
// The number of a bracketed response code such as "[UIDVALIDITY 42]".
std::optional<quint32> code(const QString& name, const QByteArray& response);
// A quoted string for a command. Callers refuse texts with CR, LF or NUL before they get here:
// quoting does not make those safe to send.
QString quote(const QString& text);

}  // namespace IMAPResponse

}  // namespace velto
