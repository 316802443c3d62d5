#pragma once

#include "core/persistence/JsonCoding.h"

#include <QDateTime>
#include <QString>
#include <QUuid>

namespace velto {

// A named group of clipboard entries. Membership is kept by the entries (ClipItem::collectionIDs).
struct ClipCollection {
    QUuid id;
    QString name;
    QDateTime created;

    // A fresh id; the name as given (the store trims it).
    static ClipCollection make(QString name, QDateTime created);
    bool operator==(const ClipCollection&) const = default;
};

// "created", "id", "name", all required.
Json toJson(const ClipCollection& collection);
void fromJson(const Json& j, ClipCollection& collection);

}  // namespace velto
