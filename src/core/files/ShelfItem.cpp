#include "core/files/ShelfItem.h"

#include <algorithm>

namespace velto {

ShelfItem::ShelfItem(Content content, QString name, std::optional<QString> group, QDateTime date)
    : id(QUuid::createUuid()), content(std::move(content)), name(std::move(name)), group(std::move(group)),
      added(std::move(date)) {}

std::optional<ShelfItem::Storage> ShelfItem::storage() const {
    if (const File* f = file()) return f->storage;
    return std::nullopt;
}

namespace {

Json payload(const ShelfItem::Content& content) {
    if (const auto* f = std::get_if<ShelfItem::File>(&content)) {
        Json file = Json::object();
        file["path"] = json::encode(f->path);
        if (f->bookmark) file["bookmark"] = f->bookmark->toBase64().toStdString();
        file["storage"] = json::encode(f->storage);
        return json::oneKey("file", std::move(file));
    }
    if (const auto* l = std::get_if<ShelfItem::Link>(&content)) {
        Json link = Json::object();
        link["_0"] = l->url.toString(QUrl::FullyEncoded).toStdString();
        return json::oneKey("link", std::move(link));
    }
    Json text = Json::object();
    text["_0"] = json::encode(std::get<ShelfItem::Text>(content).text);
    return json::oneKey("text", std::move(text));
}

QByteArray base64(const QString& text) {
    const bool ascii = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
    auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!ascii || !decoded) throw json::CodingError("Invalid Base64 data. (key \"bookmark\")");
    return std::move(*decoded);
}

ShelfItem::Content decodeContent(const Json& j) {
    const auto [name, value] = json::singleCase(j, {"file", "link", "text"});
    if (name == "file") {
        ShelfItem::File file;
        file.path = json::field<QString>(*value, "path");
        if (auto bookmark = json::optionalField<QString>(*value, "bookmark")) file.bookmark = base64(*bookmark);
        file.storage = json::field<ShelfItem::Storage>(*value, "storage");
        return file;
    }
    if (name == "link") {
        const QString text = json::field<QString>(*value, "_0");
        QUrl url(text, QUrl::StrictMode);
        if (text.isEmpty() || !url.isValid()) throw json::CodingError("Invalid URL string. (key \"_0\")");
        return ShelfItem::Link{std::move(url)};
    }
    return ShelfItem::Text{json::field<QString>(*value, "_0")};
}

}  // namespace

Json toJson(const ShelfItem& item) {
    Json j = Json::object();
    j["added"] = json::encode(item.added);
    j["content"] = payload(item.content);
    json::setOptional(j, "group", item.group);
    j["id"] = json::encode(item.id);
    j["isPinned"] = item.isPinned;
    j["name"] = json::encode(item.name);
    json::setOptional(j, "originalFolder", item.originalFolder);
    return j;
}

void fromJson(const Json& j, ShelfItem& item) {
    item.added = json::field<QDateTime>(j, "added");
    if (!j.contains("content")) throw json::CodingError("No value associated with key \"content\".");
    try {
        item.content = decodeContent(j.at("content"));
    } catch (const json::CodingError& e) {
        throw json::CodingError(std::string(e.what()) + " (key \"content\")");
    }
    item.group = json::optionalField<QString>(j, "group");
    item.id = json::field<QUuid>(j, "id");
    item.isPinned = json::field<bool>(j, "isPinned");
    item.name = json::field<QString>(j, "name");
    item.originalFolder = json::optionalField<QString>(j, "originalFolder");
}

Json toJson(const ShelfSnapshot& snapshot) {
    Json j = Json::object();
    j["items"] = json::encode(snapshot.items);
    return j;
}

void fromJson(const Json& j, ShelfSnapshot& snapshot) {
    snapshot.items = json::field<std::vector<ShelfItem>>(j, "items");
}

}  // namespace velto
