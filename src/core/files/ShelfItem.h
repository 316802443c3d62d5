#pragma once

#include "core/files/ShelfItemStorage.h"
#include "core/persistence/JsonCoding.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <optional>
#include <variant>
#include <vector>

namespace velto {

namespace shelf {

// A file or folder on disk, and who owns it.
struct File {
    QString path;  // absolute
    // An opaque bookmark written by an earlier version on another system. This system makes
    // none and cannot resolve one, but keeps it as read.
    std::optional<QByteArray> bookmark;
    ShelfItemStorage storage = ShelfItemStorage::reference;
    bool operator==(const File&) const = default;
};
struct Link {
    QUrl url;
    bool operator==(const Link&) const = default;
};
// Kept whole, never cut.
struct Text {
    QString text;
    bool operator==(const Text&) const = default;
};

}  // namespace shelf

// One entry of the shelf (shown as "Mesa"): a file, a link or a text kept in the notch. A plain
// value; every change goes through ShelfStore, which hands entries out by value.
struct ShelfItem {
    using Storage = ShelfItemStorage;

    using File = shelf::File;
    using Link = shelf::Link;
    using Text = shelf::Text;
    using Content = std::variant<File, Link, Text>;

    QUuid id;
    Content content;
    QString name;
    std::optional<QString> group;
    QDateTime added;
    bool isPinned = false;
    // Where a file moved into the notch came from; set only by moving a file in.
    std::optional<QString> originalFolder;

    ShelfItem() = default;
    // A new entry: a fresh id, not pinned, no original folder.
    ShelfItem(Content content, QString name, std::optional<QString> group, QDateTime date);

    const File* file() const { return std::get_if<File>(&content); }
    const Link* link() const { return std::get_if<Link>(&content); }
    const Text* text() const { return std::get_if<Text>(&content); }
    // The storage of a file entry; none for a link or a text.
    std::optional<Storage> storage() const;
    bool isFile(Storage storage) const { return file() && file()->storage == storage; }

    bool operator==(const ShelfItem&) const = default;
};

// The entry's JSON object: "added", "content", "id", "isPinned", "name" always; "group" and
// "originalFolder" only when set. The content is one key, "file", "link" or "text". Reading is
// strict: any missing or mistyped required value fails.
Json toJson(const ShelfItem& item);
void fromJson(const Json& j, ShelfItem& item);

// What shelf.json holds: the entries in shelf order, under "items".
struct ShelfSnapshot {
    std::vector<ShelfItem> items;
    bool operator==(const ShelfSnapshot&) const = default;
};

Json toJson(const ShelfSnapshot& snapshot);
void fromJson(const Json& j, ShelfSnapshot& snapshot);

}  // namespace velto
