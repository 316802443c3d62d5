#pragma once

#include "core/persistence/JsonCoding.h"

#include <QDateTime>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <optional>
#include <vector>

namespace velto {

// One screenshot or screen recording the program made: only a reference to its file, with the
// text recognised in it (screenshots) or its length (recordings). A plain value.
struct CaptureItem {
    enum class Kind { screenshot, recording };

    QUuid id;
    Kind kind = Kind::screenshot;
    QString path;  // absolute
    QDateTime date;
    std::optional<QString> recognizedText;
    std::optional<double> duration;  // seconds

    CaptureItem() = default;
    // A new entry: a fresh id and no recognised text.
    CaptureItem(Kind kind, QString path, QDateTime date, std::optional<double> duration = std::nullopt);

    QUrl url() const { return QUrl::fromLocalFile(path); }
    // The file's name with its extension.
    QString fileName() const;

    bool operator==(const CaptureItem&) const = default;
};

template <>
struct json::EnumTable<CaptureItem::Kind> {
    static constexpr std::array<std::pair<CaptureItem::Kind, std::string_view>, 2> entries{
        {{CaptureItem::Kind::screenshot, "screenshot"}, {CaptureItem::Kind::recording, "recording"}}};
};

// "date", "id", "kind", "path" always; "duration" and "recognizedText" only when set (null reads
// as absent). Reading is strict about the four required keys.
Json toJson(const CaptureItem& item);
void fromJson(const Json& j, CaptureItem& item);

// What captures.json holds: the entries newest first, under "items".
struct CaptureSnapshot {
    std::vector<CaptureItem> items;
    bool operator==(const CaptureSnapshot&) const = default;
};

Json toJson(const CaptureSnapshot& snapshot);
void fromJson(const Json& j, CaptureSnapshot& snapshot);

}  // namespace velto
