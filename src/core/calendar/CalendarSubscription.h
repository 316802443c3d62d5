#pragma once

#include "core/persistence/JsonCoding.h"

#include <QString>
#include <QUrl>
#include <QUuid>

#include <optional>

namespace velto {

// One subscribed iCal feed. Stored in "calendar-subscriptions.json" as {"id", "name", "url"}.
struct CalendarSubscription {
    QUuid id;
    QString name;
    QUrl url;  // http or https when it came through normalizedURL

    CalendarSubscription() = default;
    CalendarSubscription(QUuid id, QString name, QUrl url) : id(id), name(std::move(name)), url(std::move(url)) {}

    bool operator==(const CalendarSubscription&) const = default;

    // The feed address a user typed: trimmed, "webcal://" read as "https://", and only http or
    // https with a host; nothing otherwise (an address without a scheme is not completed).
    static std::optional<QUrl> normalizedURL(const QString& text);
};

Json toJson(const CalendarSubscription& subscription);
void fromJson(const Json& j, CalendarSubscription& subscription);

}  // namespace velto
