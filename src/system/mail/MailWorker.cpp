// The account worker: one thread per account that keeps a connection to INBOX, hands what it
// fetched to the service on the main thread and reconnects after failures. It looks at its stop
// request before each attempt, before each cycle, after a failure and after a pause; a stop
// while it waits on the network closes the connection, which ends the wait at once.

#include "system/mail/MailService.h"

#include "system/mail/ThreadHop.h"

#include <algorithm>
#include <limits>

namespace velto {

namespace {

// What ended an attempt: an error of the connection, or a stop request.
struct Ended {
    std::optional<IMAPError> error;  // none: stopped
};

}  // namespace

void MailService::run(std::stop_token stop, const WorkerSetup& setup) {
    MailService* service = setup.service;
    const MailAccount account = setup.account;
    const QUuid id = account.id;
    const auto control = setup.control;
    if (stop.stop_requested()) return;

    auto status = [&](const Status& s) {
        hop::post(service, [service, control, id, s] {
            if (service->isCurrent(control)) service->setStatus(id, s);
        });
    };

    double delay = firstDelay;
    for (;;) {
        // The password, read afresh on the main thread before every attempt.
        const auto read = hop::call(service, stop, [service, id] { return service->m_passwords.read(id); });
        if (!read || stop.stop_requested()) return;
        std::optional<QString> password = read->password;
        if (read->isMissing()) {
            status(Status::offline(missingPasswordText));
            return;
        }

        Ended ended;
        if (!password) {
            // A keyring that is locked or did not answer is not a missing password: try again later.
            ended.error = IMAPError::unsupported(KeychainError::status(*read->failure).description());
        } else {
            auto connection =
                std::make_shared<IMAPConnection>(account.host, account.port, setup.tls(), setup.timeouts);
            {
                std::lock_guard lock(control->mutex);
                control->current = connection;
            }
            if (stop.stop_requested()) connection->close();
            status(Status::connecting());

            ended = [&]() -> Ended {
                IMAPConnection& c = *connection;
                if (auto r = c.open(); !r) return {r.error()};
                if (auto r = c.login(account.username, *password); !r) return {r.error()};
                password.reset();
                auto boxes = c.mailboxes();
                if (!boxes) return {boxes.error()};
                auto selected = c.select(QStringLiteral("INBOX"));
                if (!selected) return {selected.error()};
                QList<MailMessage> first;
                if (selected->exists > 0) {
                    const qint64 from = std::max<qint64>(1, selected->exists - (firstFetchCount - 1));
                    auto fetched = c.fetchMessages(QString::number(from) + QStringLiteral(":*"), false, id);
                    if (!fetched) return {fetched.error()};
                    first = std::move(*fetched);
                }
                hop::post(service, [service, control, id, first, validity = selected->uidValidity,
                                    boxes = *boxes, connection] {
                    if (!service->isCurrent(control)) return;
                    service->load(id, first, validity, boxes);
                    service->setStatus(id, Status::online());
                    service->setLive(id, control, connection);
                });
                delay = firstDelay;

                while (!stop.stop_requested()) {
                    if (c.supportsIDLE()) {
                        if (auto r = c.idle(std::chrono::seconds(static_cast<int>(pollInterval))); !r) return {r.error()};
                    } else {
                        if (!setup.sleeper->sleep(pollInterval, stop)) break;
                        if (auto r = c.command(QStringLiteral("NOOP"), std::chrono::seconds(static_cast<int>(pollInterval))); !r)
                            return {r.error()};
                    }
                    const auto range = hop::call(service, stop, [service, id] { return service->uidRange(id); });
                    if (!range) break;
                    const auto [low, high] = *range;
                    QList<MailMessage> fresh;
                    // Past the largest UID there is nothing to ask for.
                    if (high < std::numeric_limits<quint32>::max()) {
                        auto fetched = c.fetchMessages(QString::number(quint64(high) + 1) + QStringLiteral(":*"), true, id);
                        if (!fetched) return {fetched.error()};
                        // "n:*" always holds the newest message, even below n.
                        for (auto& m : *fetched)
                            if (m.uid > high) fresh.append(std::move(m));
                    }
                    QHash<quint32, bool> flags;
                    if (low != 0) {
                        auto read = c.flags(low);
                        if (!read) return {read.error()};
                        flags = std::move(*read);
                    }
                    hop::post(service, [service, control, id, fresh, flags, low] {
                        if (service->isCurrent(control)) service->sync(id, fresh, flags, low);
                    });
                }
                return {};
            }();

            // The connection is finished with, however the attempt ended.
            hop::post(service, [service, control, id] { service->dropLive(id, control); });
            connection->close();
            {
                std::lock_guard lock(control->mutex);
                control->current.reset();
            }
        }

        if (stop.stop_requested() || !ended.error) return;
        status(Status::offline(ended.error->description()));
        const bool refused = ended.error->kind == IMAPError::Kind::rejected;
        const bool waited = setup.sleeper->sleep(refused ? refusalDelay : delay, stop);
        delay = std::min(delay * delayGrowth, delayCeiling);
        if (!waited || stop.stop_requested()) return;
    }
}

}  // namespace velto
