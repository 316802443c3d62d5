#include "platform/linux/EdsCalendarStore.h"

#include "core/calendar/ICSContext.h"
#include "core/calendar/ICSParser.h"
#include "core/calendar/ICSWriter.h"
#include "core/logging/Log.h"
#include "core/support/Clock.h"
#include "platform/linux/DesktopSettings.h"

#include <QColor>
#include <QDBusArgument>
#include <QDBusMetaType>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QPointer>
#include <QSet>
#include <QThreadPool>
#include <QUrl>
#include <QUuid>

#include <gio/gio.h>

#include <atomic>
#include <set>

namespace velto {
namespace {
// One (UID, RECURRENCE-ID) pair of RemoveObjects' a(ss).
struct RemovalKey {
    QString uid;
    QString rid;
};
QDBusArgument& operator<<(QDBusArgument& arg, const RemovalKey& key) {
    arg.beginStructure();
    arg << key.uid << key.rid;
    arg.endStructure();
    return arg;
}
const QDBusArgument& operator>>(const QDBusArgument& arg, RemovalKey& key) {
    arg.beginStructure();
    arg >> key.uid >> key.rid;
    arg.endStructure();
    return arg;
}
}  // namespace
}  // namespace velto
Q_DECLARE_METATYPE(velto::RemovalKey)

namespace velto {

namespace {

const char* const kUnavailable = "Agenda do sistema indisponível.";
// A burst of notices (a synchronisation, a recurring series) becomes one change.
constexpr double kCoalesce = 0.05;
// A window's read asks each calendar once; a calendar that does not answer in this time is left
// out of that read.
constexpr int kReadTimeoutMs = 15000;

// The registry and the calendar factory; the versions are part of the names.
const QString kSources = QStringLiteral("org.gnome.evolution.dataserver.Sources5");
const QString kSourceManager = QStringLiteral("/org/gnome/evolution/dataserver/SourceManager");
const QString kSourceInterface = QStringLiteral("org.gnome.evolution.dataserver.Source");
const QString kObjectManager = QStringLiteral("org.freedesktop.DBus.ObjectManager");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kFactory = QStringLiteral("org.gnome.evolution.dataserver.Calendar8");
const QString kFactoryPath = QStringLiteral("/org/gnome/evolution/dataserver/CalendarFactory");
const QString kFactoryInterface = QStringLiteral("org.gnome.evolution.dataserver.CalendarFactory");
const QString kCalendarInterface = QStringLiteral("org.gnome.evolution.dataserver.Calendar");
const QString kViewInterface = QStringLiteral("org.gnome.evolution.dataserver.CalendarView");
// The calendar the registry falls back to when the default names none it has.
const QString kBuiltinCalendar = QStringLiteral("system-calendar");

QDBusConnection bus() { return QDBusConnection::sessionBus(); }

QDBusMessage method(const QString& service, const QString& path, const QString& interface, const QString& name,
                    const QVariantList& args = {}) {
    QDBusMessage m = QDBusMessage::createMethodCall(service, path, interface, name);
    m.setArguments(args);
    return m;
}

// What the registry keeps of one source, read from its key file (the `Data` property).
struct SourceData {
    QString uid;
    QString title;
    QString parent;
    bool enabled = true;
    bool calendar = false;  // has a [Calendar] part
    std::optional<std::array<double, 3>> color;
};

SourceData readSource(const QString& uid, const QString& data) {
    SourceData out;
    out.uid = uid;
    GKeyFile* file = g_key_file_new();
    const QByteArray bytes = data.toUtf8();
    if (g_key_file_load_from_data(file, bytes.constData(), static_cast<gsize>(bytes.size()), G_KEY_FILE_NONE, nullptr)) {
        const auto string = [&](const char* group, const char* key) {
            gchar* value = g_key_file_get_string(file, group, key, nullptr);
            QString out = value ? QString::fromUtf8(value) : QString();
            g_free(value);
            return out;
        };
        // The display name in the user's language, as the registry's own clients show it.
        if (gchar* name = g_key_file_get_locale_string(file, "Data Source", "DisplayName", nullptr, nullptr)) {
            out.title = QString::fromUtf8(name);
            g_free(name);
        }
        out.parent = string("Data Source", "Parent");
        if (g_key_file_has_key(file, "Data Source", "Enabled", nullptr))
            out.enabled = g_key_file_get_boolean(file, "Data Source", "Enabled", nullptr);
        out.calendar = g_key_file_has_group(file, "Calendar");
        if (out.calendar) {
            const QColor color(string("Calendar", "Color"));
            if (color.isValid()) out.color = std::array<double, 3>{color.redF(), color.greenF(), color.blueF()};
        }
    }
    g_key_file_free(file);
    return out;
}

// The `Data` of an interface map (a{sa{sv}}) that holds a source; none for anything else.
std::optional<SourceData> sourceOf(const QMap<QString, QVariantMap>& interfaces) {
    const auto it = interfaces.find(kSourceInterface);
    if (it == interfaces.end()) return std::nullopt;
    return readSource(it->value(QStringLiteral("UID")).toString(), it->value(QStringLiteral("Data")).toString());
}

QMap<QString, QVariantMap> interfaceMap(const QDBusArgument& arg) {
    QMap<QString, QVariantMap> out;
    arg.beginMap();
    while (!arg.atEnd()) {
        QString name;
        QVariantMap properties;
        arg.beginMapEntry();
        arg >> name >> properties;
        arg.endMapEntry();
        out.insert(name, properties);
    }
    arg.endMap();
    return out;
}

QString utcText(const QDateTime& at) {
    return at.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
}

// The events of one calendar overlapping [from, to), as the store names their instances.
std::vector<CalendarStore::Event> readCalendar(const QString& calendar, const QString& service, const QString& path,
                                               const QDateTime& from, const QDateTime& to) {
    const QString query = QStringLiteral("(occur-in-time-range? (make-time \"%1\") (make-time \"%2\"))")
                              .arg(utcText(from), utcText(to));
    const QDBusMessage reply =
        bus().call(method(service, path, kCalendarInterface, QStringLiteral("GetObjectList"), {query}), QDBus::Block,
                   kReadTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage) {
        Log::info(Log::modules(), QStringLiteral("Agenda %1 não foi lida: %2").arg(calendar, reply.errorMessage()));
        return {};
    }
    const QStringList objects = reply.arguments().value(0).toStringList();
    if (objects.isEmpty()) return {};
    // A series is read whole, with every instance it moved: the range query can leave a moved
    // instance out (the local calendar keeps one moved since it loaded out of its time index).
    ICSParser::Feed feed;
    QHash<QString, bool> whole;  // by UID: read whole, or not readable so
    for (const QString& object : objects) {
        ICSParser::Feed one = ICSParser::parse(object);
        const ICSParser::RawEvent* first = one.events.isEmpty() ? nullptr : &one.events.first();
        const ICSParser::Property* uid = first ? first->first(u"UID") : nullptr;
        const bool series = first && (first->first(u"RRULE") || first->first(u"RDATE") || first->first(u"RECURRENCE-ID"));
        if (uid && series) {
            auto known = whole.find(uid->value);
            if (known == whole.end()) {
                const QDBusMessage all = bus().call(
                    method(service, path, kCalendarInterface, QStringLiteral("GetObject"), {uid->value, QString()}),
                    QDBus::Block, kReadTimeoutMs);
                const bool read = all.type() == QDBusMessage::ReplyMessage;
                known = whole.insert(uid->value, read);
                if (read) {
                    ICSParser::Feed series = ICSParser::parse(all.arguments().value(0).toString());
                    feed.events.append(std::move(series.events));
                    feed.timeZones.append(std::move(series.timeZones));
                }
            }
            // The series' own copy stands for its master; a moved instance the range query
            // gave stays too (a backend may answer for the master alone, and the same instance
            // twice is one).
            if (*known && !first->first(u"RECURRENCE-ID")) continue;
        }
        feed.events.append(std::move(one.events));
        feed.timeZones.append(std::move(one.timeZones));
    }
    // Floating times are the calendar client's default zone, UTC.
    feed.zone = QTimeZone::utc();
    // Zones the system's database does not know come from the calendar's own definitions.
    QSet<QString> asked;
    for (const ICSParser::RawEvent& event : feed.events) {
        for (const ICSParser::Property& p : event.properties) {
            const QString* tzid = p.param(u"TZID");
            if (!tzid || asked.contains(*tzid)) continue;
            asked.insert(*tzid);
            if (ICSContext::knownZone(*tzid)) continue;
            const QDBusMessage zone = bus().call(
                method(service, path, kCalendarInterface, QStringLiteral("GetTimezone"), {*tzid}), QDBus::Block,
                kReadTimeoutMs);
            if (zone.type() != QDBusMessage::ReplyMessage) continue;
            const ICSParser::Feed defined = ICSParser::parse(QStringLiteral("BEGIN:VCALENDAR\r\n") +
                                                             zone.arguments().value(0).toString() +
                                                             QStringLiteral("END:VCALENDAR\r\n"));
            feed.timeZones.append(defined.timeZones);
        }
    }
    const auto some = [](const std::optional<QString>& s) { return s && !s->isEmpty() ? s : std::nullopt; };
    std::vector<CalendarStore::Event> out;
    ICSParser::Listing listing;
    listing.keepCancelled = true;
    listing.momentsAtStart = true;
    for (const ICSParser::Instance& instance : ICSParser::instances(feed, from, to, listing)) {
        const ICSOccurrence& o = instance.occurrence;
        CalendarStore::Event e;
        e.id = EdsCalendarStore::eventID({calendar, o.uid, instance.recurrenceID});
        e.calendarID = calendar;
        if (instance.titled) e.title = o.title;
        e.start = o.start;
        e.end = o.end;
        e.isAllDay = o.isAllDay;
        e.location = some(o.location);
        e.notes = some(o.notes);
        e.url = some(o.url);
        out.push_back(std::move(e));
    }
    return out;
}

// What a write needs of the event it changes, read from the store's own copy.
struct Stored {
    QString text;         // as GetObject gave it
    QString asked;        // the recurrence id of the event id
    QString rid;          // the recurrence id the store found it by
    bool allDay = false;  // a DATE start
    QString tzid;         // its start's TZID as written
    QTimeZone zone;       // and that zone, when known
};

// The event with its RECURRENCE-ID written in the zone of its series' start, `wall` being the
// wall time there, so that the instance keeps the id it was listed with.
QString withRecurrenceID(const QString& vevent, const QString& tzid, const QString& wall) {
    const bool quote = tzid.contains(QLatin1Char(':')) || tzid.contains(QLatin1Char(';')) || tzid.contains(QLatin1Char(','));
    const QString line = QStringLiteral("RECURRENCE-ID;TZID=%1:%2").arg(quote ? '"' + tzid + '"' : tzid, wall);
    QStringList out;
    bool replacing = false;
    for (const QString& l : vevent.split(QStringLiteral("\r\n"))) {
        if (replacing && (l.startsWith(QLatin1Char(' ')) || l.startsWith(QLatin1Char('\t')))) continue;
        replacing = false;
        if (l.startsWith(QLatin1String("RECURRENCE-ID"), Qt::CaseInsensitive) && l.size() > 13 &&
            (l[13] == QLatin1Char(';') || l[13] == QLatin1Char(':'))) {
            out << line;
            replacing = true;
            continue;
        }
        out << l;
    }
    return out.join(QStringLiteral("\r\n"));
}

}  // namespace

struct EdsCalendarStore::Private {
    struct Connection {
        quint64 serial = 0;  // tells a reopened calendar from the one a late answer was for
        QString service;     // empty while opening, or when opening failed
        QString path;
        QString view;
        bool writable = false;
    };

    EdsCalendarStore* q;
    bool registry = false;
    bool registryPending = false;
    bool watching = false;  // the registry's signals are connected
    // Readers stop between calendars once the store closes.
    std::shared_ptr<std::atomic<bool>> closing = std::make_shared<std::atomic<bool>>(false);
    std::vector<std::function<void(std::optional<QString>)>> waiters;
    std::map<QString, SourceData> sources;      // by object path
    std::map<QString, Connection> connections;  // by calendar uid
    quint64 serials = 0;
    GSettings* defaults = nullptr;  // made when first asked
    gulong defaultsHandler = 0;

    explicit Private(EdsCalendarStore* store) : q(store) {}

    ~Private() {
        for (auto& [uid, c] : connections) release(c);
        if (defaults) {
            g_signal_handler_disconnect(defaults, defaultsHandler);
            g_object_unref(defaults);
        }
    }

    // Runs `then` with the reply of `call` on the main thread, unless the store is gone by then.
    template <class Then>
    void whenAnswered(const QDBusMessage& call, Then then) {
        auto* watcher = new QDBusPendingCallWatcher(bus().asyncCall(call), q);
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished, q, [this, watcher, then = std::move(then)]() mutable {
            watcher->deleteLater();
            then(watcher->reply());
        });
    }

    void startRegistry() {
        if (registry || registryPending) return;
        registryPending = true;
        if (!std::exchange(watching, true)) watchRegistry();
        whenAnswered(method(kSources, kSourceManager, kObjectManager, QStringLiteral("GetManagedObjects")),
                     [this](const QDBusMessage& reply) { registryAnswered(reply); });
    }

    void watchRegistry() {
        QDBusConnection b = bus();
        // The registry and the calendar factory may go and come back (an update, a crash): what
        // they held is gone with them, and asking again starts them.
        auto* owners = new QDBusServiceWatcher(q);
        owners->setConnection(b);
        owners->setWatchMode(QDBusServiceWatcher::WatchForOwnerChange);
        owners->addWatchedService(kSources);
        owners->addWatchedService(kFactory);
        QObject::connect(owners, &QDBusServiceWatcher::serviceOwnerChanged, q,
                         [this](const QString& name, const QString& before, const QString&) {
                             if (registry && !before.isEmpty()) restarted(name);
                         });
        b.connect(kSources, kSourceManager, kObjectManager, QStringLiteral("InterfacesAdded"), q,
                  SLOT(sourcesAdded(QDBusMessage)));
        b.connect(kSources, kSourceManager, kObjectManager, QStringLiteral("InterfacesRemoved"), q,
                  SLOT(sourcesRemoved(QDBusMessage)));
        // Any source's object: the registry's sources are its children.
        b.connect(kSources, QString(), kProperties, QStringLiteral("PropertiesChanged"), q,
                  SLOT(sourceChanged(QDBusMessage)));
    }

    void registryAnswered(const QDBusMessage& reply) {
        registryPending = false;
        if (reply.type() != QDBusMessage::ReplyMessage) {
            Log::info(Log::modules(), QStringLiteral("Agendas do sistema indisponíveis: %1").arg(reply.errorMessage()));
            answerWaiters(QString::fromUtf8(kUnavailable));
            return;
        }
        registry = true;
        readManaged(reply);
        syncSources();
        answerWaiters(std::nullopt);
        Q_EMIT q->accessChanged();
    }

    void restarted(const QString& name) {
        Log::info(Log::modules(), QStringLiteral("Agendas do sistema: %1 recomeçou").arg(name));
        for (auto& [uid, c] : connections) release(c);
        connections.clear();
        if (name == kSources) {
            sources.clear();
            whenAnswered(method(kSources, kSourceManager, kObjectManager, QStringLiteral("GetManagedObjects")),
                         [this](const QDBusMessage& reply) {
                             if (reply.type() == QDBusMessage::ReplyMessage) readManaged(reply);
                             syncSources();
                         });
        }
        syncSources();
    }

    void readManaged(const QDBusMessage& reply) {
        sources.clear();
        const QDBusArgument arg = reply.arguments().value(0).value<QDBusArgument>();
        arg.beginMap();
        while (!arg.atEnd()) {
            QDBusObjectPath path;
            arg.beginMapEntry();
            arg >> path;
            const auto interfaces = interfaceMap(arg);
            arg.endMapEntry();
            if (auto source = sourceOf(interfaces)) sources[path.path()] = std::move(*source);
        }
        arg.endMap();
    }

    void answerWaiters(const std::optional<QString>& failure) {
        auto pending = std::move(waiters);
        waiters.clear();
        for (auto& done : pending) done(failure);
    }

    const SourceData* source(const QString& uid) const {
        for (const auto& [path, s] : sources)
            if (s.uid == uid) return &s;
        return nullptr;
    }

    // Enabled itself and through every parent it names, as the registry counts it.
    bool enabled(const SourceData& s) const {
        const SourceData* at = &s;
        for (int depth = 0; at && depth < 32; ++depth) {
            if (!at->enabled) return false;
            at = at->parent.isEmpty() ? nullptr : source(at->parent);
        }
        return true;
    }

    // Opens the enabled calendars not open yet and lets go of those gone or disabled.
    void syncSources() {
        if (!registry) return;
        std::set<QString> wanted;
        for (const auto& [path, s] : sources)
            if (s.calendar && enabled(s)) wanted.insert(s.uid);
        for (const QString& uid : wanted)
            if (!connections.contains(uid)) open(uid);
        for (auto it = connections.begin(); it != connections.end();) {
            if (wanted.contains(it->first)) {
                ++it;
                continue;
            }
            release(it->second);
            it = connections.erase(it);
        }
        q->noteChange();
    }

    // The calendar's backend keeps it open while this process's connection holds it.
    void open(const QString& uid) {
        Connection& c = connections[uid];
        c.serial = ++serials;
        const quint64 serial = c.serial;
        whenAnswered(method(kFactory, kFactoryPath, kFactoryInterface, QStringLiteral("OpenCalendar"), {uid}),
                     [this, uid, serial](const QDBusMessage& reply) {
                         Connection* c = current(uid, serial);
                         if (!c) return;
                         if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() < 2)
                             return openFailed(uid, reply.errorMessage());
                         c->path = reply.arguments().at(0).toString();
                         c->service = reply.arguments().at(1).toString();
                         whenAnswered(method(c->service, c->path, kCalendarInterface, QStringLiteral("Open")),
                                      [this, uid, serial](const QDBusMessage& reply) { opened(uid, serial, reply); });
                     });
    }

    void opened(const QString& uid, quint64 serial, const QDBusMessage& reply) {
        Connection* c = current(uid, serial);
        if (!c) return;
        if (reply.type() != QDBusMessage::ReplyMessage) {
            c->service.clear();
            return openFailed(uid, reply.errorMessage());
        }
        // The calendar's properties come as name and value, one after the other.
        const QStringList properties = reply.arguments().value(0).toStringList();
        for (qsizetype i = 0; i + 1 < properties.size(); i += 2)
            if (properties[i] == QLatin1String("writable")) c->writable = properties[i + 1] == QLatin1String("true");
        // A calendar can turn read-only and back (a remote one going offline).
        bus().connect(QString(), c->path, kProperties, QStringLiteral("PropertiesChanged"), q,
                      SLOT(calendarChanged(QDBusMessage)));
        q->noteChange();
        whenAnswered(method(c->service, c->path, kCalendarInterface, QStringLiteral("GetView"), {QStringLiteral("#t")}),
                     [this, uid, serial](const QDBusMessage& reply) { viewMade(uid, serial, reply); });
    }

    void openFailed(const QString& uid, const QString& problem) {
        Log::info(Log::modules(), QStringLiteral("Agenda %1 não abriu: %2").arg(uid, problem));
        q->noteChange();
    }

    void viewMade(const QString& uid, quint64 serial, const QDBusMessage& reply) {
        Connection* c = current(uid, serial);
        if (!c) return;
        if (reply.type() != QDBusMessage::ReplyMessage) {
            Log::info(Log::modules(), QStringLiteral("Agenda %1 sem avisos de mudança: %2").arg(uid, reply.errorMessage()));
            return;
        }
        c->view = reply.arguments().value(0).value<QDBusObjectPath>().path();
        // The view's notices come from the backend's own process: any sender on that path.
        for (const char* signal : {"ObjectsAdded", "ObjectsModified", "ObjectsRemoved"})
            bus().connect(QString(), c->view, kViewInterface, QString::fromLatin1(signal), q, SLOT(viewNotice(QDBusMessage)));
        // Only later changes matter, and only that something changed; calls on one connection
        // arrive in order, so the view starts with these settings.
        const QString service = c->service;
        const QString view = c->view;
        bus().call(method(service, view, kViewInterface, QStringLiteral("SetFlags"), {QVariant::fromValue(uint(0))}),
                   QDBus::NoBlock);
        bus().call(method(service, view, kViewInterface, QStringLiteral("SetFieldsOfInterest"),
                          {QStringList{QStringLiteral("UID")}}),
                   QDBus::NoBlock);
        whenAnswered(method(service, view, kViewInterface, QStringLiteral("Start")),
                     [this, uid, serial](const QDBusMessage& reply) {
                         if (!current(uid, serial)) return;
                         if (reply.type() != QDBusMessage::ReplyMessage)
                             Log::info(Log::modules(),
                                       QStringLiteral("Agenda %1 sem avisos de mudança: %2").arg(uid, reply.errorMessage()));
                         // A change made while the view was being set up went unannounced.
                         q->noteChange();
                     });
    }

    Connection* current(const QString& uid, quint64 serial) {
        const auto it = connections.find(uid);
        return it != connections.end() && it->second.serial == serial ? &it->second : nullptr;
    }

    void release(Connection& c) {
        if (!c.view.isEmpty()) {
            for (const char* signal : {"ObjectsAdded", "ObjectsModified", "ObjectsRemoved"})
                bus().disconnect(QString(), c.view, kViewInterface, QString::fromLatin1(signal), q,
                                 SLOT(viewNotice(QDBusMessage)));
            bus().call(method(c.service, c.view, kViewInterface, QStringLiteral("Dispose")), QDBus::NoBlock);
        }
        if (!c.service.isEmpty()) {
            bus().disconnect(QString(), c.path, kProperties, QStringLiteral("PropertiesChanged"), q,
                             SLOT(calendarChanged(QDBusMessage)));
            bus().call(method(c.service, c.path, kCalendarInterface, QStringLiteral("Close")), QDBus::NoBlock);
        }
        c = Connection{};
    }

    QString defaultUid() {
        if (!defaults) {
            GSettingsSchemaSource* schemas = g_settings_schema_source_get_default();
            GSettingsSchema* schema =
                schemas ? g_settings_schema_source_lookup(schemas, "org.gnome.Evolution.DefaultSources", TRUE) : nullptr;
            if (schema) {
                if (g_settings_schema_has_key(schema, "default-calendar")) {
                    defaults = g_settings_new_full(schema, nullptr, nullptr);
                    defaultsHandler = g_signal_connect(
                        defaults, "changed::default-calendar",
                        G_CALLBACK(+[](GSettings*, gchar*, gpointer data) { static_cast<Private*>(data)->q->noteChange(); }),
                        this);
                }
                g_settings_schema_unref(schema);
            }
        }
        QString uid;
        if (defaults) {
            gchar* value = g_settings_get_string(defaults, "default-calendar");
            uid = QString::fromUtf8(value);
            g_free(value);
        }
        return uid.isEmpty() || !source(uid) ? kBuiltinCalendar : uid;
    }

    CalendarStore::Calendar calendar(const QString& uid, const Connection& c) const {
        CalendarStore::Calendar out;
        out.id = uid;
        if (const SourceData* s = source(uid)) {
            out.title = s->title;
            out.color = s->color;
        }
        out.allowsModifications = !c.service.isEmpty() && c.writable;
        return out;
    }

    // `done` on the next turn of the event loop, like every answer of the store.
    void answer(Done done, WriteFailure failure) {
        QMetaObject::invokeMethod(q, [done = std::move(done), failure] {
            if (done) done(std::unexpected(failure));
        }, Qt::QueuedConnection);
    }

    // Looks the event (or the instance) up first, so that one deleted meanwhile reads as not
    // found before its calendar's read-only flag; then hands its stored text to `write`.
    using Write = std::function<void(const Connection& c, const QString& uid, const Stored& stored, Done done)>;
    void withWritableEvent(const QString& eventID, Done done, Write write) {
        const auto id = eventKey(eventID);
        const auto it = id ? connections.find(id->calendar) : connections.end();
        if (it == connections.end() || it->second.service.isEmpty()) return answer(std::move(done), {WriteError::notFound, {}});
        const QString calendar = id->calendar;
        const quint64 serial = it->second.serial;
        lookUp(it->second, id->uid, id->rid, true,
               [this, calendar, serial, uid = id->uid, asked = id->rid, done = std::move(done), write = std::move(write)](
                   std::expected<Stored, WriteFailure> found) mutable {
                   Connection* c = current(calendar, serial);
                   if (!c) return answer(std::move(done), {WriteError::notFound, {}});
                   if (!found) {
                       if (done) done(std::unexpected(found.error()));
                   } else if (!c->writable) {
                       if (done) done(std::unexpected(WriteFailure{WriteError::readOnly, {}}));
                   } else {
                       found->asked = asked;
                       write(*c, uid, *found, std::move(done));
                   }
               });
    }

    // GetObject for the instance. An unchanged instance of a zoned series is named by its wall
    // time, which the backend does not find: it knows it by the UTC instant, asked for second.
    void lookUp(const Connection& c, const QString& uid, const QString& rid, bool firstTry,
                std::function<void(std::expected<Stored, WriteFailure>)> then) {
        const QString service = c.service;
        const QString path = c.path;
        whenAnswered(method(service, path, kCalendarInterface, QStringLiteral("GetObject"), {uid, rid}),
                     [this, service, path, uid, rid, firstTry, then = std::move(then)](const QDBusMessage& reply) mutable {
                         if (reply.type() == QDBusMessage::ReplyMessage) {
                             Stored stored = storedOf(reply.arguments().value(0).toString());
                             stored.rid = rid;
                             return then(std::move(stored));
                         }
                         const WriteFailure failure = writeFailure(reply.errorName(), reply.errorMessage());
                         const bool wallTime = rid.size() == 15 && rid[8] == QLatin1Char('T');
                         if (failure.error != WriteError::notFound || !firstTry || !wallTime)
                             return then(std::unexpected(failure));
                         instantOf(service, path, uid, rid, [this, service, path, uid, failure, then = std::move(then)](
                                                                 std::optional<QString> utc) mutable {
                             const auto it = std::find_if(connections.begin(), connections.end(), [&](const auto& entry) {
                                 return entry.second.service == service && entry.second.path == path;
                             });
                             if (!utc || it == connections.end()) return then(std::unexpected(failure));
                             lookUp(it->second, uid, *utc, false, std::move(then));
                         });
                     });
    }

    // The UTC form of a wall-time recurrence id, in the zone of its series' start.
    void instantOf(const QString& service, const QString& path, const QString& uid, const QString& rid,
                   std::function<void(std::optional<QString>)> then) {
        whenAnswered(method(service, path, kCalendarInterface, QStringLiteral("GetObject"), {uid, QString()}),
                     [rid, then = std::move(then)](const QDBusMessage& reply) {
                         if (reply.type() != QDBusMessage::ReplyMessage) return then(std::nullopt);
                         const Stored master = storedOf(reply.arguments().value(0).toString());
                         if (!master.zone.isValid()) return then(std::nullopt);
                         const QDateTime wall = QDateTime::fromString(rid, QStringLiteral("yyyyMMdd'T'HHmmss"));
                         if (!wall.isValid()) return then(std::nullopt);
                         then(utcText(QDateTime(wall.date(), wall.time(), master.zone)));
                     });
    }

    static Stored storedOf(const QString& text) {
        Stored out;
        out.text = text;
        const ICSParser::Feed feed = ICSParser::parse(text.startsWith(QLatin1String("BEGIN:VCALENDAR"))
                                                          ? text
                                                          : QStringLiteral("BEGIN:VCALENDAR\r\n") + text +
                                                                QStringLiteral("END:VCALENDAR\r\n"));
        if (feed.events.isEmpty()) return out;
        const ICSParser::RawEvent& event = feed.events.first();
        if (const ICSParser::Property* start = event.first(u"DTSTART")) {
            const QString* value = start->param(u"VALUE");
            out.allDay = (value && value->toUpper() == QLatin1String("DATE")) ||
                         (start->value.trimmed().size() == 8 && !start->value.contains(QLatin1Char('T')));
            if (const QString* tzid = start->param(u"TZID")) {
                out.tzid = *tzid;
                if (auto zone = ICSContext::knownZone(*tzid)) out.zone = *zone;
                else if (auto guessed = ICSContext::guessedZone(*tzid)) out.zone = *guessed;
            }
        }
        return out;
    }

    // The answer of a write: a change of the store, or the store's refusal.
    void written(const QDBusMessage& call, Done done) {
        whenAnswered(call, [this, done = std::move(done)](const QDBusMessage& reply) {
            if (reply.type() != QDBusMessage::ReplyMessage) {
                if (done) done(std::unexpected(writeFailure(reply.errorName(), reply.errorMessage())));
                return;
            }
            q->noteChange();
            if (done) done({});
        });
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
    qDBusRegisterMetaType<RemovalKey>();
    qDBusRegisterMetaType<QList<RemovalKey>>();
    d->startRegistry();
}

EdsCalendarStore::~EdsCalendarStore() {
    *d->closing = true;
    m_readers->waitForDone();
    // Answers that still come find the store closing (no `d`) and do nothing.
    d.reset();
}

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
    const auto it = d->connections.find(d->defaultUid());
    if (it == d->connections.end()) return std::nullopt;
    return d->calendar(it->first, it->second);
}

void EdsCalendarStore::sourcesAdded(const QDBusMessage& message) {
    if (!d || !d->registry || message.arguments().size() < 2) return;
    const QString path = message.arguments().at(0).value<QDBusObjectPath>().path();
    if (auto source = sourceOf(interfaceMap(message.arguments().at(1).value<QDBusArgument>()))) {
        d->sources[path] = std::move(*source);
        d->syncSources();
    }
}

void EdsCalendarStore::sourcesRemoved(const QDBusMessage& message) {
    if (!d || !d->registry || message.arguments().isEmpty()) return;
    if (d->sources.erase(message.arguments().at(0).value<QDBusObjectPath>().path())) d->syncSources();
}

void EdsCalendarStore::sourceChanged(const QDBusMessage& message) {
    if (!d || !d->registry || message.arguments().size() < 2) return;
    if (message.arguments().at(0).toString() != kSourceInterface) return;
    const auto it = d->sources.find(message.path());
    if (it == d->sources.end()) return;
    const QVariantMap changed = qdbus_cast<QVariantMap>(message.arguments().at(1));
    const auto data = changed.find(QStringLiteral("Data"));
    if (data == changed.end()) return;
    it->second = readSource(it->second.uid, data->toString());
    d->syncSources();
}

void EdsCalendarStore::calendarChanged(const QDBusMessage& message) {
    if (!d || message.arguments().size() < 2 || message.arguments().at(0).toString() != kCalendarInterface) return;
    const QVariantMap changed = qdbus_cast<QVariantMap>(message.arguments().at(1));
    const auto writable = changed.find(QStringLiteral("Writable"));
    if (writable == changed.end()) return;
    for (auto& [uid, c] : d->connections) {
        if (c.path != message.path() || c.writable == writable->toBool()) continue;
        c.writable = writable->toBool();
        noteChange();
    }
}

void EdsCalendarStore::viewNotice(const QDBusMessage&) {
    if (d) noteChange();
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
        QString service;
        QString path;
    };
    std::vector<Source> sources;
    for (const auto& [uid, c] : d->connections)
        if (!c.service.isEmpty()) sources.push_back({uid, c.service, c.path});
    const quint64 generation = found.generation;
    m_readers->start([this, closing = d->closing, sources = std::move(sources), from, to, generation] {
        std::vector<Event> read;
        for (const Source& s : sources) {
            if (*closing) return;
            auto events = readCalendar(s.uid, s.service, s.path, from, to);
            read.insert(read.end(), std::make_move_iterator(events.begin()), std::make_move_iterator(events.end()));
        }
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
    const auto it = calendar ? d->connections.find(calendar->id) : d->connections.end();
    if (it == d->connections.end() || it->second.service.isEmpty()) return d->answer(std::move(done), {WriteError::noCalendar, {}});
    const QString uid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString text = ics::newEvent(uid, event.title, event.start, event.end, QDateTime::currentDateTimeUtc());
    d->written(method(it->second.service, it->second.path, kCalendarInterface, QStringLiteral("CreateObjects"),
                      {QStringList{text}, QVariant::fromValue(uint(0))}),
               std::move(done));
}

void EdsCalendarStore::update(const QString& eventID, const Change& change, Done done) {
    d->withWritableEvent(eventID, std::move(done), [this, change](const Private::Connection& c, const QString&,
                                                                  const Stored& stored, Done done) {
        std::optional<std::pair<QDate, QDate>> days;
        if (stored.allDay) days = wholeDays(change);
        auto text = ics::changedEvent(stored.text, change.title, change.start, change.end, days, stored.zone);
        if (!text) return d->answer(std::move(done), {WriteError::failed, QStringLiteral("evento ilegível")});
        if (stored.rid != stored.asked && !stored.tzid.isEmpty()) *text = withRecurrenceID(*text, stored.tzid, stored.asked);
        d->written(method(c.service, c.path, kCalendarInterface, QStringLiteral("ModifyObjects"),
                          {QStringList{*text}, QStringLiteral("this"), QVariant::fromValue(uint(0))}),
                   std::move(done));
    });
}

void EdsCalendarStore::remove(const QString& eventID, Done done) {
    d->withWritableEvent(eventID, std::move(done), [this](const Private::Connection& c, const QString& uid,
                                                          const Stored& stored, Done done) {
        QDBusMessage call = method(c.service, c.path, kCalendarInterface, QStringLiteral("RemoveObjects"));
        call.setArguments({QVariant::fromValue(QList<RemovalKey>{{uid, stored.rid}}), QStringLiteral("this"),
                           QVariant::fromValue(uint(0))});
        d->written(call, std::move(done));
    });
}

bool EdsCalendarStore::openInternetAccounts() { return desktop::openGnomeSettings(QStringLiteral("online-accounts")); }

void EdsCalendarStore::openCalendarApp() {
    GAppInfo* app = g_app_info_get_default_for_type("text/calendar", FALSE);
    if (!app) return;
    GError* error = nullptr;
    if (!g_app_info_launch(app, nullptr, nullptr, &error)) {
        Log::info(Log::modules(), QStringLiteral("O aplicativo de agenda não abriu: %1")
                                      .arg(QString::fromUtf8(error ? error->message : "")));
        if (error) g_error_free(error);
    }
    g_object_unref(app);
}

CalendarStore::WriteFailure EdsCalendarStore::writeFailure(const QString& errorName, const QString& message) {
    // GDBus names a GError it has no D-Bus name for by its quark and code.
    static const QString calendarError = QStringLiteral("org.gtk.GDBus.UnmappedGError.Quark._e_2dcal_2dclient_2derror_2dquark.Code");
    static const QString clientError = QStringLiteral("org.gtk.GDBus.UnmappedGError.Quark._e_2dclient_2derror_2dquark.Code");
    enum { objectNotFound = 1 };     // ECalClientError
    enum { permissionDenied = 8 };   // EClientError
    bool numbered = false;
    if (errorName.startsWith(calendarError)) {
        const int code = errorName.mid(calendarError.size()).toInt(&numbered);
        if (numbered && code == objectNotFound) return {WriteError::notFound, {}};
    } else if (errorName.startsWith(clientError)) {
        const int code = errorName.mid(clientError.size()).toInt(&numbered);
        if (numbered && code == permissionDenied) return {WriteError::readOnly, {}};
    }
    // GDBus puts the error's name before the text; the text alone is what a person reads.
    QString text = message;
    if (text.startsWith(QLatin1String("GDBus.Error:"))) text = text.section(QLatin1Char(' '), 1);
    return {WriteError::failed, text};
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
