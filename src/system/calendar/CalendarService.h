#pragma once

#include "core/support/Clock.h"

#include <QNetworkReply>
#include <QString>
#include <QUrl>

#include <expected>
#include <functional>

class QObject;

namespace velto {

struct FeedDownloadLimits {
    int idleTimeoutMs = 20000;     // no data for this long ends the download (Qt's time-out)
    qint64 maxBytes = 50'000'000;  // a larger body fails
    double totalSeconds = 300;     // a download still running then ends with Qt's time-out text
};

// The calendar service. So far: the download of iCal feeds and the texts of subscription errors.
class CalendarService {
public:
    enum class SubscriptionError { invalidURL, notACalendar };

    struct DownloadError {
        QString description;  // the text the user sees
        QNetworkReply::NetworkError network = QNetworkReply::NoError;
        int httpStatus = 0;  // 0 when the server gave none
    };
    using DownloadResult = std::expected<QString, DownloadError>;

    using DownloadLimits = FeedDownloadLimits;

    // One GET of a feed ("Accept: text/calendar", never from a cache, TLS verified against the
    // system's authorities, no redirect from https to http). A status outside 200-299 fails with
    // "O endereço respondeu com erro 404."; transport failures keep Qt's text. The body is read as
    // UTF-8, invalid bytes replaced. `done` runs once on the calling thread's event loop, unless
    // `context` (on this thread) is destroyed first, which cancels the download. Feed addresses
    // are secrets: nothing here logs them.
    static void download(const QUrl& url, QObject* context, std::function<void(DownloadResult)> done,
                         Clock& clock = Clock::system(), const DownloadLimits& limits = {});
};

QString description(CalendarService::SubscriptionError error);

}  // namespace velto
