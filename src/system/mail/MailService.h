#pragma once

// The mail client's one owner of state: the connected accounts (the only thing written to disk,
// in "mail-accounts.json"; passwords live in the secret service), the newest 25 messages of each
// account's INBOX, each account's connection state, and the sign-in messages already used.
//
// Each account has a worker: a thread of its own that keeps one IMAP connection to INBOX, waits
// for news with IDLE (or polls every 60 s), fetches new messages by UID and hands them over on
// the main thread (load, uidRange, sync), reconnecting after failures with a growing pause
// (3 s × 2.5 up to 120 s; 300 s after the server refused a command). New mail that is unread and
// under 30 minutes old is announced through newMail; the first load of an account after the
// start (or after its UIDVALIDITY changed) announces nothing. Workers restart when the computer
// wakes and when the network returns.
//
//   MailService mail(store, {secrets, tls, sleeper, &resume, clock});
//   connect(&mail, &MailService::newMail, &banner, [&](const QList<MailMessage>& batch) { banner.show(batch); });
//   connect(&mail, &MailService::failed, ...);
//   mail.start();
//   mail.add(account, password, [](std::expected<void, QString> r) { ... });
//
// Main thread; the workers and the short-lived connections of add() and the message actions run
// on threads of their own and never block it: stop() and remove() close connections and leave.
// Nothing here logs a password, a subject, a sender, a code or a link.

#include "core/mail/MailAccount.h"
#include "core/mail/MailMessage.h"
#include "core/persistence/JSONFileStore.h"
#include "platform/NetworkPath.h"
#include "platform/ResumeEvents.h"
#include "platform/SecretStore.h"
#include "platform/Sleeper.h"
#include "platform/TlsStream.h"
#include "system/mail/IMAPConnection.h"
#include "system/mail/MailMailboxes.h"
#include "system/mail/MailPasswords.h"
#include "system/mail/MailServerActions.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QThreadPool>
#include <QUrl>
#include <QUuid>

#include <expected>
#include <functional>
#include <map>
#include <mutex>
#include <stop_token>
#include <memory>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace velto {

class Clock;

class MailService : public QObject {
    Q_OBJECT
public:
    using Store = JSONFileStore<std::vector<MailAccount>>;
    using Action = MailAction;

    // An account's connection, as the views show it.
    struct Status {
        enum class Kind { offline, connecting, online };
        Kind kind = Kind::connecting;
        QString text;  // offline only: why, for the user

        static Status offline(QString text) { return {Kind::offline, std::move(text)}; }
        static Status connecting() { return {Kind::connecting, {}}; }
        static Status online() { return {Kind::online, {}}; }
        bool operator==(const Status&) const = default;
    };

    // What the service works over. Every pointer must outlive the service; `resume` and `network`
    // may be none (no restarts on waking, or on the network's return).
    struct Environment {
        SecretStore* secrets = nullptr;
        TlsStreamFactory tls;
        Sleeper* sleeper = nullptr;
        ResumeEvents* resume = nullptr;
        NetworkPath* network = nullptr;
        Clock* clock = nullptr;
        IMAPTimeouts timeouts;
    };

    static constexpr int perAccount = 25;
    static constexpr double codeLifetime = 600;        // seconds a sign-in message counts as recent
    static constexpr double announcementWindow = 1800;  // seconds: older mail is listed, not announced
    static constexpr double refreshInterval = 5;

    // The worker's pauses.
    static constexpr double firstDelay = 3;
    static constexpr double delayGrowth = 2.5;
    static constexpr double delayCeiling = 120;
    static constexpr double refusalDelay = 300;
    static constexpr double pollInterval = 60;
    static constexpr int firstFetchCount = 25;

    // What the form shows when saving the account list failed, and the texts of the workers.
    static const QString storeLabel;            // "Contas de e-mail"
    static const QString missingPasswordText;   // the worker's: the account must be connected anew

    // Loads the accounts at once when a store is given (any outcome but a clean load: none).
    MailService(std::optional<Store> store, Environment environment, QObject* parent = nullptr);
    ~MailService() override;

    const std::vector<MailAccount>& accounts() const { return m_accounts; }
    // Every account's listed messages, newest first.
    const QList<MailMessage>& messages() const { return m_messages; }
    const std::map<QUuid, Status>& status() const { return m_status; }
    std::optional<Status> status(const QUuid& accountID) const;
    const QSet<QString>& usedSignIns() const { return m_usedSignIns; }

    bool isConnected() const { return !m_accounts.empty(); }
    int unreadCount() const;
    std::optional<MailAccount> account(const QUuid& id) const;
    // Whether archiving can go anywhere: the account's last connection found an archive or an
    // all-mail mailbox.
    bool canArchive(const MailMessage& message) const;
    // Changes the list at once and carries the action out on the server; a failure undoes this
    // action alone and reaches `failed`. A message of an account no longer listed is ignored.
    void perform(Action action, const MailMessage& message);
    // The message in the provider's web mail (a Gmail thread when known); none without one.
    std::optional<QUrl> openURL(const MailMessage& message) const;
    // The Gmail thread, else a mailto address to the sender with "Re: " + subject; none when the
    // sender's address holds a line break.
    std::optional<QUrl> replyURL(const MailMessage& message) const;

    // Starts a worker for every account that has none; the first call also begins listening for
    // wake and network changes.
    void start();
    // Ends every worker and closes every open connection, without waiting for them.
    void stop();
    void restart();
    // Ends every open IDLE wait at once, so new mail is fetched now; at most once every 5 s.
    void refresh();

    // Verifies the login and INBOX on a connection of its own, stores the password, lists the
    // account (replacing, in full, an account of the same address in any letter case), saves the
    // list and starts its worker. `done` runs on the main thread, with the error text of the
    // first step that failed (nothing changed then). It runs even when the caller is gone.
    using AddDone = std::function<void(std::expected<void, QString>)>;
    void add(const MailAccount& account, const QString& password, AddDone done);
    // Forgets the account: its worker, connection, password, messages, status and marks.
    void remove(const QUuid& accountID);

    // Sign-in messages the inbox may offer: unused, under 10 minutes old, one per code or link.
    QList<MailMessage> recentSignIns(const QDateTime& now) const;
    // Retires the message and every listed message with the same code or link, marking the
    // unread ones read.
    void useSignIn(const MailMessage& message);

    // ---- the worker's hand-over, on the main thread (public for tests) ----
    // The first fetch of a connection, its UIDVALIDITY and special mailboxes.
    void load(const QUuid& accountID, const QList<MailMessage>& fetched, quint32 validity, const MailMailboxes& boxes);
    // The lowest listed UID (0: none listed) and the highest UID known (listed or announced).
    std::pair<quint32, quint32> uidRange(const QUuid& accountID) const;
    // New messages above `high`, and the seen flags of the listed messages from `from` on.
    void sync(const QUuid& accountID, const QList<MailMessage>& fresh, const QHash<quint32, bool>& flags, quint32 from);

    // For tests: the marks the synchronisation keeps.
    std::optional<quint32> announcedUpTo(const QUuid& accountID) const;
    std::optional<quint32> uidValidity(const QUuid& accountID) const;
    bool hasLiveConnection(const QUuid& accountID) const { return m_live.count(accountID) != 0; }
    bool hasWorker(const QUuid& accountID) const { return m_workers.count(accountID) != 0; }

Q_SIGNALS:
    void accountsChanged();
    void messagesChanged();
    void statusChanged();
    void usedSignInsChanged();
    // Each batch of newly arrived messages, newest first.
    void newMail(const QList<MailMessage>& batch);
    // The text of a failed message action, or of a failed save of the account list.
    void failed(const QString& text);

private:
    // The connection of a worker's attempt under way, so that stopping the worker ends that
    // attempt at once; its stop source is the worker thread's.
    struct WorkerControl {
        std::mutex mutex;
        std::shared_ptr<IMAPConnection> current;
        std::stop_source stop;

        void cancel() {
            stop.request_stop();
            std::lock_guard lock(mutex);
            if (current) current->close();
        }
    };
    struct Worker {
        std::shared_ptr<WorkerControl> control;
        std::jthread thread;
    };
    struct Live {
        std::shared_ptr<WorkerControl> owner;
        std::shared_ptr<IMAPConnection> connection;
    };
    struct WorkerSetup {
        MailAccount account;
        MailService* service;  // reached only on the main thread, while it lives
        std::shared_ptr<WorkerControl> control;
        TlsStreamFactory tls;
        IMAPTimeouts timeouts;
        Sleeper* sleeper;
    };

    // The worker's loop, on its own thread; returns when stopped or when the password is missing.
    static void run(std::stop_token stop, const WorkerSetup& setup);

    void startWorker(const MailAccount& account);
    void cancelWorker(const QUuid& accountID);
    void reap(const std::shared_ptr<WorkerControl>& control);
    bool isCurrent(const std::shared_ptr<WorkerControl>& control) const;
    void setStatus(const QUuid& accountID, const Status& status);
    void setLive(const QUuid& accountID, const std::shared_ptr<WorkerControl>& owner,
                 const std::shared_ptr<IMAPConnection>& connection);
    void dropLive(const QUuid& accountID, const std::shared_ptr<WorkerControl>& owner);
    void onPath(NetworkLink link);

    void replace(const QUuid& accountID, QList<MailMessage> accountMessages);
    void announce(QList<MailMessage> fresh);
    void setMessages(QList<MailMessage> messages);
    void setAccounts(std::vector<MailAccount> accounts);
    void saveAccounts();
    // Drops everything of an account except its id in `accounts`.
    void forget(const QUuid& accountID);
    void actionFailed(Action action, const MailMessage& message, bool changedRead,
                      const std::optional<MailMessage>& removed, const QString& text);
    MailConnector connector();
    bool knows(const QUuid& accountID) const;

    std::optional<Store> m_store;
    Environment m_env;
    MailPasswords m_passwords;

    std::vector<MailAccount> m_accounts;
    QList<MailMessage> m_messages;
    std::map<QUuid, Status> m_status;
    QSet<QString> m_usedSignIns;

    std::map<QUuid, Worker> m_workers;
    std::vector<std::jthread> m_retired;  // cancelled workers still finishing
    std::map<QUuid, MailMailboxes> m_mailboxes;
    std::map<QUuid, quint32> m_uidValidity;
    std::map<QUuid, quint32> m_announcedUpTo;
    std::map<QUuid, Live> m_live;
    bool m_listening = false;
    bool m_lastPathUsable = true;
    std::optional<double> m_lastRefresh;

    OpenConnections m_actionConnections;
    QThreadPool m_actionPool;
};

}  // namespace velto
