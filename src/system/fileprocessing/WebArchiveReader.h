#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <optional>

namespace velto {

// Safari's web archives: a binary property list whose "WebMainResource" holds the page.
namespace WebArchiveReader {

struct MainResource {
    QByteArray data;   // the page's bytes as they were saved
    QString encoding;  // "UTF-8", "ISO-8859-1", …; empty when not named
    QString url;
    QString mimeType;
};

// The main resource; none when the bytes are not a web archive. Pure.
std::optional<MainResource> mainResource(const QByteArray& archive);

// A binary property list ("bplist00") as Qt values: dictionaries as QVariantMap, arrays as
// QVariantList, data as QByteArray, strings, integers, reals, booleans. None when malformed. Pure.
std::optional<QVariant> readBinaryPropertyList(const QByteArray& bytes);

}  // namespace WebArchiveReader
}  // namespace velto
