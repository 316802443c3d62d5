#include "platform/linux/DBusCalls.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusMetaType>
#include <QDBusVariant>

namespace velto::dbus {

void registerTypes() {
    static const bool done = [] {
        qDBusRegisterMetaType<InterfaceMap>();
        qDBusRegisterMetaType<ManagedObjects>();
        return true;
    }();
    (void)done;
}

namespace {
QVariant plain(const QVariant& v) {
    if (v.canConvert<QDBusVariant>() && v.userType() == qMetaTypeId<QDBusVariant>())
        return v.value<QDBusVariant>().variant();
    return v;
}
}  // namespace

std::optional<QVariantList> call(const QDBusConnection& bus, const QString& service, const QString& path,
                                 const QString& interface, const QString& method, const QVariantList& args,
                                 QString* errorName, int timeoutMs) {
    if (!bus.isConnected()) {
        if (errorName) *errorName = QStringLiteral("org.freedesktop.DBus.Error.Disconnected");
        return std::nullopt;
    }
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
    message.setArguments(args);
    const QDBusMessage reply = bus.call(message, QDBus::Block, timeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage) {
        if (errorName) *errorName = reply.errorName();
        return std::nullopt;
    }
    return reply.arguments();
}

std::vector<std::optional<QVariantList>> callAll(const QDBusConnection& bus, const std::vector<QDBusMessage>& calls,
                                                 int timeoutMs) {
    std::vector<std::optional<QVariantList>> answers(calls.size());
    if (!bus.isConnected()) return answers;
    std::vector<QDBusPendingCall> pending;
    pending.reserve(calls.size());
    for (const QDBusMessage& message : calls) pending.push_back(bus.asyncCall(message, timeoutMs));
    for (size_t i = 0; i < pending.size(); ++i) {
        pending[i].waitForFinished();
        const QDBusMessage reply = pending[i].reply();
        if (reply.type() == QDBusMessage::ReplyMessage) answers[i] = reply.arguments();
    }
    return answers;
}

QDBusMessage getAllMessage(const QString& service, const QString& path, const QString& interface) {
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                          QStringLiteral("GetAll"));
    message.setArguments({interface});
    return message;
}

std::optional<QVariantMap> propertiesOf(const std::optional<QVariantList>& answer) {
    if (!answer || answer->isEmpty()) return std::nullopt;
    const QVariant first = answer->constFirst();
    if (first.userType() == qMetaTypeId<QDBusArgument>()) return qdbus_cast<QVariantMap>(first);
    return first.toMap();
}

std::optional<QVariantMap> getAll(const QDBusConnection& bus, const QString& service, const QString& path,
                                  const QString& interface, QString* errorName) {
    return propertiesOf(call(bus, service, path, QStringLiteral("org.freedesktop.DBus.Properties"),
                             QStringLiteral("GetAll"), {interface}, errorName));
}

std::optional<QVariant> get(const QDBusConnection& bus, const QString& service, const QString& path,
                            const QString& interface, const QString& property) {
    const auto reply = call(bus, service, path, QStringLiteral("org.freedesktop.DBus.Properties"),
                            QStringLiteral("Get"), {interface, property});
    if (!reply || reply->isEmpty()) return std::nullopt;
    return plain(reply->constFirst());
}

bool hasOwner(const QDBusConnection& bus, const QString& name) {
    const auto reply = call(bus, QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"), {name});
    return reply && !reply->isEmpty() && reply->constFirst().toBool();
}

std::optional<ManagedObjects> managedObjects(const QDBusConnection& bus, const QString& service, const QString& path,
                                             QString* errorName, int timeoutMs) {
    registerTypes();
    const auto reply = call(bus, service, path, QStringLiteral("org.freedesktop.DBus.ObjectManager"),
                            QStringLiteral("GetManagedObjects"), {}, errorName, timeoutMs);
    if (!reply || reply->isEmpty()) return std::nullopt;
    const QVariant first = reply->constFirst();
    if (first.userType() != qMetaTypeId<QDBusArgument>()) return std::nullopt;
    return qdbus_cast<ManagedObjects>(first);
}

bool boolOf(const QVariantMap& map, const QString& key, bool fallback) {
    const auto it = map.constFind(key);
    if (it == map.constEnd()) return fallback;
    const QVariant v = plain(*it);
    return v.typeId() == QMetaType::Bool ? v.toBool() : fallback;
}

qint64 intOf(const QVariantMap& map, const QString& key, qint64 fallback) {
    const auto it = map.constFind(key);
    if (it == map.constEnd()) return fallback;
    bool ok = false;
    const QVariant v = plain(*it);
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::UChar:
    case QMetaType::Short:
    case QMetaType::UShort: {
        const qint64 n = v.toLongLong(&ok);
        return ok ? n : fallback;
    }
    default: return fallback;
    }
}

double doubleOf(const QVariantMap& map, const QString& key, double fallback) {
    const auto it = map.constFind(key);
    if (it == map.constEnd()) return fallback;
    bool ok = false;
    const double n = plain(*it).toDouble(&ok);
    return ok ? n : fallback;
}

QString stringOf(const QVariantMap& map, const QString& key) {
    const auto it = map.constFind(key);
    if (it == map.constEnd()) return {};
    const QVariant v = plain(*it);
    return v.typeId() == QMetaType::QString ? v.toString() : QString();
}

QStringList stringsOf(const QVariantMap& map, const QString& key) {
    const auto it = map.constFind(key);
    if (it == map.constEnd()) return {};
    QVariant v = plain(*it);
    if (v.userType() == qMetaTypeId<QDBusArgument>()) return qdbus_cast<QStringList>(v);
    return v.typeId() == QMetaType::QStringList ? v.toStringList() : QStringList();
}

QString pathOf(const QVariantMap& map, const QString& key) {
    const auto it = map.constFind(key);
    if (it == map.constEnd()) return {};
    const QVariant v = plain(*it);
    if (v.userType() == qMetaTypeId<QDBusObjectPath>()) return v.value<QDBusObjectPath>().path();
    return {};
}

}  // namespace velto::dbus
