#pragma once

// Short, bounded calls to system services over D-Bus. A service that is missing answers at once
// with an error; one that hangs is given up after the time-out, and the caller takes its neutral
// answer.

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QMap>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <optional>

namespace velto::dbus {

constexpr int defaultTimeoutMs = 250;

using InterfaceMap = QMap<QString, QVariantMap>;
using ManagedObjects = QMap<QDBusObjectPath, InterfaceMap>;

// The reply's arguments; none on an error or time-out. `errorName` receives the error's name.
std::optional<QVariantList> call(const QDBusConnection& bus, const QString& service, const QString& path,
                                 const QString& interface, const QString& method, const QVariantList& args = {},
                                 QString* errorName = nullptr, int timeoutMs = defaultTimeoutMs);

std::optional<QVariantMap> getAll(const QDBusConnection& bus, const QString& service, const QString& path,
                                  const QString& interface, QString* errorName = nullptr);
std::optional<QVariant> get(const QDBusConnection& bus, const QString& service, const QString& path,
                            const QString& interface, const QString& property);

// Whether the name has an owner on the bus now (no activation).
bool hasOwner(const QDBusConnection& bus, const QString& name);

std::optional<ManagedObjects> managedObjects(const QDBusConnection& bus, const QString& service,
                                             const QString& path = QStringLiteral("/"),
                                             QString* errorName = nullptr);

// A property map's value as a plain type; `fallback` when absent or of another kind.
bool boolOf(const QVariantMap& map, const QString& key, bool fallback = false);
qint64 intOf(const QVariantMap& map, const QString& key, qint64 fallback = 0);
double doubleOf(const QVariantMap& map, const QString& key, double fallback = 0);
QString stringOf(const QVariantMap& map, const QString& key);

}  // namespace velto::dbus
