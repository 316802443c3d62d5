#include "system/calendar/CalendarService.h"

#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QPointer>

namespace velto {

namespace {

const char* kTooLarge = "O endereço devolveu mais de 50 MB.";

// One running download; deletes itself when it ends, or with its context.
class FeedDownload : public QObject {
public:
    FeedDownload(const QUrl& url, QObject* context, std::function<void(CalendarService::DownloadResult)> done,
                 Clock& clock, const CalendarService::DownloadLimits& limits)
        : QObject(context), m_done(std::move(done)), m_clock(clock), m_limits(limits) {
        auto* manager = new QNetworkAccessManager(this);
        QNetworkRequest request(url);
        request.setRawHeader("Accept", "text/calendar");
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
        request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
        request.setTransferTimeout(m_limits.idleTimeoutMs);
        m_reply = manager->get(request);
        connect(m_reply, &QNetworkReply::metaDataChanged, this, [this] {
            const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
            const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            if (status >= 200 && status <= 299 && length.isValid() && length.toLongLong() > m_limits.maxBytes)
                tooLarge();
        });
        connect(m_reply, &QNetworkReply::readyRead, this, [this] {
            m_body += m_reply->readAll();
            if (m_body.size() > m_limits.maxBytes) tooLarge();
        });
        connect(m_reply, &QNetworkReply::finished, this, &FeedDownload::finished);
        // Qt's time-out watches idle time only; a server that trickles bytes meets this one.
        m_deadline = m_clock.schedule(m_limits.totalSeconds, [this] {
            m_deadline = 0;
            m_reply->abort();
        });
    }

    ~FeedDownload() override {
        if (m_deadline) m_clock.cancel(m_deadline);
    }

private:
    void tooLarge() {
        if (m_tooLarge) return;
        m_tooLarge = true;
        m_body.clear();
        m_reply->abort();
    }

    void finished() {
        const QNetworkReply::NetworkError error = m_reply->error();
        const QVariant statusAttribute = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        const int status = statusAttribute.isValid() ? statusAttribute.toInt() : 0;
        CalendarService::DownloadResult result;
        if (m_tooLarge) {
            result = std::unexpected(CalendarService::DownloadError{QString::fromUtf8(kTooLarge), error, status});
        } else if (error == QNetworkReply::InsecureRedirectError || error == QNetworkReply::TooManyRedirectsError ||
                   (error != QNetworkReply::NoError && status == 0)) {
            result = std::unexpected(CalendarService::DownloadError{m_reply->errorString(), error, status});
        } else if (status != 0 && (status < 200 || status > 299)) {
            result = std::unexpected(CalendarService::DownloadError{
                QStringLiteral("O endereço respondeu com erro %1.").arg(status), error, status});
        } else if (error != QNetworkReply::NoError) {
            result = std::unexpected(CalendarService::DownloadError{m_reply->errorString(), error, status});
        } else {
            m_body += m_reply->readAll();
            result = QString::fromUtf8(m_body);
        }
        m_body.clear();
        auto done = std::move(m_done);
        deleteLater();
        if (done) done(std::move(result));
    }

    std::function<void(CalendarService::DownloadResult)> m_done;
    Clock& m_clock;
    CalendarService::DownloadLimits m_limits;
    QNetworkReply* m_reply = nullptr;
    QByteArray m_body;
    bool m_tooLarge = false;
    Clock::TimerId m_deadline = 0;
};

}  // namespace

void CalendarService::download(const QUrl& url, QObject* context, std::function<void(DownloadResult)> done,
                               Clock& clock, const DownloadLimits& limits) {
    new FeedDownload(url, context, std::move(done), clock, limits);
}

QString description(CalendarService::SubscriptionError error) {
    switch (error) {
    case CalendarService::SubscriptionError::invalidURL:
        return QStringLiteral("Cole o endereço completo, começando com https:// (ou webcal://).");
    case CalendarService::SubscriptionError::notACalendar:
        return QStringLiteral(
            "Esse endereço não devolveu uma agenda iCal. No Google Agenda, use o “Endereço secreto no formato iCal”.");
    }
    return {};
}

}  // namespace velto
