#pragma once

#include "core/mail/MailAddress.h"
#include "core/mail/MailLink.h"
#include "core/mail/ParsedMail.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace velto {

// One header field as written, unfolded and trimmed.
struct MailHeaderField {
    QString name;
    QString value;
    bool operator==(const MailHeaderField&) const = default;
};
using MailHeaders = QList<MailHeaderField>;

// Reads RFC 5322 messages with MIME: header fields, encoded words, transfer encodings,
// character sets, HTML to text, links, previews. Every function is total and stateless: bad
// input gives a best-effort value (the input, an empty text, no date), never an error, so one
// broken message is still listed. Safe on any thread.
class MailParser {
public:
    // ---- the message ----
    // Sender, subject, date, Message-ID, the body's plain text (the first plain part with a
    // visible character, else the text of the first HTML part) and its links (the HTML part's
    // when there is one, else those of the plain text).
    static ParsedMail parse(QByteArrayView raw);
    // A one-line preview of at most `limit` characters (and "…" when cut): blank lines and lines
    // quoting a reply (">") left out, runs of spaces shortened.
    static QString snippet(const QString& text, qsizetype limit);
    // http and https anchors of an HTML text, with the anchor's text as plain text.
    static QList<MailLink> linksInHTML(const QString& html);
    // http and https addresses in a plain text, each with the 60 UTF-16 units before it as text.
    static QList<MailLink> linksInText(const QString& text);

    // ---- headers and text ----
    // Body text in the named charset (mailCharset::decode), each invalid sequence replaced on its
    // own; without a label UTF-8, with stray bytes read as Windows-1252. A character cut short by
    // the end of the data is dropped: the fetch may have cut it.
    static QString decodeBytes(QByteArrayView data, const std::optional<QString>& charset = std::nullopt);
    struct Split {
        MailHeaders headers;
        QByteArrayView body;  // a view into the data given
    };
    // The header block ends at the first line that is empty, or holds only blanks and is not
    // followed by a continuation; data that begins with one has no header fields. Without such a line everything is header. Each field
    // is decoded on its own.
    static Split splitHeaders(QByteArrayView data);
    // The first field of that name, compared without regard to case.
    static std::optional<QString> header(QStringView name, const MailHeaders& headers);
    static QByteArray decodeQuotedPrintable(QByteArrayView data);
    // RFC 2047 encoded words decoded; blanks between two encoded words dropped, adjacent words of
    // one charset decoded together. The text is taken as UTF-8 bytes: parse() reads the fields'
    // own bytes instead (mailFields::decodeWords).
    static QString decodeHeader(const QString& value);
    // The first mailbox of a From field (mailFields::firstMailbox).
    static MailAddress parseAddress(const QString& value);
    // RFC 5322 dates, obsolete forms included (mailFields::parseDate).
    static std::optional<QDateTime> parseDate(const QString& value);
    // HTML character references: the common named ones and numeric ones of valid scalars.
    static QString decodeEntities(const QString& text);
    // Lines of visible text: head, style, script, title and comments dropped, line-breaking
    // elements as line breaks, blanks collapsed, empty lines removed.
    static QString htmlToText(const QString& html);

    // ---- transfer encodings ----
    // A base64 body: characters outside the alphabet ignored; the data ends at the first "=", or
    // before a line with such characters that follows whole groups (text appended after the
    // data). A last group of two or three characters is completed, a stray single one dropped.
    static QByteArray decodeBase64Body(QByteArrayView body);

    // Content-Type split into its type (lower case, cut at the first character a type cannot
    // hold) and parameters (names in lower case, values without their quotes; RFC 2231 sections
    // and encodings joined under the plain name).
    struct ContentType {
        QString type;
        QHash<QString, QString> params;
    };
    static ContentType parameters(const QString& value);
    // A header value cut at the semicolons outside double quotes.
    static QStringList splitParams(const QString& value);
    // The parts between the delimiters "--" + boundary (preamble and epilogue left out): the
    // delimiter lines of RFC 2046 when there are any, else every occurrence of the delimiter. A
    // part that is a multipart itself keeps the lines of its own boundary, even where they are
    // lines of this one too ("--a----" inside "a--"): a line belongs to the innermost open boundary.
    static QList<QByteArrayView> splitMultipart(QByteArrayView body, const QByteArray& boundary);

    // Multipart containers nested deeper than this are not opened.
    static constexpr int maxDepth = 5;
};

}  // namespace velto
