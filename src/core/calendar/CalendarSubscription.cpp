#include "core/calendar/CalendarSubscription.h"

namespace velto {

std::optional<QUrl> CalendarSubscription::normalizedURL(const QString& text) {
    QString address = text.trimmed();
    if (address.startsWith(QLatin1String("webcal://"), Qt::CaseInsensitive))
        address.replace(0, 9, QStringLiteral("https://"));
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid()) return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if ((scheme != QLatin1String("https") && scheme != QLatin1String("http")) || url.host().isEmpty())
        return std::nullopt;
    return url;
}

Json toJson(const CalendarSubscription& subscription) {
    Json j = Json::object();
    j["id"] = json::encode(subscription.id);
    j["name"] = json::encode(subscription.name);
    j["url"] = subscription.url.toString(QUrl::FullyEncoded).toStdString();
    return j;
}

void fromJson(const Json& j, CalendarSubscription& subscription) {
    subscription.id = json::field<QUuid>(j, "id");
    subscription.name = json::field<QString>(j, "name");
    const QString url = json::field<QString>(j, "url");
    subscription.url = QUrl(url, QUrl::StrictMode);
    if (url.isEmpty() || !subscription.url.isValid()) throw json::CodingError("Invalid URL string. (key \"url\")");
}

}  // namespace velto
