#pragma once

// Short, bounded calls to system services over D-Bus. A service that is missing answers at once
// with an error; one that hangs is given up after the time-out, and the caller takes its neutral
// answer.

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <optional>
#include <vector>

namespace velto::dbus {

constexpr int defaultTimeoutMs = 250;

using InterfaceMap = QMap<QString, QVariantMap>;
using ManagedObjects = QMap<QDBusObjectPath, InterfaceMap>;
// Makes the two maps above known to Qt's D-Bus type system (once; any thread).
void registerTypes();

// The reply's arguments; none on an error or time-out. `errorName` receives the error's name.
std::optional<QVariantList> call(const QDBusConnection& bus, const QString& service, const QString& path,
                                 const QString& interface, const QString& method, const QVariantList& args = {},
                                 QString* errorName = nullptr, int timeoutMs = defaultTimeoutMs);

// Several calls at once: all are sent before the first answer is awaited, so they cost one
// round trip, not one each. The answers come in the order of the calls.
std::vector<std::optional<QVariantList>> callAll(const QDBusConnection& bus, const std::vector<QDBusMessage>& calls,
                                                 int timeoutMs = defaultTimeoutMs);
// The message of Properties.GetAll, for callAll; its answer's map through propertiesOf().
QDBusMessage getAllMessage(const QString& service, const QString& path, const QString& interface);
std::optional<QVariantMap> propertiesOf(const std::optional<QVariantList>& answer);

std::optional<QVariantMap> getAll(const QDBusConnection& bus, const QString& service, const QString& path,
                                  const QString& interface, QString* errorName = nullptr);
std::optional<QVariant> get(const QDBusConnection& bus, const QString& service, const QString& path,
                            const QString& interface, const QString& property);

// Whether the name has an owner on the bus now (no activation).
bool hasOwner(const QDBusConnection& bus, const QString& name);

std::optional<ManagedObjects> managedObjects(const QDBusConnection& bus, const QString& service,
                                             const QString& path = QStringLiteral("/"),
                                             QString* errorName = nullptr, int timeoutMs = defaultTimeoutMs);

// A property map's value as a plain type; `fallback` when absent or of another kind.
bool boolOf(const QVariantMap& map, const QString& key, bool fallback = false);
qint64 intOf(const QVariantMap& map, const QString& key, qint64 fallback = 0);
double doubleOf(const QVariantMap& map, const QString& key, double fallback = 0);
QString stringOf(const QVariantMap& map, const QString& key);
QStringList stringsOf(const QVariantMap& map, const QString& key);
// An object path value ("o"), as its text; empty when absent or of another kind.
QString pathOf(const QVariantMap& map, const QString& key);

}  // namespace velto::dbus
