#pragma once

#include <QString>
#include <QUrl>

namespace velto {

// A web link of a message: the anchor's text for an HTML link, the text just before it for a
// link found in plain text.
struct MailLink {
    QString text;
    // An absolute http or https address as written, checked against RFC 3986 (letters beyond
    // ASCII allowed, as in IRIs). Kept as text: most links of a message are never opened, and
    // building a QUrl costs more than reading the whole message.
    QString url;

    QUrl toUrl() const { return QUrl(url, QUrl::TolerantMode); }
    bool operator==(const MailLink&) const = default;

    // Whether `address` is an absolute http or https address by the rules above.
    static bool isWebAddress(QStringView address);
};

}  // namespace velto
