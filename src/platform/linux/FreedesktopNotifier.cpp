#include "platform/linux/FreedesktopNotifier.h"

#include "platform/linux/DBusCalls.h"

#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>

namespace velto {

namespace {
const QString service = QStringLiteral("org.freedesktop.Notifications");
const QString path = QStringLiteral("/org/freedesktop/Notifications");
}  // namespace

namespace freedesktopnotify {
QString escapeBody(const QString& body) { return body.toHtmlEscaped().replace(QLatin1String("&quot;"), QLatin1String("\"")); }
}  // namespace freedesktopnotify

FreedesktopNotifier::FreedesktopNotifier(QObject* parent) : FreedesktopNotifier(QDBusConnection::sessionBus(), parent) {}

FreedesktopNotifier::FreedesktopNotifier(const QDBusConnection& bus, QObject* parent) : Notifier(parent), m_bus(bus) {
    // Another server may read bodies differently.
    auto* watcher = new QDBusServiceWatcher(service, m_bus, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(watcher, &QDBusServiceWatcher::serviceOwnerChanged, this, [this] { m_markup.reset(); });
}

bool FreedesktopNotifier::serverAnswers() {
    if (dbus::hasOwner(m_bus, service))
        return dbus::call(m_bus, service, path, service, QStringLiteral("GetServerInformation"), {}, nullptr, timeoutMs)
            .has_value();
    // A server the bus starts on demand answers the first notification; asking it now would
    // wait for it to start.
    const auto names = dbus::call(m_bus, QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                  QStringLiteral("org.freedesktop.DBus"), QStringLiteral("ListActivatableNames"));
    return names && !names->isEmpty() && names->constFirst().toStringList().contains(service);
}

bool FreedesktopNotifier::readsMarkup() {
    if (m_markup) return *m_markup;
    QString error;
    const auto reply = dbus::call(m_bus, service, path, service, QStringLiteral("GetCapabilities"), {}, &error, timeoutMs);
    const bool markup = reply && !reply->isEmpty() && reply->constFirst().toStringList().contains(QStringLiteral("body-markup"));
    if (reply) m_markup = markup;
    return markup;
}

void FreedesktopNotifier::notify(const QString& title, const QString& body, quint32 replaces,
                                 std::function<void(Result)> done) {
    auto finish = [this, done = std::move(done)](Result result) mutable {
        if (!done) return;
        QMetaObject::invokeMethod(this, [done = std::move(done), result] { done(result); }, Qt::QueuedConnection);
    };
    if (!m_bus.isConnected()) {
        finish(std::unexpected(QStringLiteral("Sem conexão com a sessão do desktop")));
        return;
    }
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, service, QStringLiteral("Notify"));
    QVariantMap hints;
    hints.insert(QStringLiteral("sound-name"), QStringLiteral("message-new-instant"));
    message.setArguments({QStringLiteral("Velto Deck"), replaces, QString(), title,
                          readsMarkup() ? freedesktopnotify::escapeBody(body) : body, QStringList(), hints,
                          int(-1)});
    // Nothing waits for this answer, and a server the bus starts on demand takes a moment.
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(message, notifyTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [watcher, finish = std::move(finish)](QDBusPendingCallWatcher*) mutable {
                const QDBusPendingReply<quint32> reply = *watcher;
                watcher->deleteLater();
                if (reply.isError()) finish(std::unexpected(reply.error().message()));
                else finish(reply.value());
            });
}

}  // namespace velto
