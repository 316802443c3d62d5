#pragma once

#include "core/persistence/JsonCoding.h"

#include <QDateTime>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <cstdint>
#include <optional>
#include <variant>

namespace velto {

// One shared entry of a continuity list: a link, a text or a file, with its identity, origin, the
// times it was made and last changed, a pin and a deletion marker. A plain value.
struct ContinuityItem {
    struct Link {
        QUrl url;
        bool operator==(const Link&) const = default;
    };
    struct Text {
        QString text;
        bool operator==(const Text&) const = default;
    };
    struct File {
        QString name;
        std::int64_t byteCount = 0;
        QString uti;  // the file's type identifier
        bool operator==(const File&) const = default;
    };
    using Kind = std::variant<Link, Text, File>;

    QUuid id;
    Kind kind;
    QString origin;  // carried unchanged
    QDateTime created;
    QDateTime modified;  // decides merges; a deletion changes it too
    bool isPinned = false;
    bool isDeleted = false;

    ContinuityItem() = default;
    // `modified` defaults to `created`.
    ContinuityItem(QUuid id, Kind kind, QString origin, QDateTime created, std::optional<QDateTime> modified,
                   bool isPinned, bool isDeleted);

    // The UTF-8 bytes of the link's address or the text; a file's own count, where a negative one
    // counts 0.
    std::int64_t byteCount() const;

    bool operator==(const ContinuityItem&) const = default;
};

// "created", "id", "isDeleted", "isPinned", "kind", "modified", "origin", all required. The kind is
// one key: {"link": {"_0": address}}, {"text": {"_0": text}} or {"file": {"name", "byteCount", "uti"}}.
Json toJson(const ContinuityItem& item);
void fromJson(const Json& j, ContinuityItem& item);

}  // namespace velto
