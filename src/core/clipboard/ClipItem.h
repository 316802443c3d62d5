#pragma once

#include "core/clipboard/ClipKind.h"
#include "core/persistence/JsonCoding.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <optional>
#include <utility>

namespace velto {

// One entry of the clipboard history: a plain value, usable on any thread. The store changes
// entries only through its operations and hands them out by value.
struct ClipItem {
    QUuid id;
    ClipKind kind = ClipKind::text;
    // The copied text of a text, link or colour entry, as copied (never trimmed).
    std::optional<QString> text;
    // An image entry's PNG in the store's images folder: a bare "<UUID>.png", never a path.
    std::optional<QString> imageFile;
    std::optional<int> imageWidth;
    std::optional<int> imageHeight;
    // A files entry's files, in the order they were offered.
    std::optional<QList<QUrl>> fileURLs;
    // The application in front when the copy was noticed.
    std::optional<QString> sourceAppName;
    std::optional<QString> sourceBundleID;
    // When the content was last copied or used.
    QDateTime date;
    bool isPinned = false;
    bool isFavorite = false;
    // The collections it joined, in joining order, each once.
    QList<QUuid> collectionIDs;
    // The content key: equal signatures hold equal content ("t:", "f:" or "i:" and a digest or
    // the paths). Compared exactly, never read.
    QString signature;

    // A new entry: a fresh id, not pinned, no favourite, in no collection.
    static ClipItem make(ClipKind kind, std::optional<QString> text, std::optional<QString> imageFile,
                         std::optional<std::pair<int, int>> imageSize, std::optional<QList<QUrl>> fileURLs,
                         std::optional<QString> sourceAppName, std::optional<QString> sourceBundleID,
                         QString signature, QDateTime date);

    // Pinned, favourite or in a collection: the limits never remove it.
    bool isKept() const { return isPinned || isFavorite || !collectionIDs.isEmpty(); }

    // What the history search looks in: the text, the files' names and the source application,
    // those present joined by single spaces.
    QString searchableText() const;

    bool operator==(const ClipItem&) const = default;
};

// The last path component of a file address (a folder's, without its final slash).
QString clipFileName(const QUrl& url);

// The entry's JSON object. "id", "kind", "date", "isPinned", "isFavorite", "collectionIDs" and
// "signature" are required; the optional fields are left out when absent and read as absent when
// missing or null. Unknown keys are ignored.
Json toJson(const ClipItem& item);
void fromJson(const Json& j, ClipItem& item);

}  // namespace velto
