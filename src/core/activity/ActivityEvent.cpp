#include "core/activity/ActivityEvent.h"

#include "core/support/Clock.h"

namespace velto {

ActivityEvent::ActivityEvent(QUuid id, QDateTime date, QString symbol, QString title, std::optional<QString> detail,
                             FeedbackStyle style, QString source, std::optional<QList<QUrl>> fileURLs)
    : id(id),
      date(std::move(date)),
      symbol(std::move(symbol)),
      title(std::move(title)),
      detail(std::move(detail)),
      style(style),
      source(std::move(source)) {
    if (fileURLs && !fileURLs->isEmpty()) this->fileURLs = std::move(fileURLs);
}

ActivityEvent ActivityEvent::make(const Clock& clock, QString symbol, QString title, FeedbackStyle style,
                                  QString source, std::optional<QString> detail, QList<QUrl> fileURLs) {
    return ActivityEvent(QUuid::createUuid(), clock.now(), std::move(symbol), std::move(title), std::move(detail),
                         style, std::move(source), std::move(fileURLs));
}

Json toJson(const ActivityEvent& event) {
    Json j = Json::object();
    j["id"] = json::encode(event.id);
    j["date"] = json::encode(event.date);
    j["symbol"] = json::encode(event.symbol);
    j["title"] = json::encode(event.title);
    json::setOptional(j, "detail", event.detail);
    j["style"] = json::encode(event.style);
    j["source"] = json::encode(event.source);
    if (event.fileURLs) {
        Json files = Json::array();
        for (const QUrl& url : *event.fileURLs) files.push_back(url.toString(QUrl::FullyEncoded).toStdString());
        j["fileURLs"] = std::move(files);
    }
    return j;
}

void fromJson(const Json& j, ActivityEvent& event) {
    event.id = json::field<QUuid>(j, "id");
    event.date = json::field<QDateTime>(j, "date");
    event.symbol = json::field<QString>(j, "symbol");
    event.title = json::field<QString>(j, "title");
    event.detail = json::optionalField<QString>(j, "detail");
    event.style = json::field<FeedbackStyle>(j, "style");
    event.source = json::field<QString>(j, "source");
    // A stored empty list stays an empty list: the folding of the constructor is for made events.
    event.fileURLs.reset();
    if (auto texts = json::optionalField<std::vector<QString>>(j, "fileURLs")) {
        QList<QUrl> urls;
        urls.reserve(static_cast<qsizetype>(texts->size()));
        for (const QString& text : *texts) {
            QUrl url(text, QUrl::StrictMode);
            if (!url.isValid() || text.isEmpty())
                throw json::CodingError("Invalid URL string. (key \"fileURLs\")");
            urls.push_back(std::move(url));
        }
        event.fileURLs = std::move(urls);
    }
}

}  // namespace velto
