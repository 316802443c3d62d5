#include "platform/linux/BluezNearbySend.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QSet>
#include <QTimer>

#include <algorithm>

namespace velto {

namespace {

const QString kBluez = QStringLiteral("org.bluez");
const QString kAdapter = QStringLiteral("org.bluez.Adapter1");
const QString kDevice = QStringLiteral("org.bluez.Device1");
const QString kObex = QStringLiteral("org.bluez.obex");
const QString kClientPath = QStringLiteral("/org/bluez/obex");
const QString kClient = QStringLiteral("org.bluez.obex.Client1");
const QString kObjectPush = QStringLiteral("org.bluez.obex.ObjectPush1");
const QString kTransfer = QStringLiteral("org.bluez.obex.Transfer1");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kObjectManager = QStringLiteral("org.freedesktop.DBus.ObjectManager");

constexpr int kListTimeoutMs = 3000;
// obexd is started on demand: give it time to come up.
constexpr int kStartTimeoutMs = 8000;
// A session waits for the radio link to the device.
constexpr int kConnectTimeoutMs = 120000;
constexpr int kCallTimeoutMs = 10000;
// How often a transfer under way is also asked directly, in case its service went away without a word.
constexpr qint64 kCheckEveryMs = 2000;

using Kind = NearbySend::Failure::Kind;

// Serves this thread's events (the bus's signals) in turns of at most 50 ms.
class Waiter {
public:
    Waiter() {
        m_tick.setInterval(50);
        QObject::connect(&m_tick, &QTimer::timeout, &m_loop, &QEventLoop::quit);
        m_tick.start();
    }
    void turn() { m_loop.exec(); }
    // Turns until `done`; false as soon as `stop` says so.
    bool until(const std::function<bool()>& done, const std::function<bool()>& stop) {
        while (!done()) {
            if (stop()) return false;
            turn();
        }
        return true;
    }

private:
    QEventLoop m_loop;
    QTimer m_tick;
};

bool serviceMissing(const QString& errorName) {
    return errorName == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown") ||
           errorName == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner") ||
           errorName == QLatin1String("org.freedesktop.DBus.Error.NoReply") ||
           errorName == QLatin1String("org.freedesktop.DBus.Error.Disconnected") ||
           errorName.startsWith(QLatin1String("org.freedesktop.DBus.Error.Spawn"));
}

QDBusMessage obexCall(const QString& path, const QString& interface, const QString& method, const QVariantList& args = {}) {
    QDBusMessage message = QDBusMessage::createMethodCall(kObex, path, interface, method);
    message.setArguments(args);
    return message;
}

void removeSession(const QDBusConnection& bus, const QString& session) {
    bus.call(obexCall(kClientPath, kClient, QStringLiteral("RemoveSession"), {QVariant::fromValue(QDBusObjectPath(session))}),
             QDBus::Block, kCallTimeoutMs);
}

// A session asked for by a send that was cancelled meanwhile: closed as soon as it exists, by the
// main thread, since the sending thread has gone on.
void closeWhenCreated(const QDBusConnection& bus, const QDBusPendingCall& pending) {
    auto* late = new QDBusPendingCallWatcher(pending);
    QObject::connect(late, &QDBusPendingCallWatcher::finished, late, [bus](QDBusPendingCallWatcher* watcher) {
        const QDBusMessage reply = watcher->reply();
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
            bus.asyncCall(obexCall(kClientPath, kClient, QStringLiteral("RemoveSession"), {reply.arguments().constFirst()}));
        watcher->deleteLater();
    });
    if (QCoreApplication::instance()) late->moveToThread(QCoreApplication::instance()->thread());
}

QVariantMap mapOf(const QVariant& value) {
    if (value.userType() == qMetaTypeId<QDBusArgument>()) return qdbus_cast<QVariantMap>(value);
    return value.toMap();
}

}  // namespace

void ObexTransferWatch::propertiesChanged(const QDBusMessage& message) {
    const QVariantList args = message.arguments();
    if (args.size() < 2 || args[0].toString() != kTransfer) return;
    const QVariantMap changed = mapOf(args[1]);
    State& state = transfers[message.path()];
    if (changed.contains(QStringLiteral("Status"))) state.status = dbus::stringOf(changed, QStringLiteral("Status"));
    if (changed.contains(QStringLiteral("Transferred")))
        state.transferred = dbus::intOf(changed, QStringLiteral("Transferred"), state.transferred);
}

void ObexTransferWatch::interfacesRemoved(const QDBusMessage& message) {
    const QVariantList args = message.arguments();
    if (args.size() < 2 || args[0].userType() != qMetaTypeId<QDBusObjectPath>()) return;
    QStringList interfaces = args[1].toStringList();
    if (args[1].userType() == qMetaTypeId<QDBusArgument>()) interfaces = qdbus_cast<QStringList>(args[1]);
    if (interfaces.contains(kTransfer)) transfers[args[0].value<QDBusObjectPath>().path()].removed = true;
}

BluezNearbySend::BluezNearbySend() : BluezNearbySend(QDBusConnection::systemBus(), QDBusConnection::sessionBus()) {}

BluezNearbySend::BluezNearbySend(QDBusConnection system, QDBusConnection session)
    : m_system(std::move(system)), m_session(std::move(session)) {
    dbus::registerTypes();
}

std::expected<QList<NearbySend::Device>, NearbySend::Unavailable> BluezNearbySend::receiversIn(
    const dbus::ManagedObjects& objects) {
    QSet<QString> adapters, powered;
    for (auto it = objects.constBegin(); it != objects.constEnd(); ++it) {
        const auto adapter = it->constFind(kAdapter);
        if (adapter == it->constEnd()) continue;
        adapters.insert(it.key().path());
        if (dbus::boolOf(*adapter, QStringLiteral("Powered"))) powered.insert(it.key().path());
    }
    if (adapters.isEmpty()) return std::unexpected(Unavailable::noAdapter);
    if (powered.isEmpty()) return std::unexpected(Unavailable::poweredOff);

    QList<Device> found;
    for (auto it = objects.constBegin(); it != objects.constEnd(); ++it) {
        const auto device = it->constFind(kDevice);
        if (device == it->constEnd()) continue;
        const QVariantMap& d = *device;
        if (!dbus::boolOf(d, QStringLiteral("Paired")) || dbus::boolOf(d, QStringLiteral("Blocked"))) continue;
        if (!powered.contains(dbus::pathOf(d, QStringLiteral("Adapter")))) continue;
        const QStringList uuids = dbus::stringsOf(d, QStringLiteral("UUIDs"));
        const bool push = std::any_of(uuids.begin(), uuids.end(), [](const QString& uuid) {
            return uuid.compare(QLatin1String(kObjectPushUUID), Qt::CaseInsensitive) == 0;
        });
        const QString address = dbus::stringOf(d, QStringLiteral("Address"));
        if (!push || address.isEmpty()) continue;
        QString name = dbus::stringOf(d, QStringLiteral("Alias"));
        if (name.isEmpty()) name = dbus::stringOf(d, QStringLiteral("Name"));
        if (name.isEmpty()) name = address;
        found.push_back({it.key().path(), address, name});
    }
    if (found.isEmpty()) return std::unexpected(Unavailable::noReceiver);
    std::stable_sort(found.begin(), found.end(), [](const Device& a, const Device& b) {
        return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
    });
    return found;
}

std::expected<QList<NearbySend::Device>, NearbySend::Unavailable> BluezNearbySend::receivers() {
    const auto objects = dbus::managedObjects(m_system, kBluez, QStringLiteral("/"), nullptr, kListTimeoutMs);
    if (!objects) return std::unexpected(Unavailable::noAdapter);
    auto found = receiversIn(*objects);
    if (!found) return found;
    // Starts obexd when it is not running yet.
    if (!dbus::call(m_session, kObex, QStringLiteral("/"), QStringLiteral("org.freedesktop.DBus.Peer"),
                    QStringLiteral("Ping"), {}, nullptr, kStartTimeoutMs))
        return std::unexpected(Unavailable::noService);
    return found;
}

std::expected<void, NearbySend::Failure> BluezNearbySend::send(const Device& device, const QStringList& files,
                                                               const Progress& progress, const Cancelled& cancelled) {
    const auto stop = [&] { return cancelled && cancelled(); };
    const auto fail = [](Kind kind, const QString& file, const QString& message = {}) {
        return std::unexpected(Failure{kind, file, message});
    };

    ObexTransferWatch watch;
    m_session.connect(kObex, QString(), kProperties, QStringLiteral("PropertiesChanged"), {kTransfer}, QString(), &watch,
                      SLOT(propertiesChanged(QDBusMessage)));
    m_session.connect(kObex, QStringLiteral("/"), kObjectManager, QStringLiteral("InterfacesRemoved"), &watch,
                      SLOT(interfacesRemoved(QDBusMessage)));
    struct Unsubscribe {
        QDBusConnection bus;
        ObexTransferWatch* watch;
        ~Unsubscribe() {
            bus.disconnect(kObex, QString(), kProperties, QStringLiteral("PropertiesChanged"), {kTransfer}, QString(),
                           watch, SLOT(propertiesChanged(QDBusMessage)));
            bus.disconnect(kObex, QStringLiteral("/"), kObjectManager, QStringLiteral("InterfacesRemoved"), watch,
                           SLOT(interfacesRemoved(QDBusMessage)));
        }
    } unsubscribe{m_session, &watch};
    Waiter waiter;

    QDBusPendingCall creating = m_session.asyncCall(
        obexCall(kClientPath, kClient, QStringLiteral("CreateSession"),
                 {device.address, QVariantMap{{QStringLiteral("Target"), QStringLiteral("opp")}}}),
        kConnectTimeoutMs);
    if (!waiter.until([&] { return creating.isFinished(); }, stop)) {
        closeWhenCreated(m_session, creating);
        return fail(Kind::cancelled, QString());
    }
    const QDBusMessage created = creating.reply();
    if (created.type() != QDBusMessage::ReplyMessage || created.arguments().isEmpty())
        return fail(serviceMissing(created.errorName()) ? Kind::noService : Kind::unreachable, QString(),
                    created.errorMessage());
    const QString session = created.arguments().constFirst().value<QDBusObjectPath>().path();

    for (int i = 0; i < files.size(); ++i) {
        const QString& file = files[i];
        if (stop()) {
            removeSession(m_session, session);
            return fail(Kind::cancelled, file);
        }
        QDBusPendingCall sending = m_session.asyncCall(obexCall(session, kObjectPush, QStringLiteral("SendFile"), {file}),
                                                       kCallTimeoutMs);
        waiter.until([&] { return sending.isFinished(); }, [] { return false; });
        const QDBusMessage sent = sending.reply();
        if (sent.type() != QDBusMessage::ReplyMessage || sent.arguments().size() < 2) {
            removeSession(m_session, session);
            return fail(serviceMissing(sent.errorName()) ? Kind::noService : Kind::refused, file, sent.errorMessage());
        }
        const QString transfer = sent.arguments()[0].value<QDBusObjectPath>().path();
        const QVariantMap initial = mapOf(sent.arguments()[1]);
        const qint64 size = dbus::intOf(initial, QStringLiteral("Size"), QFileInfo(file).size());

        QElapsedTimer sinceCheck;
        sinceCheck.start();
        qint64 shown = -1;
        for (;;) {
            ObexTransferWatch::State state = watch.transfers.value(transfer);
            if (sinceCheck.elapsed() >= kCheckEveryMs && state.status != QLatin1String("complete") &&
                state.status != QLatin1String("error") && !state.removed) {
                sinceCheck.restart();
                QString error;
                const auto answer = dbus::call(m_session, kObex, transfer, kProperties, QStringLiteral("Get"),
                                               {kTransfer, QStringLiteral("Status")}, &error, kCallTimeoutMs);
                // What the bus delivered before the answer counts first.
                QCoreApplication::sendPostedEvents(&watch);
                ObexTransferWatch::State& known = watch.transfers[transfer];
                if (answer && !answer->isEmpty() && known.status != QLatin1String("complete") &&
                    known.status != QLatin1String("error"))
                    known.status = answer->constFirst().value<QDBusVariant>().variant().toString();
                // Gone without a last word: its service or its object went away.
                if (!answer && error != QLatin1String("org.freedesktop.DBus.Error.NoReply") &&
                    known.status != QLatin1String("complete"))
                    known.removed = true;
                state = known;
            }
            if (state.transferred >= 0 && state.transferred != shown && progress) {
                shown = state.transferred;
                progress(i, std::min(shown, size), size);
            }
            if (state.status == QLatin1String("complete")) break;
            if (state.status == QLatin1String("error") || state.removed) {
                removeSession(m_session, session);
                return fail(Kind::interrupted, file);
            }
            if (stop()) {
                m_session.call(obexCall(transfer, kTransfer, QStringLiteral("Cancel")), QDBus::Block, kCallTimeoutMs);
                removeSession(m_session, session);
                return fail(Kind::cancelled, file);
            }
            waiter.turn();
        }
        if (progress) progress(i, size, size);
    }
    removeSession(m_session, session);
    return {};
}

}  // namespace velto
