#include "core/files/CaptureItem.h"

#include <QFileInfo>

namespace velto {

CaptureItem::CaptureItem(Kind kind, QString path, QDateTime date, std::optional<double> duration)
    : id(QUuid::createUuid()), kind(kind), path(std::move(path)), date(std::move(date)), duration(duration) {}

QString CaptureItem::fileName() const { return QFileInfo(path).fileName(); }

Json toJson(const CaptureItem& item) {
    Json j = Json::object();
    j["date"] = json::encode(item.date);
    json::setOptional(j, "duration", item.duration);
    j["id"] = json::encode(item.id);
    j["kind"] = json::encode(item.kind);
    j["path"] = json::encode(item.path);
    json::setOptional(j, "recognizedText", item.recognizedText);
    return j;
}

void fromJson(const Json& j, CaptureItem& item) {
    item.date = json::field<QDateTime>(j, "date");
    item.duration = json::optionalField<double>(j, "duration");
    item.id = json::field<QUuid>(j, "id");
    item.kind = json::field<CaptureItem::Kind>(j, "kind");
    item.path = json::field<QString>(j, "path");
    item.recognizedText = json::optionalField<QString>(j, "recognizedText");
}

Json toJson(const CaptureSnapshot& snapshot) {
    Json j = Json::object();
    j["items"] = json::encode(snapshot.items);
    return j;
}

void fromJson(const Json& j, CaptureSnapshot& snapshot) {
    snapshot.items = json::field<std::vector<CaptureItem>>(j, "items");
}

}  // namespace velto
