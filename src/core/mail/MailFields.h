#pragma once

// The grammar of header fields, read from the bytes as they came: the header block and its
// folded fields (RFC 5322), encoded words (RFC 2047), the first mailbox of an address list, dates
// in the current and the obsolete forms, and parameters with RFC 2231 continuations. Working on
// bytes keeps each piece's charset its own: an 8-bit byte is decoded once, in the charset of the
// encoded word it stands in, or as the field's own text. Stateless; safe on any thread.

#include "core/mail/MailAddress.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QVarLengthArray>

#include <optional>

namespace velto::mailFields {

// One field as written: views into the data read, the value from after the colon to the end of
// its last continuation line.
struct RawField {
    QByteArrayView name;
    QByteArrayView value;
};

struct RawHeaders {
    QVarLengthArray<RawField, 24> fields;
    QByteArrayView block;  // the header lines as read, up to where the body begins
    QByteArrayView body;
    // The value of the first field of that name (ASCII, compared without regard to case).
    std::optional<QByteArrayView> find(QByteArrayView name) const;
};

// The header block ends at the first line that is empty, or holds only blanks and is not
// followed by a continuation line; data that begins with one has no fields, and data without one
// is all header. Lines without a colon are skipped; a line that begins with a blank continues the
// field before it.
RawHeaders read(QByteArrayView data);

// A value unfolded: its first line and each continuation joined by one space, each trimmed; the
// view itself when the value has one line, else the bytes built in `storage`.
QByteArrayView unfold(QByteArrayView value, QByteArray& storage);
// A value unfolded and read as text (UTF-8, stray bytes as Windows-1252), trimmed.
QString text(QByteArrayView value);

// Encoded words decoded (RFC 2047): each word in its own charset, the bytes of adjacent words of
// one charset joined before decoding (the blanks between them dropped), so that a character
// split between two words reads whole. The text around the words reads as text() does. A B word
// that is not base64 stays as written.
QString decodeWords(QByteArrayView value);

// The first mailbox of an address list (RFC 5322): a display name quoted or not, with encoded
// words decoded, comments left out of name and address (an address alone takes its comment as
// the name), groups opened. An unquoted name cut by commas ("Souza, Ana <ana@x>") is read whole;
// of addresses with their comma missing ("a@x b@y") the first is taken. Without any mailbox: the
// whole text as address when it holds an "@", else as name with no address.
MailAddress firstMailbox(QByteArrayView value);

// A date in the form of RFC 5322 or its obsolete forms: an optional weekday, two- or three-digit
// years (00-49 in the 2000s, 50-999 from 1900), zone names (UT, GMT, UTC, the US zones, military
// letters as UTC) or no zone (UTC); comments ignored. Anything else gives none.
std::optional<QDateTime> parseDate(QStringView value);

// The MIME type at the start of a Content-Type value, lower case, up to the first character a
// type cannot hold ("text/plain>" is "text/plain").
QString mimeType(QStringView value);
// Joins RFC 2231 parameters into `params`: numbered sections ("name*0", "name*1*") in order, and
// "name*" / "name*0*" values in charset'language'percent-encoding, decoded in that charset. The
// joined value replaces a plain parameter of the same name. Each entry of `params` is a raw name
// (lower case) and its value without quotes.
void joinContinuations(QHash<QString, QString>& params);

}  // namespace velto::mailFields
