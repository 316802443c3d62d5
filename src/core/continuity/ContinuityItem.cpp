#include "core/continuity/ContinuityItem.h"

#include <algorithm>

namespace velto {

ContinuityItem::ContinuityItem(QUuid id, Kind kind, QString origin, QDateTime created,
                               std::optional<QDateTime> modified, bool isPinned, bool isDeleted)
    : id(id), kind(std::move(kind)), origin(std::move(origin)), created(created),
      modified(modified ? *modified : created), isPinned(isPinned), isDeleted(isDeleted) {}

std::int64_t ContinuityItem::byteCount() const {
    if (const auto* link = std::get_if<Link>(&kind)) return link->url.toString(QUrl::FullyEncoded).toUtf8().size();
    if (const auto* text = std::get_if<Text>(&kind)) return text->text.toUtf8().size();
    return std::max<std::int64_t>(std::get<File>(kind).byteCount, 0);
}

namespace {

Json encodeKind(const ContinuityItem::Kind& kind) {
    Json payload = Json::object();
    if (const auto* link = std::get_if<ContinuityItem::Link>(&kind)) {
        payload["_0"] = link->url.toString(QUrl::FullyEncoded).toStdString();
        return json::oneKey("link", std::move(payload));
    }
    if (const auto* text = std::get_if<ContinuityItem::Text>(&kind)) {
        payload["_0"] = json::encode(text->text);
        return json::oneKey("text", std::move(payload));
    }
    const auto& file = std::get<ContinuityItem::File>(kind);
    payload["byteCount"] = file.byteCount;
    payload["name"] = json::encode(file.name);
    payload["uti"] = json::encode(file.uti);
    return json::oneKey("file", std::move(payload));
}

ContinuityItem::Kind decodeKind(const Json& j) {
    const auto [name, value] = json::singleCase(j, {"link", "text", "file"});
    if (name == "link") {
        const QString text = json::field<QString>(*value, "_0");
        QUrl url(text, QUrl::StrictMode);
        if (text.isEmpty() || !url.isValid()) throw json::CodingError("Invalid URL string. (key \"_0\")");
        return ContinuityItem::Link{std::move(url)};
    }
    if (name == "text") return ContinuityItem::Text{json::field<QString>(*value, "_0")};
    return ContinuityItem::File{json::field<QString>(*value, "name"), json::field<std::int64_t>(*value, "byteCount"),
                                json::field<QString>(*value, "uti")};
}

}  // namespace

Json toJson(const ContinuityItem& item) {
    Json j = Json::object();
    j["created"] = json::encode(item.created);
    j["id"] = json::encode(item.id);
    j["isDeleted"] = item.isDeleted;
    j["isPinned"] = item.isPinned;
    j["kind"] = encodeKind(item.kind);
    j["modified"] = json::encode(item.modified);
    j["origin"] = json::encode(item.origin);
    return j;
}

void fromJson(const Json& j, ContinuityItem& item) {
    item.created = json::field<QDateTime>(j, "created");
    item.id = json::field<QUuid>(j, "id");
    item.isDeleted = json::field<bool>(j, "isDeleted");
    item.isPinned = json::field<bool>(j, "isPinned");
    if (!j.is_object() || !j.contains("kind")) throw json::CodingError("No value associated with key \"kind\".");
    try {
        item.kind = decodeKind(j.at("kind"));
    } catch (const json::CodingError& e) {
        throw json::CodingError(std::string(e.what()) + " (key \"kind\")");
    }
    item.modified = json::field<QDateTime>(j, "modified");
    item.origin = json::field<QString>(j, "origin");
}

}  // namespace velto
