#pragma once

#include "core/persistence/DataCipher.h"
#include "core/persistence/JSONFileStore.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace velto {

class Clock;
class Notifier;
class PermissionsCenter;

// The answer to every post.
struct SendResult {
    enum class Case {
        delivered,      // shown now, or kept to be shown at its date
        notAuthorized,  // notifications are not allowed, also after asking
        unavailable,    // there is no desktop session to show notifications in
        failed,         // the server refused (its text), or the date is past ("Data no passado")
    };
    Case which = Case::delivered;
    QString message;  // failed only

    static SendResult delivered() { return {Case::delivered, {}}; }
    static SendResult notAuthorized() { return {Case::notAuthorized, {}}; }
    static SendResult unavailable() { return {Case::unavailable, {}}; }
    static SendResult failed(QString text) { return {Case::failed, std::move(text)}; }
    bool operator==(const SendResult&) const = default;
};

// A notification waiting for its date, as kept in notifications.json.
struct ScheduledNotification {
    QString identifier;
    QString title;
    QString body;
    QDateTime date;  // whole seconds

    bool operator==(const ScheduledNotification&) const = default;
};
Json toJson(const ScheduledNotification& n);
void fromJson(const Json& j, ScheduledNotification& n);

// The program's local notifications: finished timers, task reminders, calendar alerts and the
// settings' test notification. Main thread.
//
// Identifiers are the caller's: posting again with an identifier replaces the earlier
// notification of that identifier (on screen, or still waiting for its date). By convention each
// caller keeps its own prefix ("task.<uuid>", "event.<id>") so that it can withdraw all of its
// waiting notifications at once with cancelPending(prefix).
//
// Scheduling is done here, not by the desktop: waiting requests are kept, sealed, in
// notifications.json and armed on the clock; at start-up every request whose date passed while
// the program was closed is shown at once, the others are armed again.
//
//   notifier.send("Timer concluído", label, QUuid::createUuid().toString(QUuid::WithoutBraces));
//   notifier.schedule("task." + id, "Lembrete", title, due, [](SendResult r) { ... });
//   notifier.cancel({"task." + id});
//   notifier.cancelPending("event.", [] { ... then schedule the new alerts ... });
//
// Every `done` runs once, on the main thread, after the call has returned.
class SystemNotifier : public QObject {
    Q_OBJECT
public:
    using Done = std::function<void(SendResult)>;
    // A waiting request is looked at again at least this often, so that a clock set forward or a
    // suspended machine does not hold it back for long.
    static constexpr double longestWait = 60;

    // `storeURL` is notifications.json; `cipher` seals it.
    SystemNotifier(PermissionsCenter& permissions, Notifier& notifier, Clock& clock, QString storeURL,
                   std::optional<DataCipher> cipher, QObject* parent = nullptr);
    ~SystemNotifier() override;

    // A desktop session exists; when false every post answers unavailable and cancels do nothing.
    bool isAvailable() const;

    // Shows a notification now. When notifications were never read, they are read first (and
    // asked for when still undecided).
    void send(const QString& title, const QString& body, const QString& identifier, Done done = {});
    // Shows a notification at a date, to the second. A date not later than now answers
    // failed("Data no passado") before anything else is looked at; a date inside the second that
    // has already begun is shown at once.
    void schedule(const QString& identifier, const QString& title, const QString& body, const QDateTime& at,
                  Done done = {});
    // Withdraws the waiting requests with these identifiers; notifications already shown stay.
    void cancel(const QStringList& identifiers);
    // Withdraws every waiting request whose identifier begins with `prefix` (case-sensitive).
    void cancelPending(const QString& prefix, std::function<void()> done = {});

    // The waiting requests, earliest first.
    const std::vector<ScheduledNotification>& pending() const { return m_pending; }

private:
    bool allowed(const class PermissionStatus& status) const;
    void deliver(const QString& identifier, const QString& title, const QString& body, Done done);
    void answer(Done done, SendResult result);
    void keep(ScheduledNotification request);
    void save();
    void arm();
    void fire();

    PermissionsCenter& m_permissions;
    Notifier& m_notifier;
    Clock& m_clock;
    JSONFileStore<std::vector<ScheduledNotification>> m_store;
    std::vector<ScheduledNotification> m_pending;
    QHash<QString, quint32> m_shown;  // identifier → the server's number, for replacing
    quint64 m_timer = 0;
};

}  // namespace velto
