#pragma once

#include "core/activity/FeedbackStyle.h"
#include "core/persistence/JsonCoding.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <optional>

namespace velto {

class Clock;

// One reported result: what the toast shows and the history keeps.
struct ActivityEvent {
    QUuid id;
    QDateTime date;
    QString symbol;
    QString title;
    std::optional<QString> detail;
    FeedbackStyle style = FeedbackStyle::info;
    QString source;
    std::optional<QList<QUrl>> fileURLs;

    ActivityEvent() = default;
    // An empty list of files is kept as none, so a made event never carries an empty list.
    ActivityEvent(QUuid id, QDateTime date, QString symbol, QString title, std::optional<QString> detail,
                  FeedbackStyle style, QString source, std::optional<QList<QUrl>> fileURLs = std::nullopt);

    // A fresh event: random id, stamped with the clock's current time.
    static ActivityEvent make(const Clock& clock, QString symbol, QString title, FeedbackStyle style, QString source,
                              std::optional<QString> detail = std::nullopt, QList<QUrl> fileURLs = {});

    bool hasFiles() const { return fileURLs && !fileURLs->isEmpty(); }

    bool operator==(const ActivityEvent&) const = default;
};

// Keys "id", "date", "symbol", "title", "style", "source" are required; "detail" and "fileURLs" are
// written only when present. Files are stored as absolute URL text.
Json toJson(const ActivityEvent& event);
void fromJson(const Json& j, ActivityEvent& event);

}  // namespace velto
