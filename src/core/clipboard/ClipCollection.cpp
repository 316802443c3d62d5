#include "core/clipboard/ClipCollection.h"

namespace velto {

ClipCollection ClipCollection::make(QString name, QDateTime created) {
    return ClipCollection{QUuid::createUuid(), std::move(name), std::move(created)};
}

Json toJson(const ClipCollection& collection) {
    Json j = Json::object();
    j["created"] = json::encode(collection.created);
    j["id"] = json::encode(collection.id);
    j["name"] = json::encode(collection.name);
    return j;
}

void fromJson(const Json& j, ClipCollection& collection) {
    collection.created = json::field<QDateTime>(j, "created");
    collection.id = json::field<QUuid>(j, "id");
    collection.name = json::field<QString>(j, "name");
}

}  // namespace velto
