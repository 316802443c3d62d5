#include "system/calendar/CalendarService.h"

#include "core/support/Trimming.h"
#include "platform/CalendarStore.h"
#include "system/network/NetworkReplyFailure.h"

#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <set>

namespace velto {

namespace {

const char* kTooLarge = "O endereço devolveu mais de 50 MB.";

// One running download; deletes itself when it ends, or with its context.
class FeedDownload : public QObject {
public:
    FeedDownload(const QUrl& url, QObject* context, std::function<void(CalendarService::DownloadResult)> done,
                 Clock& clock, const CalendarService::DownloadLimits& limits)
        : QObject(context), m_done(std::move(done)), m_clock(clock), m_limits(limits), m_url(url) {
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
        connect(m_reply, &QNetworkReply::sslErrors, this,
                [this](const QList<QSslError>& errors) { m_sslErrors = errors; });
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

    // A transport failure in Portuguese; Qt's words go to the log.
    CalendarService::DownloadError transportError(QNetworkReply::NetworkError error, int status) const {
        logNetworkFailure(*m_reply, m_url, QStringLiteral("Download de agenda"));
        return {sentence(networkFailure(error, m_sslErrors)), error, status};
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
            result = std::unexpected(transportError(error, status));
        } else if (status != 0 && (status < 200 || status > 299)) {
            result = std::unexpected(CalendarService::DownloadError{
                QStringLiteral("O endereço respondeu com erro %1.").arg(status), error, status});
        } else if (error != QNetworkReply::NoError) {
            result = std::unexpected(transportError(error, status));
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
    QUrl m_url;
    QNetworkReply* m_reply = nullptr;
    QList<QSslError> m_sslErrors;
    QByteArray m_body;
    bool m_tooLarge = false;
    Clock::TimerId m_deadline = 0;
};

}  // namespace

void CalendarService::download(const QUrl& url, QObject* context, std::function<void(DownloadResult)> done,
                               Clock& clock, const DownloadLimits& limits) {
    new FeedDownload(url, context, std::move(done), clock, limits);
}

namespace {

// A decimal text that is equal exactly when the instants are.
QString instantKey(const QDateTime& t) { return QString::number(t.toMSecsSinceEpoch()); }

QString uuidText(const QUuid& id) { return id.toString(QUuid::WithoutBraces).toUpper(); }

QString occurrenceKey(const QString& subscription, const QDateTime& from, const QDateTime& to) {
    return subscription + QLatin1Char('|') + instantKey(from) + QLatin1Char('|') + instantKey(to);
}

CalendarService::EditFailure failureOf(const CalendarStore::WriteFailure& failure) {
    switch (failure.error) {
    case CalendarStore::WriteError::notFound: return {CalendarService::EditError::notFound, {}};
    case CalendarStore::WriteError::readOnly: return {CalendarService::EditError::readOnly, {}};
    case CalendarStore::WriteError::noCalendar: return {CalendarService::EditError::noCalendar, {}};
    case CalendarStore::WriteError::failed: break;
    }
    return {std::nullopt, failure.message};
}

CalendarEvent convert(const CalendarStore::Event& event, const std::map<QString, CalendarStore::Calendar>& calendars) {
    CalendarEvent out;
    out.id = event.id;
    out.title = event.title && !event.title->isEmpty() ? *event.title : QStringLiteral("Sem título");
    out.start = event.start;
    out.end = event.end;
    out.isAllDay = event.isAllDay;
    const auto calendar = calendars.find(event.calendarID);
    if (calendar != calendars.end()) {
        out.calendarTitle = calendar->second.title;
        if (const auto& c = calendar->second.color) out.color = {(*c)[0], (*c)[1], (*c)[2]};
        out.canEdit = calendar->second.allowsModifications;
    }
    out.location = event.location;
    out.meeting = MeetingLinks::first({event.url, event.location, event.notes});
    return out;
}

}  // namespace

QString CalendarService::EditFailure::description() const {
    return error ? velto::description(*error) : message;
}

CalendarService::CalendarService(CalendarStore& store, std::optional<Subscriptions> subscriptionStore, Fetch fetch,
                                 Clock& clock, QObject* parent)
    : QObject(parent),
      m_store(store),
      m_subscriptionStore(std::move(subscriptionStore)),
      m_fetch(std::move(fetch)),
      m_clock(clock) {
    // A list that cannot be read starts empty; the store has set the file aside or left a sealed
    // one alone.
    if (m_subscriptionStore) {
        auto loaded = m_subscriptionStore->load();
        if (loaded.kind == Subscriptions::LoadResult::Kind::loaded && loaded.value) m_subscriptions = *loaded.value;
    }
    readAccess();
    // The desktop's store answers some time after start-up (it is started on demand).
    connect(&m_store, &CalendarStore::accessChanged, this, &CalendarService::readAccess);
}

CalendarService::~CalendarService() {
    if (m_feedTimer) m_clock.cancel(m_feedTimer);
}

CalendarService::Fetch CalendarService::networkFetch(Clock& clock) {
    return [&clock](const QUrl& url, QObject* context, std::function<void(DownloadResult)> done) {
        download(url, context, std::move(done), clock);
    };
}

void CalendarService::readAccess() {
    const PermissionStatus now = m_store.access();
    if (now == m_access) return;
    m_access = now;
    Q_EMIT accessChanged();
}

void CalendarService::setUpcoming(QList<CalendarEvent> list) {
    const bool same = list == m_upcoming;
    m_upcoming = std::move(list);
    if (!same) Q_EMIT upcomingChanged();
}

void CalendarService::setLastError(const QString& text) {
    if (m_lastError == text) return;
    m_lastError = text;
    Q_EMIT lastErrorChanged();
}

void CalendarService::setSubscriptionErrors(std::map<QUuid, QString> errors) {
    if (errors == m_subscriptionErrors) return;
    m_subscriptionErrors = std::move(errors);
    Q_EMIT subscriptionErrorsChanged();
}

void CalendarService::start() {
    readAccess();
    startFeeds();
    if (!m_observing && isAuthorized()) {
        m_observing = true;
        connect(&m_store, &CalendarStore::changed, this, &CalendarService::refresh);
    }
    refresh();
}

void CalendarService::refresh() {
    if (!isAuthorized() && m_subscriptions.empty()) {
        setUpcoming({});
        return;
    }
    const QDateTime start = m_clock.now().toLocalTime().date().startOfDay();
    const QDateTime end = start.addMSecs(static_cast<qint64>(upcomingSeconds * 1000));
    setUpcoming(events(start, end));
    Q_EMIT refreshed();
}

QList<CalendarEvent> CalendarService::events(const QDateTime& from, const QDateTime& to) {
    QList<CalendarEvent> list;
    if (isAuthorized()) {
        if (const auto found = m_store.events(from, to)) {
            std::map<QString, CalendarStore::Calendar> calendars;
            for (CalendarStore::Calendar& c : m_store.calendars()) calendars.emplace(c.id, std::move(c));
            for (const CalendarStore::Event& e : *found) list.append(convert(e, calendars));
        }
    }
    for (size_t position = 0; position < m_subscriptions.size(); ++position) {
        const CalendarSubscription& subscription = m_subscriptions[position];
        const auto feed = m_feeds.find(subscription.id);
        if (feed == m_feeds.end()) continue;
        const CalendarEvent::Color color = feedColor(static_cast<int>(position));
        const QString id = uuidText(subscription.id);
        const QString key = occurrenceKey(id, from, to);
        const auto cached = m_occurrenceCache.find(key);
        QList<ICSOccurrence> occurrences = cached != m_occurrenceCache.end()
                                               ? cached->second
                                               : ICSParser::occurrences(*feed->second.parsed, from, to);
        if (static_cast<int>(m_occurrenceCache.size()) >= occurrenceCacheLimit) m_occurrenceCache.clear();
        m_occurrenceCache.insert_or_assign(key, occurrences);
        for (const ICSOccurrence& o : occurrences) {
            CalendarEvent e;
            e.id = CalendarEvent::feedID(id, o.uid, o.start);
            e.title = o.title;
            e.start = o.start;
            e.end = o.end;
            e.isAllDay = o.isAllDay;
            e.calendarTitle = subscription.name;
            e.color = color;
            e.location = o.location;
            e.meeting = MeetingLinks::first({o.url, o.location, o.notes});
            e.canEdit = false;
            list.append(std::move(e));
        }
    }
    std::stable_sort(list.begin(), list.end(),
                     [](const CalendarEvent& a, const CalendarEvent& b) { return a.start < b.start; });
    // The first of the same title and times wins: the desktop's event over a feed's, the
    // earlier subscription over a later one.
    std::set<QString> seen;
    QList<CalendarEvent> kept;
    kept.reserve(list.size());
    for (CalendarEvent& e : list) {
        QString key = e.title + QLatin1Char('|') + instantKey(e.start) + QLatin1Char('|') + instantKey(e.end);
        if (seen.insert(std::move(key)).second) kept.append(std::move(e));
    }
    return kept;
}

std::optional<CalendarEvent> CalendarService::nextEvent(const QDateTime& after) const {
    for (const CalendarEvent& e : m_upcoming)
        if (!e.isAllDay && e.end > after) return e;
    return std::nullopt;
}

void CalendarService::requestAccess(std::function<void()> done) {
    QPointer<CalendarService> self(this);
    m_store.requestAccess([self, done = std::move(done)](std::optional<QString> failure) {
        if (!self) return;
        if (failure) self->setLastError(*failure);
        self->readAccess();
        self->refresh();
        if (done) done();
    });
}

bool CalendarService::openInternetAccounts() { return m_store.openInternetAccounts(); }

void CalendarService::openCalendarApp(const std::optional<QDateTime>&) { m_store.openCalendarApp(); }

// Feeds ---------------------------------------------------------------------------------------

CalendarEvent::Color CalendarService::feedColor(int position) {
    static const CalendarEvent::Color palette[4] = {
        {0.26, 0.52, 0.96}, {0.2, 0.66, 0.33}, {0.98, 0.74, 0.02}, {0.92, 0.26, 0.21}};
    return palette[((position % 4) + 4) % 4];
}

bool CalendarService::looksLikeCalendar(const QString& text) {
    return text.contains(QLatin1String("BEGIN:VCALENDAR"), Qt::CaseSensitive);
}

QString CalendarService::subscriptionName(const QString& typed, const QString& feedText, const QUrl& url) {
    const QString trimmed = trimmedSpaces(typed);
    if (!trimmed.isEmpty()) return trimmed;
    if (const auto own = ICSParser::calendarName(feedText); own && !own->isEmpty()) return *own;
    const QString host = url.host();
    if (host.contains(QLatin1String("google"), Qt::CaseSensitive)) return QStringLiteral("Google Agenda");
    if (!host.isEmpty()) return host;
    return QStringLiteral("Agenda");
}

std::optional<QString> CalendarService::feedText(const QUuid& id) const {
    const auto it = m_feeds.find(id);
    if (it == m_feeds.end()) return std::nullopt;
    return it->second.text;
}

bool CalendarService::hasOccurrences(const QUuid& subscription, const QDateTime& from, const QDateTime& to) const {
    return m_occurrenceCache.contains(occurrenceKey(uuidText(subscription), from, to));
}

void CalendarService::keepFeed(const QUuid& id, const QString& text) {
    auto it = m_feeds.find(id);
    // An unchanged feed keeps its parse and the windows already listed from it.
    if (it != m_feeds.end() && it->second.text == text) return;
    m_feeds.insert_or_assign(id, Feed{text, std::make_shared<const ICSParser::Feed>(ICSParser::parse(text))});
    m_occurrenceCache.clear();
}

void CalendarService::addSubscription(const QString& urlText, const QString& name, std::function<void(AddResult)> done) {
    const auto url = CalendarSubscription::normalizedURL(urlText);
    if (!url) {
        if (done) done(std::unexpected(description(SubscriptionError::invalidURL)));
        return;
    }
    m_fetch(*url, this, [this, url = *url, name, done = std::move(done)](DownloadResult downloaded) {
        if (!downloaded) {
            if (done) done(std::unexpected(downloaded.error().description));
            return;
        }
        if (!looksLikeCalendar(*downloaded)) {
            if (done) done(std::unexpected(description(SubscriptionError::notACalendar)));
            return;
        }
        // The list as it is now: it may have changed while the feed came.
        const QString chosen = subscriptionName(name, *downloaded, url);
        auto same = std::find_if(m_subscriptions.begin(), m_subscriptions.end(),
                                 [&](const CalendarSubscription& s) { return s.url == url; });
        QUuid id;
        if (same != m_subscriptions.end()) {
            same->name = chosen;
            id = same->id;
        } else {
            id = QUuid::createUuid();
            m_subscriptions.emplace_back(id, chosen, url);
        }
        keepFeed(id, *downloaded);
        Q_EMIT subscriptionsChanged();
        saveSubscriptions();
        startFeeds();
        refresh();
        if (done) done({});
    });
}

void CalendarService::removeSubscription(const QUuid& which) {
    // A copy: the caller's id may live in the list this erases from.
    const QUuid id = which;
    const auto removed = std::erase_if(m_subscriptions, [&](const CalendarSubscription& s) { return s.id == id; });
    m_feeds.erase(id);
    m_downloadTaken.erase(id);
    auto errors = m_subscriptionErrors;
    errors.erase(id);
    setSubscriptionErrors(std::move(errors));
    m_occurrenceCache.clear();
    if (removed) Q_EMIT subscriptionsChanged();
    saveSubscriptions();
    if (m_subscriptions.empty()) {
        if (m_feedTimer) m_clock.cancel(m_feedTimer);
        m_feedTimer = 0;
        m_feedLoop = 0;
    }
    refresh();
}

void CalendarService::reloadSubscriptions(std::function<void()> done) {
    auto list = std::make_shared<std::vector<CalendarSubscription>>(m_subscriptions);
    if (list->empty()) {
        refresh();
        if (done) done();
        return;
    }
    reloadNext(std::move(list), 0, std::move(done));
}

void CalendarService::reloadNext(std::shared_ptr<std::vector<CalendarSubscription>> list, size_t index,
                                 std::function<void()> done) {
    if (index >= list->size()) {
        refresh();
        if (done) done();
        return;
    }
    const CalendarSubscription subscription = (*list)[index];
    const quint64 number = ++m_downloadsStarted;
    m_fetch(subscription.url, this,
            [this, list, index, number, done = std::move(done), id = subscription.id](DownloadResult downloaded) mutable {
                const bool listed = std::ranges::any_of(m_subscriptions, [&](const auto& s) { return s.id == id; });
                if (!listed || m_downloadTaken[id] > number) {
                    reloadNext(std::move(list), index + 1, std::move(done));
                    return;
                }
                m_downloadTaken[id] = number;
                auto errors = m_subscriptionErrors;
                if (downloaded && looksLikeCalendar(*downloaded)) {
                    keepFeed(id, *downloaded);
                    errors.erase(id);
                } else {
                    // The last good text stays and keeps showing.
                    errors.insert_or_assign(id, downloaded ? description(SubscriptionError::notACalendar)
                                                           : downloaded.error().description);
                }
                setSubscriptionErrors(std::move(errors));
                reloadNext(std::move(list), index + 1, std::move(done));
            });
}

void CalendarService::startFeeds() {
    if (m_feedLoop || m_subscriptions.empty()) return;
    m_feedLoop = ++m_loopsStarted;
    feedPass(m_feedLoop);
}

void CalendarService::feedPass(quint64 loop) {
    reloadSubscriptions([this, loop] {
        // Removing the last feed ended this loop; a later add starts a new one.
        if (m_feedLoop != loop) return;
        // Aimed at a moment, so that time the machine spends asleep counts (the platform's clock
        // waits on CLOCK_BOOTTIME).
        m_feedTimer = m_clock.scheduleAt(m_clock.now().addMSecs(qint64(feedPeriod * 1000)), [this, loop] {
            m_feedTimer = 0;
            if (m_feedLoop == loop) feedPass(loop);
        });
    });
}

void CalendarService::saveSubscriptions() {
    if (!m_subscriptionStore) return;
    const auto saved = m_subscriptionStore->save(m_subscriptions);
    std::optional<QString> issue;
    if (!saved) {
        setLastError(saved.error().description());
        issue = Subscriptions::saveIssue(saved.error(), QStringLiteral("Agendas por endereço"), std::nullopt);
    }
    if (issue == m_saveError) return;
    m_saveError = issue;
    Q_EMIT subscriptionSaveErrorChanged();
}

// Editing -------------------------------------------------------------------------------------

CalendarStore::Done CalendarService::written(std::function<void(EditResult)> done) {
    QPointer<CalendarService> self(this);
    return [self, done = std::move(done)](CalendarStore::WriteResult result) {
        if (!self) return;
        if (!result) {
            if (done) done(std::unexpected(failureOf(result.error())));
            return;
        }
        self->refresh();
        if (done) done({});
    };
}

std::optional<QString> CalendarService::defaultCalendarName() const {
    if (const auto calendar = m_store.defaultCalendar()) return calendar->title;
    return std::nullopt;
}

void CalendarService::create(const QString& title, const QDateTime& start, double duration,
                             std::function<void(EditResult)> done) {
    if (!m_store.defaultCalendar()) {
        if (done) done(std::unexpected(EditFailure{EditError::noCalendar, {}}));
        return;
    }
    const QDateTime end = start.addMSecs(static_cast<qint64>(std::llround(duration * 1000)));
    m_store.create({title, start, end}, written(std::move(done)));
}

void CalendarService::update(const QString& id, const QString& title, const QDateTime& start, double duration,
                             std::function<void(EditResult)> done) {
    if (id.startsWith(QLatin1String("ics:"))) {
        if (done) done(std::unexpected(EditFailure{EditError::readOnly, {}}));
        return;
    }
    const QDateTime end = start.addMSecs(static_cast<qint64>(std::llround(duration * 1000)));
    m_store.update(id, {title, start, end}, written(std::move(done)));
}

void CalendarService::deleteEvent(const QString& id, std::function<void(EditResult)> done) {
    if (id.startsWith(QLatin1String("ics:"))) {
        if (done) done(std::unexpected(EditFailure{EditError::readOnly, {}}));
        return;
    }
    m_store.remove(id, written(std::move(done)));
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

QString description(CalendarService::EditError error) {
    switch (error) {
    case CalendarService::EditError::notFound: return QStringLiteral("Compromisso não encontrado.");
    case CalendarService::EditError::readOnly:
        return QStringLiteral(
            "Este calendário não permite alterações (agendas por endereço iCal são somente leitura).");
    case CalendarService::EditError::noCalendar:
        return QStringLiteral("Nenhum calendário disponível para novos compromissos.");
    }
    return {};
}

}  // namespace velto
