#include "system/notifications/SystemNotifier.h"

#include "core/logging/Log.h"
#include "core/permissions/PermissionStatus.h"
#include "core/support/Clock.h"
#include "platform/Notifier.h"
#include "system/permissions/PermissionsCenter.h"

#include <QPointer>

#include <algorithm>

namespace velto {

Json toJson(const ScheduledNotification& n) {
    Json j = Json::object();
    j["identifier"] = json::encode(n.identifier);
    j["title"] = json::encode(n.title);
    j["body"] = json::encode(n.body);
    j["date"] = json::encode(n.date);
    return j;
}

void fromJson(const Json& j, ScheduledNotification& n) {
    n.identifier = json::field<QString>(j, "identifier");
    n.title = json::field<QString>(j, "title");
    n.body = json::field<QString>(j, "body");
    n.date = json::field<QDateTime>(j, "date");
}

namespace {
QDateTime wholeSecond(const QDateTime& when) {
    return QDateTime::fromSecsSinceEpoch(when.toSecsSinceEpoch(), Qt::UTC);
}
}  // namespace

SystemNotifier::SystemNotifier(PermissionsCenter& permissions, Notifier& notifier, Clock& clock, QString storeURL,
                               std::optional<DataCipher> cipher, QObject* parent)
    : QObject(parent),
      m_permissions(permissions),
      m_notifier(notifier),
      m_clock(clock),
      m_store(std::move(storeURL), std::move(cipher), clock) {
    auto loaded = m_store.load();
    if (loaded.value) m_pending = std::move(*loaded.value);
    if (const auto issue = loaded.issue(QStringLiteral("Notificações agendadas")))
        Log::error(Log::storage(), *issue);
    std::stable_sort(m_pending.begin(), m_pending.end(),
                     [](const auto& a, const auto& b) { return a.date < b.date; });
    // What fell due while the program was closed is shown as soon as the event loop runs.
    if (!m_pending.empty()) m_timer = m_clock.schedule(0, [this] {
        m_timer = 0;
        fire();
    });
}

SystemNotifier::~SystemNotifier() {
    if (m_timer) m_clock.cancel(m_timer);
}

bool SystemNotifier::isAvailable() const { return m_notifier.isAvailable(); }

bool SystemNotifier::allowed(const PermissionStatus& status) const {
    return status.isGranted() || status == PermissionStatus::partial(QStringLiteral("Entrega silenciosa"));
}

void SystemNotifier::answer(Done done, SendResult result) {
    if (!done) return;
    QMetaObject::invokeMethod(this, [done = std::move(done), result] { done(result); }, Qt::QueuedConnection);
}

void SystemNotifier::send(const QString& title, const QString& body, const QString& identifier, Done done) {
    if (!isAvailable()) return answer(std::move(done), SendResult::unavailable());
    PermissionStatus status = m_permissions.status(PermissionKind::notifications);
    if (status == PermissionStatus::notDetermined()) {
        m_permissions.refresh(PermissionKind::notifications);
        status = m_permissions.status(PermissionKind::notifications);
        if (status == PermissionStatus::notDetermined()) status = m_permissions.request(PermissionKind::notifications);
    }
    if (!allowed(status)) return answer(std::move(done), SendResult::notAuthorized());
    deliver(identifier, title, body, std::move(done));
}

void SystemNotifier::schedule(const QString& identifier, const QString& title, const QString& body,
                              const QDateTime& at, Done done) {
    if (!isAvailable()) return answer(std::move(done), SendResult::unavailable());
    const QDateTime now = m_clock.now();
    if (!(at > now)) return answer(std::move(done), SendResult::failed(QStringLiteral("Data no passado")));
    PermissionStatus status = m_permissions.status(PermissionKind::notifications);
    if (status == PermissionStatus::notDetermined()) status = m_permissions.request(PermissionKind::notifications);
    if (!allowed(status)) return answer(std::move(done), SendResult::notAuthorized());

    const QDateTime due = wholeSecond(at);
    // Within the second that has already begun: its start lies behind us, so it is shown now
    // rather than waiting for a moment that has passed.
    if (due <= now) {
        cancel({identifier});
        return deliver(identifier, title, body, std::move(done));
    }
    keep({identifier, title, body, due});
    answer(std::move(done), SendResult::delivered());
}

void SystemNotifier::deliver(const QString& identifier, const QString& title, const QString& body, Done done) {
    const quint32 replaces = m_shown.value(identifier, 0);
    // The desktop's notifier may outlive this one and answer after it is gone.
    QPointer<SystemNotifier> self(this);
    m_notifier.notify(title, body, replaces, [self, identifier, done = std::move(done)](Notifier::Result result) {
        if (!self) return;
        if (result) self->m_shown.insert(identifier, *result);
        if (!done) return;
        done(result ? SendResult::delivered() : SendResult::failed(result.error()));
    });
}

void SystemNotifier::keep(ScheduledNotification request) {
    std::erase_if(m_pending, [&](const auto& p) { return p.identifier == request.identifier; });
    const auto at = std::upper_bound(m_pending.begin(), m_pending.end(), request.date,
                                     [](const QDateTime& d, const auto& p) { return d < p.date; });
    m_pending.insert(at, std::move(request));
    save();
    arm();
}

void SystemNotifier::cancel(const QStringList& identifiers) {
    if (!isAvailable()) return;
    const auto removed =
        std::erase_if(m_pending, [&](const auto& p) { return identifiers.contains(p.identifier); });
    if (!removed) return;
    save();
    arm();
}

void SystemNotifier::cancelPending(const QString& prefix, std::function<void()> done) {
    if (isAvailable()) {
        const auto removed = std::erase_if(
            m_pending, [&](const auto& p) { return p.identifier.startsWith(prefix, Qt::CaseSensitive); });
        if (removed) {
            save();
            arm();
        }
    }
    if (done) QMetaObject::invokeMethod(this, std::move(done), Qt::QueuedConnection);
}

void SystemNotifier::save() {
    if (auto saved = m_store.save(m_pending); !saved) {
        // Still shown while the program runs; only a restart would lose it.
        Log::error(Log::storage(), QStringLiteral("Não foi possível gravar as notificações agendadas: %1")
                                       .arg(saved.error().description()));
    }
}

void SystemNotifier::arm() {
    if (m_timer) m_clock.cancel(m_timer);
    m_timer = 0;
    if (m_pending.empty()) return;
    const double wait = std::max<qint64>(0, m_clock.now().msecsTo(m_pending.front().date)) / 1000.0;
    m_timer = m_clock.schedule(std::min(wait, longestWait), [this] {
        m_timer = 0;
        fire();
    });
}

void SystemNotifier::fire() {
    const QDateTime now = m_clock.now();
    std::vector<ScheduledNotification> due;
    while (!m_pending.empty() && m_pending.front().date <= now) {
        due.push_back(std::move(m_pending.front()));
        m_pending.erase(m_pending.begin());
    }
    if (!due.empty()) save();
    arm();
    for (const auto& n : due) {
        deliver(n.identifier, n.title, n.body, [identifier = n.identifier](SendResult result) {
            if (result.which != SendResult::Case::delivered)
                Log::error(Log::app(), QStringLiteral("Notificação %1 não foi mostrada: %2")
                                           .arg(identifier, result.message));
        });
    }
}

}  // namespace velto
