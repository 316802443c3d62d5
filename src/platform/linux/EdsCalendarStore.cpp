#include "platform/linux/EdsCalendarStore.h"

#include "core/logging/Log.h"
#include "core/support/Clock.h"

#include <QColor>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QThreadPool>
#include <QUrl>

#include <libecal/libecal.h>
#include <libedataserver/libedataserver.h>

#include <set>

namespace velto {

namespace {

const char* const kUnavailable = "Agenda do sistema indisponível.";
// A burst of notices (a synchronisation, a recurring series) becomes one change.
constexpr double kCoalesce = 0.05;

struct GObjectUnref {
    void operator()(gpointer p) const {
        if (p) g_object_unref(p);
    }
};
template <class T>
using GPtr = std::unique_ptr<T, GObjectUnref>;
template <class T>
GPtr<T> adopt(T* p) {
    return GPtr<T>(p);
}
template <class T>
GPtr<T> retain(T* p) {
    return GPtr<T>(p ? static_cast<T*>(g_object_ref(p)) : nullptr);
}

struct Failure {
    GError* error = nullptr;
    ~Failure() {
        if (error) g_error_free(error);
    }
    GError** out() { return &error; }
    QString message() const { return error ? QString::fromUtf8(error->message) : QString(); }
    bool cancelled() const { return error && g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED); }
    bool notFound() const {
        return error && g_error_matches(error, E_CAL_CLIENT_ERROR, E_CAL_CLIENT_ERROR_OBJECT_NOT_FOUND);
    }
};

QString text(const char* s) { return s ? QString::fromUtf8(s) : QString(); }
std::optional<QString> optionalText(const char* s) {
    if (!s || !*s) return std::nullopt;
    return QString::fromUtf8(s);
}

// Async completions carry a closure; the store's cancellable ends them all with it.
using Finish = std::function<void(GObject* source, GAsyncResult* result)>;
void finishTrampoline(GObject* source, GAsyncResult* result, gpointer data) {
    std::unique_ptr<Finish> finish(static_cast<Finish*>(data));
    (*finish)(source, result);
}
gpointer closure(Finish f) { return new Finish(std::move(f)); }

// One moment of an instance, in UTC; a DATE value is the start of that local day.
QDateTime moment(ICalTime* t, ICalTimezone* fallback, bool* isDate) {
    if (!t || i_cal_time_is_null_time(t)) return {};
    if (i_cal_time_is_date(t)) {
        if (isDate) *isDate = true;
        return QDate(i_cal_time_get_year(t), i_cal_time_get_month(t), i_cal_time_get_day(t)).startOfDay().toUTC();
    }
    ICalTimezone* zone = i_cal_time_get_timezone(t);
    const time_t seconds = i_cal_time_as_timet_with_zone(t, zone ? zone : fallback);
    return QDateTime::fromSecsSinceEpoch(static_cast<qint64>(seconds), Qt::UTC);
}

ICalTime* dateValue(const QDate& day) {
    ICalTime* t = i_cal_time_new_null_time();
    i_cal_time_set_date(t, day.year(), day.month(), day.day());
    i_cal_time_set_is_date(t, TRUE);
    return t;
}

ICalTime* timeValue(const QDateTime& at, ICalTimezone* zone) {
    ICalTimezone* utc = i_cal_timezone_get_utc_timezone();
    return i_cal_time_new_from_timet_with_zone(static_cast<time_t>(at.toSecsSinceEpoch()), FALSE, zone ? zone : utc);
}

void removeAll(ICalComponent* comp, ICalPropertyKind kind) {
    while (ICalProperty* p = i_cal_component_get_first_property(comp, kind)) {
        i_cal_component_remove_property(comp, p);
        g_object_unref(p);
    }
}

// Gives the component the change: its title and times; an all-day event keeps whole days, a
// timed one keeps the zone its start was written in when the calendar knows it.
void apply(ICalComponent* comp, const CalendarStore::Change& change, ECalClient* client) {
    i_cal_component_set_summary(comp, change.title.toUtf8().constData());
    GPtr<ICalTime> oldStart = adopt(i_cal_component_get_dtstart(comp));
    const bool allDay = oldStart && !i_cal_time_is_null_time(oldStart.get()) && i_cal_time_is_date(oldStart.get());
    removeAll(comp, I_CAL_DURATION_PROPERTY);
    if (allDay) {
        const auto [first, last] = CalendarStore::wholeDays(change);
        GPtr<ICalTime> start = adopt(dateValue(first));
        GPtr<ICalTime> end = adopt(dateValue(last));
        i_cal_component_set_dtstart(comp, start.get());
        i_cal_component_set_dtend(comp, end.get());
        return;
    }
    ICalTimezone* zone = nullptr;
    if (oldStart && client)
        if (const char* tzid = i_cal_time_get_tzid(oldStart.get()))
            zone = e_timezone_cache_get_timezone(E_TIMEZONE_CACHE(client), tzid);
    GPtr<ICalTime> start = adopt(timeValue(change.start, zone));
    GPtr<ICalTime> end = adopt(timeValue(change.end, zone));
    i_cal_component_set_dtstart(comp, start.get());
    i_cal_component_set_dtend(comp, end.get());
}

struct InstanceSink {
    QString calendar;
    ICalTimezone* fallback;
    std::vector<CalendarStore::Event>* out;
};

gboolean collectInstance(ICalComponent* comp, ICalTime* start, ICalTime* end, gpointer data, GCancellable*,
                         GError**) {
    auto* sink = static_cast<InstanceSink*>(data);
    CalendarStore::Event e;
    gchar* rid = e_cal_util_component_get_recurid_as_string(comp);
    QString recurrence = text(rid);
    g_free(rid);
    if (recurrence.isEmpty() && e_cal_util_component_has_recurrences(comp)) {
        // An instance of a series always names its recurrence.
        recurrence = text(i_cal_time_as_ical_string(start));
    }
    e.id = EdsCalendarStore::eventID({sink->calendar, text(i_cal_component_get_uid(comp)), recurrence});
    e.calendarID = sink->calendar;
    e.title = optionalText(i_cal_component_get_summary(comp));
    bool startDate = false, endDate = false;
    e.start = moment(start, sink->fallback, &startDate);
    e.end = moment(end, sink->fallback, &endDate);
    if (!e.start.isValid()) return TRUE;
    if (!e.end.isValid() || e.end < e.start) e.end = startDate ? e.start.toLocalTime().date().addDays(1).startOfDay().toUTC() : e.start;
    e.isAllDay = startDate;
    e.location = optionalText(i_cal_component_get_location(comp));
    e.notes = optionalText(i_cal_component_get_description(comp));
    if (ICalProperty* url = i_cal_component_get_first_property(comp, I_CAL_URL_PROPERTY)) {
        e.url = optionalText(i_cal_property_get_url(url));
        g_object_unref(url);
    }
    sink->out->push_back(std::move(e));
    return TRUE;
}

}  // namespace

struct EdsCalendarStore::Private {
    struct Connection {
        GPtr<ESource> source;
        GPtr<ECalClient> client;  // none while connecting, or when connecting failed
        GPtr<ECalClientView> view;
        std::vector<std::pair<gpointer, gulong>> handlers;

        void disconnect() {
            for (auto& [object, id] : handlers) g_signal_handler_disconnect(object, id);
            handlers.clear();
            if (view) e_cal_client_view_stop(view.get(), nullptr);
        }
    };

    EdsCalendarStore* q;
    GCancellable* cancellable = g_cancellable_new();
    GPtr<ESourceRegistry> registry;
    bool registryPending = false;
    std::vector<std::function<void(std::optional<QString>)>> waiters;
    std::vector<gulong> registryHandlers;
    std::map<QString, Connection> connections;  // by calendar uid

    explicit Private(EdsCalendarStore* store) : q(store) {}

    ~Private() {
        g_cancellable_cancel(cancellable);
        for (auto& [uid, c] : connections) c.disconnect();
        if (registry)
            for (gulong id : registryHandlers) g_signal_handler_disconnect(registry.get(), id);
        // Letting go of the registry (and of a calendar's client) turns the main context over,
        // which runs Qt's posted events too: here, in the middle of whatever destroys the store
        // (the application's services at exit), they could reach objects already gone. The last
        // references are dropped on a later turn of the loop instead, from a clean stack; at exit
        // that turn never comes and the process takes them along.
        auto* leftovers = new std::pair<GPtr<ESourceRegistry>, std::map<QString, Connection>>(std::move(registry),
                                                                                            std::move(connections));
        g_idle_add_full(
            G_PRIORITY_DEFAULT_IDLE,
            +[](gpointer data) -> gboolean {
                delete static_cast<std::pair<GPtr<ESourceRegistry>, std::map<QString, Connection>>*>(data);
                return G_SOURCE_REMOVE;
            },
            leftovers, nullptr);
        g_object_unref(cancellable);
    }

    void startRegistry() {
        if (registry || registryPending) return;
        registryPending = true;
        QPointer<EdsCalendarStore> self(q);
        e_source_registry_new(cancellable, finishTrampoline, closure([self](GObject*, GAsyncResult* result) {
                                  Failure failure;
                                  ESourceRegistry* made = e_source_registry_new_finish(result, failure.out());
                                  if (!live(self)) {
                                      if (made) g_object_unref(made);
                                      return;
                                  }
                                  self->d->registryAnswered(made, failure);
                              }));
    }

    void registryAnswered(ESourceRegistry* made, const Failure& failure) {
        registryPending = false;
        if (!made) {
            if (!failure.cancelled())
                Log::info(Log::modules(), QStringLiteral("Agendas do sistema indisponíveis: %1").arg(failure.message()));
            answerWaiters(QString::fromUtf8(kUnavailable));
            return;
        }
        registry = adopt(made);
        auto sourceEvent = +[](ESourceRegistry*, ESource* source, gpointer data) {
            if (e_source_has_extension(source, E_SOURCE_EXTENSION_CALENDAR)) static_cast<Private*>(data)->syncSources();
        };
        for (const char* signal : {"source-added", "source-removed", "source-changed", "source-enabled", "source-disabled"})
            registryHandlers.push_back(g_signal_connect(registry.get(), signal, G_CALLBACK(sourceEvent), this));
        auto defaultChanged = +[](GObject*, GParamSpec*, gpointer data) { static_cast<Private*>(data)->q->noteChange(); };
        registryHandlers.push_back(
            g_signal_connect(registry.get(), "notify::default-calendar", G_CALLBACK(defaultChanged), this));
        syncSources();
        answerWaiters(std::nullopt);
        Q_EMIT q->accessChanged();
    }

    void answerWaiters(const std::optional<QString>& failure) {
        auto pending = std::move(waiters);
        waiters.clear();
        for (auto& done : pending) done(failure);
    }

    // Connects the enabled calendars not connected yet and lets go of those gone or disabled.
    void syncSources() {
        if (!registry) return;
        std::set<QString> wanted;
        GList* enabled = e_source_registry_list_enabled(registry.get(), E_SOURCE_EXTENSION_CALENDAR);
        for (GList* item = enabled; item; item = item->next) {
            auto* source = static_cast<ESource*>(item->data);
            const QString uid = text(e_source_get_uid(source));
            wanted.insert(uid);
            if (!connections.contains(uid)) connect(uid, source);
        }
        g_list_free_full(enabled, g_object_unref);
        for (auto it = connections.begin(); it != connections.end();) {
            if (wanted.contains(it->first)) {
                ++it;
                continue;
            }
            it->second.disconnect();
            it = connections.erase(it);
        }
        q->noteChange();
    }

    void connect(const QString& uid, ESource* source) {
        Connection& c = connections[uid];
        c.source = retain(source);
        QPointer<EdsCalendarStore> self(q);
        // (guint32)-1: do not wait for a remote calendar to come online; 0 would wait for ever.
        e_cal_client_connect(source, E_CAL_CLIENT_SOURCE_TYPE_EVENTS, static_cast<guint32>(-1), cancellable,
                             finishTrampoline, closure([self, uid](GObject*, GAsyncResult* result) {
                                 Failure failure;
                                 EClient* client = e_cal_client_connect_finish(result, failure.out());
                                 if (!live(self)) {
                                     if (client) g_object_unref(client);
                                     return;
                                 }
                                 self->d->connected(uid, client ? E_CAL_CLIENT(client) : nullptr, failure);
                             }));
    }

    void connected(const QString& uid, ECalClient* client, const Failure& failure) {
        auto it = connections.find(uid);
        if (it == connections.end()) {
            if (client) g_object_unref(client);
            return;
        }
        Connection& c = it->second;
        if (!client) {
            if (!failure.cancelled())
                Log::info(Log::modules(), QStringLiteral("Agenda %1 não abriu: %2").arg(uid, failure.message()));
            q->noteChange();
            return;
        }
        c.client = adopt(client);
        if (ICalTimezone* local = e_cal_util_get_system_timezone()) e_cal_client_set_default_timezone(client, local);
        auto changed = +[](GObject*, GParamSpec*, gpointer data) { static_cast<Private*>(data)->q->noteChange(); };
        c.handlers.emplace_back(client, g_signal_connect(client, "notify::readonly", G_CALLBACK(changed), this));
        QPointer<EdsCalendarStore> self(q);
        e_cal_client_get_view(client, "#t", cancellable, finishTrampoline,
                              closure([self, uid](GObject* source, GAsyncResult* result) {
                                  Failure failure;
                                  ECalClientView* view = nullptr;
                                  e_cal_client_get_view_finish(E_CAL_CLIENT(source), result, &view, failure.out());
                                  if (!live(self)) {
                                      if (view) g_object_unref(view);
                                      return;
                                  }
                                  self->d->viewReady(uid, view, failure);
                              }));
        q->noteChange();
    }

    void viewReady(const QString& uid, ECalClientView* view, const Failure& failure) {
        auto it = connections.find(uid);
        if (it == connections.end() || !view) {
            if (view) g_object_unref(view);
            if (!view && !failure.cancelled())
                Log::info(Log::modules(), QStringLiteral("Agenda %1 sem avisos de mudança: %2").arg(uid, failure.message()));
            return;
        }
        Connection& c = it->second;
        c.view = adopt(view);
        auto objects = +[](ECalClientView*, gpointer, gpointer data) { static_cast<Private*>(data)->q->noteChange(); };
        for (const char* signal : {"objects-added", "objects-modified", "objects-removed"})
            c.handlers.emplace_back(view, g_signal_connect(view, signal, G_CALLBACK(objects), this));
        // Setting the view up are calls that wait for the calendar's process: off the main thread.
        // The signals still come on the main thread's context, the view's own.
        auto* held = static_cast<ECalClientView*>(g_object_ref(view));
        EdsCalendarStore* store = q;
        q->m_readers->start([held, uid, store] {
            // Only later changes matter, and only that something changed.
            e_cal_client_view_set_flags(held, E_CAL_CLIENT_VIEW_FLAGS_NONE, nullptr);
            GSList fields{const_cast<char*>("UID"), nullptr};
            e_cal_client_view_set_fields_of_interest(held, &fields, nullptr);
            Failure started;
            // The view sends its notices to the thread-default context of the thread that starts
            // it. A pool thread's default is its own Qt context, where no loop ever runs, so every
            // later change went unnoticed: start it under the main context instead.
            GMainContext* own = g_main_context_get_thread_default();
            if (own) g_main_context_pop_thread_default(own);
            e_cal_client_view_start(held, started.out());
            if (own) g_main_context_push_thread_default(own);
            g_object_unref(held);
            const QString problem = started.error ? started.message() : QString();
            QMetaObject::invokeMethod(store, [store, uid, problem] {
                if (store->d) store->d->viewStarted(uid, problem);
            },
                                      Qt::QueuedConnection);
        });
    }

    void viewStarted(const QString& uid, const QString& problem) {
        if (!problem.isEmpty())
            Log::info(Log::modules(), QStringLiteral("Agenda %1 sem avisos de mudança: %2").arg(uid, problem));
        if (!connections.contains(uid)) return;
        // A change made while the view was being set up went unannounced.
        q->noteChange();
    }

    // What a write hands on: the event's UID and recurrence id as libecal takes them.
    using Key = EdsCalendarStore::WriteKey;
    using Write = std::function<void(ECalClient* client, ICalComponent* comp, const Key& key, Done done)>;

    static WriteFailure failureOf(const Failure& failure) {
        return failure.notFound() ? WriteFailure{WriteError::notFound, {}}
                                  : WriteFailure{WriteError::failed, failure.message()};
    }

    // `done` on the next turn of the event loop, like every answer of the store.
    void answer(Done done, WriteFailure failure) {
        QMetaObject::invokeMethod(q, [done = std::move(done), failure] {
            if (done) done(std::unexpected(failure));
        }, Qt::QueuedConnection);
    }

    // Looks the event (or the instance) up first, so that one deleted meanwhile reads as not
    // found before its calendar's read-only flag; then hands it to `write`.
    void withWritableEvent(const QString& eventID, Done done, Write write) {
        const auto id = eventKey(eventID);
        ECalClient* found = id ? client(id->calendar) : nullptr;
        if (!found) return answer(std::move(done), {WriteError::notFound, {}});
        const Key key{id->uid.toUtf8(), id->rid.toUtf8()};
        QPointer<EdsCalendarStore> self(q);
        e_cal_client_get_object(
            found, key.uid.constData(), key.rid.isEmpty() ? nullptr : key.rid.constData(), cancellable, finishTrampoline,
            closure([self, done = std::move(done), write = std::move(write), key](GObject* source, GAsyncResult* result) mutable {
                Failure failure;
                ICalComponent* comp = nullptr;
                e_cal_client_get_object_finish(E_CAL_CLIENT(source), result, &comp, failure.out());
                GPtr<ICalComponent> held = adopt(comp);
                if (!live(self) || failure.cancelled()) return;
                auto* client = E_CAL_CLIENT(source);
                if (!held) {
                    if (done) done(std::unexpected(failureOf(failure)));
                } else if (e_client_is_readonly(E_CLIENT(client))) {
                    if (done) done(std::unexpected(WriteFailure{WriteError::readOnly, {}}));
                } else {
                    write(client, held.get(), key, std::move(done));
                }
            }));
    }

    // The completion of a modify or remove: a change of the store, or the store's refusal.
    gpointer written(Done done, gboolean (*finish)(ECalClient*, GAsyncResult*, GError**)) {
        QPointer<EdsCalendarStore> self(q);
        return closure([self, done = std::move(done), finish](GObject* source, GAsyncResult* result) {
            Failure failure;
            const bool ok = finish(E_CAL_CLIENT(source), result, failure.out());
            if (!live(self) || failure.cancelled()) return;
            if (!ok) {
                if (done) done(std::unexpected(failureOf(failure)));
                return;
            }
            self->noteChange();
            if (done) done({});
        });
    }

    ECalClient* client(const QString& uid) const {
        const auto it = connections.find(uid);
        return it == connections.end() ? nullptr : it->second.client.get();
    }

    CalendarStore::Calendar calendar(const QString& uid, const Connection& c) const {
        CalendarStore::Calendar out;
        out.id = uid;
        out.title = text(e_source_get_display_name(c.source.get()));
        if (e_source_has_extension(c.source.get(), E_SOURCE_EXTENSION_CALENDAR)) {
            auto* selectable = E_SOURCE_SELECTABLE(e_source_get_extension(c.source.get(), E_SOURCE_EXTENSION_CALENDAR));
            gchar* spec = e_source_selectable_dup_color(selectable);
            const QColor color(QString::fromUtf8(spec ? spec : ""));
            g_free(spec);
            if (color.isValid()) out.color = std::array<double, 3>{color.redF(), color.greenF(), color.blueF()};
        }
        out.allowsModifications = c.client && !e_client_is_readonly(E_CLIENT(c.client.get()));
        return out;
    }
};

EdsCalendarStore::EdsCalendarStore(Clock& clock, double accessTimeout, QObject* parent)
    : CalendarStore(parent),
      d(std::make_unique<Private>(this)),
      m_clock(clock),
      m_accessTimeout(accessTimeout),
      m_changed(std::make_unique<Debouncer>(clock, kCoalesce, [this] { Q_EMIT changed(); })),
      m_readers(new QThreadPool(this)) {
    m_readers->setMaxThreadCount(2);
    d->startRegistry();
}

EdsCalendarStore::~EdsCalendarStore() {
    g_cancellable_cancel(d->cancellable);
    m_readers->waitForDone();
    // Completions that still come find the store closing (no `d`) and do nothing.
    d.reset();
}

bool EdsCalendarStore::live(const QPointer<EdsCalendarStore>& store) { return store && store->d; }

PermissionStatus EdsCalendarStore::access() const {
    return d->registry ? PermissionStatus::granted() : PermissionStatus::notDetermined();
}

void EdsCalendarStore::requestAccess(std::function<void(std::optional<QString>)> done) {
    if (d->registry) {
        QMetaObject::invokeMethod(this, [done] { if (done) done(std::nullopt); }, Qt::QueuedConnection);
        return;
    }
    // The answer or the time limit, whichever comes first, answers once.
    auto answered = std::make_shared<bool>(false);
    auto once = [answered, done](std::optional<QString> failure) {
        if (*answered) return;
        *answered = true;
        if (done) done(std::move(failure));
    };
    d->waiters.push_back(once);
    m_clock.schedule(m_accessTimeout, [once] { once(QString::fromUtf8(kUnavailable)); });
    d->startRegistry();
}

std::vector<CalendarStore::Calendar> EdsCalendarStore::calendars() const {
    std::vector<Calendar> out;
    for (const auto& [uid, c] : d->connections) out.push_back(d->calendar(uid, c));
    return out;
}

std::optional<CalendarStore::Calendar> EdsCalendarStore::defaultCalendar() const {
    if (!d->registry) return std::nullopt;
    GPtr<ESource> source = adopt(e_source_registry_ref_default_calendar(d->registry.get()));
    if (!source) return std::nullopt;
    const auto it = d->connections.find(text(e_source_get_uid(source.get())));
    if (it == d->connections.end()) return std::nullopt;
    return d->calendar(it->first, it->second);
}

void EdsCalendarStore::noteChange() {
    m_cache.invalidate();
    m_changed->trigger();
}

std::optional<std::vector<CalendarStore::Event>> EdsCalendarStore::events(const QDateTime& from, const QDateTime& to) {
    if (!d->registry) return std::nullopt;
    auto found = m_cache.lookup(from, to);
    if (!found.startRead) return found.answer;

    struct Source {
        QString uid;
        ECalClient* client;
    };
    auto sources = std::shared_ptr<std::vector<Source>>(new std::vector<Source>, [](std::vector<Source>* list) {
        for (Source& s : *list) g_object_unref(s.client);
        delete list;
    });
    for (const auto& [uid, c] : d->connections)
        if (c.client) sources->push_back({uid, static_cast<ECalClient*>(g_object_ref(c.client.get()))});
    GCancellable* cancellable = static_cast<GCancellable*>(g_object_ref(d->cancellable));
    const quint64 generation = found.generation;
    m_readers->start([this, sources, cancellable, from, to, generation] {
        std::vector<Event> read;
        const time_t start = static_cast<time_t>(from.toSecsSinceEpoch());
        const time_t end = static_cast<time_t>(to.toSecsSinceEpoch());
        for (const Source& s : *sources) {
            InstanceSink sink{s.uid, e_cal_client_get_default_timezone(s.client), &read};
            e_cal_client_generate_instances_sync(s.client, start, end, cancellable, collectInstance, &sink);
        }
        const bool cancelled = g_cancellable_is_cancelled(cancellable);
        g_object_unref(cancellable);
        if (cancelled) return;
        // Overlap with [from, to); a moment-long event counts where it stands.
        std::erase_if(read, [&](const Event& e) {
            return !(e.start < to && (e.end > from || (e.end == e.start && e.start >= from)));
        });
        std::stable_sort(read.begin(), read.end(), [](const Event& a, const Event& b) { return a.start < b.start; });
        QMetaObject::invokeMethod(
            this, [this, from, to, generation, read = std::move(read)]() mutable { readDone(from, to, generation, std::move(read)); },
            Qt::QueuedConnection);
    });
    return found.answer;
}

void EdsCalendarStore::readDone(const QDateTime& from, const QDateTime& to, quint64 generation,
                                std::optional<std::vector<Event>> events) {
    if (!d) return;  // closing
    if (!events) {
        m_cache.failed(from, to, generation);
        return;
    }
    if (m_cache.store(from, to, generation, std::move(*events))) m_changed->trigger();
}

void EdsCalendarStore::create(const Change& event, Done done) {
    const auto calendar = defaultCalendar();
    ECalClient* client = calendar ? d->client(calendar->id) : nullptr;
    if (!client) return d->answer(std::move(done), {WriteError::noCalendar, {}});
    GPtr<ICalComponent> comp = adopt(i_cal_component_new_vevent());
    gchar* uid = e_util_generate_uid();
    i_cal_component_set_uid(comp.get(), uid);
    g_free(uid);
    GPtr<ICalTime> now = adopt(i_cal_time_new_current_with_zone(i_cal_timezone_get_utc_timezone()));
    i_cal_component_set_dtstamp(comp.get(), now.get());
    i_cal_component_set_summary(comp.get(), event.title.toUtf8().constData());
    GPtr<ICalTime> start = adopt(timeValue(event.start, nullptr));
    GPtr<ICalTime> end = adopt(timeValue(event.end, nullptr));
    i_cal_component_set_dtstart(comp.get(), start.get());
    i_cal_component_set_dtend(comp.get(), end.get());
    QPointer<EdsCalendarStore> self(this);
    e_cal_client_create_object(client, comp.get(), E_CAL_OPERATION_FLAG_NONE, d->cancellable, finishTrampoline,
                               closure([self, done](GObject* source, GAsyncResult* result) {
                                   Failure failure;
                                   gchar* made = nullptr;
                                   const bool ok = e_cal_client_create_object_finish(E_CAL_CLIENT(source), result, &made,
                                                                                     failure.out());
                                   g_free(made);
                                   if (!live(self) || failure.cancelled()) return;
                                   if (!ok) {
                                       if (done) done(std::unexpected(Private::failureOf(failure)));
                                       return;
                                   }
                                   self->noteChange();
                                   if (done) done({});
                               }));
}

void EdsCalendarStore::update(const QString& eventID, const Change& change, Done done) {
    d->withWritableEvent(eventID, std::move(done), [this, change](ECalClient* client, ICalComponent* comp, const WriteKey&, Done done) {
        apply(comp, change, client);
        e_cal_client_modify_object(client, comp, E_CAL_OBJ_MOD_THIS, E_CAL_OPERATION_FLAG_NONE, d->cancellable,
                                   finishTrampoline, d->written(std::move(done), e_cal_client_modify_object_finish));
    });
}

void EdsCalendarStore::remove(const QString& eventID, Done done) {
    d->withWritableEvent(eventID, std::move(done), [this](ECalClient* client, ICalComponent*, const WriteKey& key, Done done) {
        e_cal_client_remove_object(client, key.uid.constData(), key.rid.isEmpty() ? nullptr : key.rid.constData(),
                                   E_CAL_OBJ_MOD_THIS, E_CAL_OPERATION_FLAG_NONE, d->cancellable, finishTrampoline,
                                   d->written(std::move(done), e_cal_client_remove_object_finish));
    });
}

void EdsCalendarStore::openInternetAccounts() {
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("gnome-control-center"));
    if (tool.isEmpty()) return;
    QProcess::startDetached(tool, {QStringLiteral("online-accounts")});
}

void EdsCalendarStore::openCalendarApp() {
    GAppInfo* app = g_app_info_get_default_for_type("text/calendar", FALSE);
    if (!app) return;
    Failure failure;
    if (!g_app_info_launch(app, nullptr, nullptr, failure.out()))
        Log::info(Log::modules(), QStringLiteral("O aplicativo de agenda não abriu: %1").arg(failure.message()));
    g_object_unref(app);
}

QString EdsCalendarStore::eventID(const EventKey& key) {
    return QString::fromLatin1(QUrl::toPercentEncoding(key.calendar) + '/' + QUrl::toPercentEncoding(key.uid) + '/' +
                               QUrl::toPercentEncoding(key.rid));
}

std::optional<EdsCalendarStore::EventKey> EdsCalendarStore::eventKey(const QString& id) {
    const QStringList parts = id.split(QLatin1Char('/'));
    if (parts.size() != 3 || parts[0].isEmpty() || parts[1].isEmpty()) return std::nullopt;
    auto decode = [](const QString& part) { return QUrl::fromPercentEncoding(part.toLatin1()); };
    return EventKey{decode(parts[0]), decode(parts[1]), decode(parts[2])};
}

}  // namespace velto
