#pragma once

// The one source of agenda data: the events of the desktop's calendars (CalendarStore) and the
// occurrences of the iCal feeds the user subscribed to, merged into one list ordered by start.
// It publishes the next fifteen days as `upcoming`, answers other windows through events(),
// keeps the feed subscriptions (calendar-subscriptions.json), downloads every feed again 600 s
// after each pass, and creates, changes and deletes single events of the desktop's calendars.
// Main thread; every field a view reads announces its change with a signal, only when the new
// value differs.
//
//   CalendarService calendar(store, CalendarService::Subscriptions(url, cipher), CalendarService::networkFetch(clock), clock);
//   connect(&calendar, &CalendarService::refreshed, &alerts, &EventAlerts::schedule);
//   if (calendar.isConnected()) calendar.start();
//   calendar.addSubscription("webcal://example.com/a.ics", "", [](CalendarService::AddResult r) { ... });
//   calendar.update(event.id, "Revisão", start, 3600, [](CalendarService::EditResult r) { ... });

#include "core/calendar/CalendarSubscription.h"
#include "core/calendar/ICSParser.h"
#include "core/permissions/PermissionStatus.h"
#include "core/persistence/JSONFileStore.h"
#include "core/support/Clock.h"
#include "platform/CalendarStore.h"
#include "system/calendar/CalendarEvent.h"

#include <QList>
#include <QNetworkReply>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <expected>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace velto {

struct FeedDownloadLimits {
    int idleTimeoutMs = 20000;     // no data for this long ends the download (Qt's time-out)
    qint64 maxBytes = 50'000'000;  // a larger body fails
    double totalSeconds = 300;     // a download still running then ends as timed out
};

class CalendarService : public QObject {
    Q_OBJECT
public:
    enum class SubscriptionError { invalidURL, notACalendar };
    enum class EditError { notFound, readOnly, noCalendar };

    struct DownloadError {
        QString description;  // the text the user sees
        QNetworkReply::NetworkError network = QNetworkReply::NoError;
        int httpStatus = 0;  // 0 when the server gave none
    };
    using DownloadResult = std::expected<QString, DownloadError>;
    using DownloadLimits = FeedDownloadLimits;

    // Downloads one feed; `done` runs once, later, on the main thread, unless `context` goes first.
    using Fetch = std::function<void(const QUrl& url, QObject* context, std::function<void(DownloadResult)> done)>;
    using Subscriptions = JSONFileStore<std::vector<CalendarSubscription>>;

    // A failed add: the text the user sees.
    using AddResult = std::expected<void, QString>;
    // A failed edit: one of ours (`error`), or the store's refusal in its own words.
    struct EditFailure {
        std::optional<EditError> error;
        QString message;
        QString description() const;
    };
    using EditResult = std::expected<void, EditFailure>;

    // The window of `upcoming`: fifteen days of 86,400 s from the start of today.
    static constexpr double upcomingSeconds = 1'296'000;
    // The wait between feed passes, counted from the end of a pass, suspended time included.
    static constexpr double feedPeriod = 600;
    // The occurrence cache is emptied whole when an insertion finds this many entries.
    static constexpr int occurrenceCacheLimit = 65;

    // Loads the saved subscriptions (an unusable file leaves the list empty, without a word) and
    // reads the store's access. Reads no event, starts no loop and registers for nothing.
    CalendarService(CalendarStore& store, std::optional<Subscriptions> subscriptionStore, Fetch fetch, Clock& clock,
                    QObject* parent = nullptr);
    ~CalendarService() override;

    // The real download of feeds.
    static Fetch networkFetch(Clock& clock);

    // One GET of a feed ("Accept: text/calendar", never from a cache, TLS verified against the
    // system's authorities, no redirect from https to http). A status outside 200-299 fails with
    // "O endereço respondeu com erro 404."; a transport failure reads as its NetworkFailure
    // sentence ("Servidor não encontrado."), Qt's words in the log. The body is read as
    // UTF-8, invalid bytes replaced. `done` runs once on the calling thread's event loop, unless
    // `context` (on this thread) is destroyed first, which cancels the download. Feed addresses
    // are secrets: nothing here logs them.
    static void download(const QUrl& url, QObject* context, std::function<void(DownloadResult)> done,
                         Clock& clock, const DownloadLimits& limits = {});

    // Observable state.
    const PermissionStatus& access() const { return m_access; }
    const QList<CalendarEvent>& upcoming() const { return m_upcoming; }
    // The last failure of an access request or of saving the subscriptions; never cleared.
    const std::optional<QString>& lastError() const { return m_lastError; }
    const std::vector<CalendarSubscription>& subscriptions() const { return m_subscriptions; }
    // The last download or format failure of each feed, by subscription id.
    const std::map<QUuid, QString>& subscriptionErrors() const { return m_subscriptionErrors; }
    // Why the last save of the subscriptions failed; none once a save succeeds. While set, the
    // list on screen is not the one the next start will read.
    const std::optional<QString>& subscriptionSaveError() const { return m_saveError; }

    // Reads the access, starts the feed loop (when there are feeds and none runs), follows the
    // store's changes from the first start with access granted, and refreshes. Safe to repeat.
    void start();
    // Recomputes `upcoming`; without access and feeds it empties it and calls no onChange.
    void refresh();
    // The merged entries of a window, ordered by start, a meeting present in a desktop calendar
    // and a feed (same title, start and end) once, as the desktop's.
    QList<CalendarEvent> events(const QDateTime& from, const QDateTime& to);
    // The first entry of `upcoming` that is not all-day and ends after `after`.
    std::optional<CalendarEvent> nextEvent(const QDateTime& after) const;
    bool isAuthorized() const { return m_access.isGranted(); }
    bool isConnected() const { return isAuthorized() || !m_subscriptions.empty(); }
    // Asks the store once more; a failure leaves "Agenda do sistema indisponível." in lastError.
    // Then reads the access and refreshes; `done` runs after that.
    void requestAccess(std::function<void()> done = {});
    // False where the desktop has no online accounts settings.
    bool openInternetAccounts();
    // The date is accepted and not passed on.
    void openCalendarApp(const std::optional<QDateTime>& at = std::nullopt);

    // Feeds.
    void addSubscription(const QString& urlText, const QString& name, std::function<void(AddResult)> done);
    void removeSubscription(const QUuid& id);
    // One pass: every feed of the list as it is now, one after another, then a refresh.
    void reloadSubscriptions(std::function<void()> done = {});
    bool isFeedLoopRunning() const { return m_feedLoop != 0; }
    // The text a feed has brought, in memory only.
    std::optional<QString> feedText(const QUuid& id) const;

    // Editing the desktop's calendars; `done` runs once, later.
    std::optional<QString> defaultCalendarName() const;
    void create(const QString& title, const QDateTime& start, double duration, std::function<void(EditResult)> done);
    void update(const QString& id, const QString& title, const QDateTime& start, double duration,
                std::function<void(EditResult)> done);
    void deleteEvent(const QString& id, std::function<void(EditResult)> done);

    // For tests: the occurrence cache's entries.
    int occurrenceCacheSize() const { return static_cast<int>(m_occurrenceCache.size()); }
    bool hasOccurrences(const QUuid& subscription, const QDateTime& from, const QDateTime& to) const;

    // The feed palette: the colour of the subscription at `position`.
    static CalendarEvent::Color feedColor(int position);
    // The calendar test of a downloaded text.
    static bool looksLikeCalendar(const QString& text);
    // The name of a new feed: the typed one trimmed of spaces and tabs, else the feed's own, else
    // "Google Agenda" on a google host, else the host, else "Agenda".
    static QString subscriptionName(const QString& typed, const QString& feedText, const QUrl& url);

Q_SIGNALS:
    void accessChanged();
    void upcomingChanged();
    void lastErrorChanged();
    void subscriptionsChanged();
    void subscriptionErrorsChanged();
    void subscriptionSaveErrorChanged();
    // After every refresh that computed a window: views listing their own windows look again, and
    // the alerts are planned again.
    void refreshed();

private:
    struct Feed {
        QString text;
        std::shared_ptr<const ICSParser::Feed> parsed;
    };

    void readAccess();
    void setUpcoming(QList<CalendarEvent> list);
    void setLastError(const QString& text);
    void setSubscriptionErrors(std::map<QUuid, QString> errors);
    void keepFeed(const QUuid& id, const QString& text);
    void saveSubscriptions();
    // A write's answer: the store's refusal as an edit failure, or a refresh, then `done`.
    CalendarStore::Done written(std::function<void(EditResult)> done);
    void startFeeds();
    void feedPass(quint64 loop);
    void reloadNext(std::shared_ptr<std::vector<CalendarSubscription>> list, size_t index, std::function<void()> done);

    CalendarStore& m_store;
    std::optional<Subscriptions> m_subscriptionStore;
    Fetch m_fetch;
    Clock& m_clock;

    PermissionStatus m_access = PermissionStatus::notDetermined();
    QList<CalendarEvent> m_upcoming;
    std::optional<QString> m_lastError;
    std::vector<CalendarSubscription> m_subscriptions;
    std::map<QUuid, QString> m_subscriptionErrors;
    std::optional<QString> m_saveError;
    bool m_observing = false;
    std::map<QUuid, Feed> m_feeds;
    std::map<QString, QList<ICSOccurrence>> m_occurrenceCache;
    quint64 m_feedLoop = 0;       // the running loop's number; 0 when none runs
    quint64 m_loopsStarted = 0;
    // Each feed download's number as it starts, and per feed the newest one whose answer was taken:
    // an older download that answers later never undoes a newer answer.
    quint64 m_downloadsStarted = 0;
    std::map<QUuid, quint64> m_downloadTaken;
    Clock::TimerId m_feedTimer = 0;
};

QString description(CalendarService::SubscriptionError error);
QString description(CalendarService::EditError error);

}  // namespace velto
