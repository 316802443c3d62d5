#pragma once

#include <QString>
#include <QUrl>

namespace velto {

// A web link of a message: the anchor's text for an HTML link, the text just before it for a
// link found in plain text.
struct MailLink {
    QString text;
    QUrl url;  // absolute, http or https

    bool operator==(const MailLink&) const = default;
};

}  // namespace velto
