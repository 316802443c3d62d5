#include "system/mail/MailService.h"

#include "core/logging/Log.h"
#include "core/mail/MailProvider.h"
#include "core/support/Clock.h"

#include <QUrlQuery>

#include <algorithm>
#include <cmath>

namespace velto {

const QString MailService::storeLabel = QStringLiteral("Contas de e-mail");
const QString MailService::missingPasswordText =
    QStringLiteral("A senha não está no chaveiro do sistema. Conecte a conta de novo.");

namespace {

// Newest first; equal dates keep their order.
void sortNewestFirst(QList<MailMessage>& list) {
    std::stable_sort(list.begin(), list.end(), [](const MailMessage& a, const MailMessage& b) { return a.date > b.date; });
}

// A sign-in message's key: its code, else its link, else none.
std::optional<QString> signInKey(const MailMessage& m) {
    if (m.code) return *m.code;
    if (m.signInLink) return m.signInLink->toString(QUrl::FullyEncoded);
    return std::nullopt;
}

double ageOf(const MailMessage& m, const QDateTime& now) { return m.date.msecsTo(now) / 1000.0; }

}  // namespace

MailService::MailService(std::optional<Store> store, Environment environment, QObject* parent)
    : QObject(parent), m_store(std::move(store)), m_env(std::move(environment)), m_passwords(*m_env.secrets) {
    Q_ASSERT(m_env.secrets && m_env.tls && m_env.sleeper && m_env.clock);
    m_actionPool.setMaxThreadCount(4);
    m_actionPool.setExpiryTimeout(30000);
    if (m_store) {
        auto loaded = m_store->load();
        if (loaded.kind == Store::LoadResult::Kind::loaded && loaded.value) m_accounts = std::move(*loaded.value);
    }
}

MailService::~MailService() {
    // Everything that blocks on the network is ended first, so the joins below are short.
    m_actionConnections.closeAll();
    for (auto& [id, worker] : m_workers) {
        worker.thread.request_stop();
        worker.control->cancel();
    }
    for (auto& thread : m_retired) thread.request_stop();
    m_workers.clear();
    m_retired.clear();
    m_actionPool.waitForDone();
}

// ---- reading ----

std::optional<MailService::Status> MailService::status(const QUuid& accountID) const {
    auto found = m_status.find(accountID);
    if (found == m_status.end()) return std::nullopt;
    return found->second;
}

int MailService::unreadCount() const {
    return static_cast<int>(std::count_if(m_messages.begin(), m_messages.end(), [](const MailMessage& m) { return !m.isRead; }));
}

std::optional<MailAccount> MailService::account(const QUuid& id) const {
    for (const auto& a : m_accounts)
        if (a.id == id) return a;
    return std::nullopt;
}

bool MailService::knows(const QUuid& accountID) const { return account(accountID).has_value(); }

bool MailService::canArchive(const MailMessage& message) const {
    auto found = m_mailboxes.find(message.accountID);
    return found != m_mailboxes.end() && found->second.archiveTarget().has_value();
}

std::optional<quint32> MailService::announcedUpTo(const QUuid& accountID) const {
    auto found = m_announcedUpTo.find(accountID);
    if (found == m_announcedUpTo.end()) return std::nullopt;
    return found->second;
}

std::optional<quint32> MailService::uidValidity(const QUuid& accountID) const {
    auto found = m_uidValidity.find(accountID);
    if (found == m_uidValidity.end()) return std::nullopt;
    return found->second;
}

// ---- addresses ----

std::optional<QUrl> MailService::openURL(const MailMessage& message) const {
    const auto owner = account(message.accountID);
    if (!owner) return std::nullopt;
    if (owner->provider == MailProvider::gmail && message.gmailThreadID) {
        const QByteArray user = QUrl::toPercentEncoding(owner->email, "@:/?!$'()*,;");
        QUrl url = QUrl::fromEncoded("https://mail.google.com/mail/u/?authuser=" + user + "#all/" +
                                         QByteArray::number(*message.gmailThreadID, 16),
                                     QUrl::StrictMode);
        if (url.isValid()) return url;
    }
    if (auto web = mailProvider::webmail(owner->provider)) return web;
    // The system's mail application would open "message://<id>": no program on this desktop
    // answers such an address, so there is none.
    return std::nullopt;
}

std::optional<QUrl> MailService::replyURL(const MailMessage& message) const {
    const auto owner = account(message.accountID);
    if (owner && owner->provider == MailProvider::gmail && message.gmailThreadID) return openURL(message);
    const QString address = message.from.address;
    // A line break could start a header of its own in the mail program.
    if (address.contains(QLatin1Char('\r')) || address.contains(QLatin1Char('\n'))) return std::nullopt;
    // The address is the path, encoded whole: "?", "&", "#", "%" and "," in it stay part of the
    // address and never add recipients or fields.
    const QByteArray path = QUrl::toPercentEncoding(address, "@");
    const QString subject = message.subject.startsWith(QLatin1String("re:"), Qt::CaseInsensitive)
                                ? message.subject
                                : QStringLiteral("Re: ") + message.subject;
    const QByteArray query = "subject=" + QUrl::toPercentEncoding(subject, ":/@");
    QUrl url = QUrl::fromEncoded("mailto:" + path + "?" + query, QUrl::StrictMode);
    if (!url.isValid()) return std::nullopt;
    return url;
}

// ---- accounts ----

void MailService::setAccounts(std::vector<MailAccount> accounts) {
    if (accounts == m_accounts) return;
    m_accounts = std::move(accounts);
    Q_EMIT accountsChanged();
}

void MailService::setMessages(QList<MailMessage> messages) {
    if (messages == m_messages) return;
    m_messages = std::move(messages);
    Q_EMIT messagesChanged();
}

void MailService::saveAccounts() {
    if (!m_store) return;
    auto saved = m_store->save(m_accounts);
    if (saved) return;
    // The list stays as changed in memory; without the report the account would be gone at the
    // next start without a word.
    const auto issue = Store::saveIssue(saved.error(), storeLabel, std::nullopt);
    Log::error(Log::storage(), issue.value_or(storeLabel));
    if (issue) Q_EMIT failed(*issue);
}

void MailService::setStatus(const QUuid& accountID, const Status& status) {
    if (!knows(accountID)) return;
    auto found = m_status.find(accountID);
    if (found != m_status.end() && found->second == status) return;
    m_status[accountID] = status;
    Q_EMIT statusChanged();
}

MailConnector MailService::connector() { return {m_env.tls, m_env.timeouts, &m_actionConnections}; }

void MailService::add(const MailAccount& account, const QString& password, AddDone done) {
    QPointer<MailService> self(this);
    auto finish = [done](std::expected<void, QString> result) {
        if (done) done(std::move(result));
    };
    m_actionPool.start([self, account, password, connector = connector(), finish] {
        auto verified = verifyAccount(account, password, connector);
        // The answer goes back to the main thread; without the service there is nobody to add to.
        QMetaObject::invokeMethod(
            self.data(),
            [self, account, password, verified, finish] {
                if (!self) return;
                if (!verified) return finish(std::unexpected(verified.error().description()));
                if (auto saved = self->m_passwords.save(password, account.id); !saved)
                    return finish(std::unexpected(saved.error().description()));
                // An account of the same address leaves in full: worker, password, rows, marks.
                std::vector<MailAccount> kept;
                for (const auto& a : self->m_accounts) {
                    if (a.email.compare(account.email, Qt::CaseInsensitive) == 0 && a.id != account.id) {
                        self->forget(a.id);
                        self->m_passwords.remove(a.id);
                    } else if (a.id != account.id) {
                        kept.push_back(a);
                    }
                }
                kept.push_back(account);
                self->setAccounts(std::move(kept));
                self->saveAccounts();
                self->startWorker(account);
                finish({});
            },
            Qt::QueuedConnection);
    });
}

void MailService::forget(const QUuid& accountID) {
    cancelWorker(accountID);
    m_live.erase(accountID);
    QList<MailMessage> left;
    for (const auto& m : m_messages)
        if (m.accountID != accountID) left.append(m);
    setMessages(std::move(left));
    if (m_status.erase(accountID)) Q_EMIT statusChanged();
    m_mailboxes.erase(accountID);
    m_announcedUpTo.erase(accountID);
}

void MailService::remove(const QUuid& accountID) {
    forget(accountID);
    m_passwords.remove(accountID);
    std::vector<MailAccount> kept;
    for (const auto& a : m_accounts)
        if (a.id != accountID) kept.push_back(a);
    const bool changed = kept.size() != m_accounts.size();
    setAccounts(std::move(kept));
    if (changed) saveAccounts();
}

// ---- workers ----

void MailService::start() {
    for (const auto& a : m_accounts)
        if (!m_workers.count(a.id)) startWorker(a);
    if (m_listening) return;
    m_listening = true;
    if (auto* resume = m_env.resume) {
        connect(resume, &ResumeEvents::woke, this, &MailService::restart);
        resume->start();
    }
    if (auto* network = m_env.network) {
        connect(network, &NetworkPath::linkChanged, this, &MailService::onPath);
        network->start();
    }
}

void MailService::onPath(NetworkLink link) {
    // Only a return from an unusable network restarts; the first report of a usable one does not.
    const bool usable = link != NetworkLink::offline;
    if (usable && !m_lastPathUsable) restart();
    m_lastPathUsable = usable;
}

void MailService::stop() {
    while (!m_workers.empty()) cancelWorker(m_workers.begin()->first);
    for (auto& [id, live] : m_live) live.connection->close();
    m_live.clear();
}

void MailService::restart() {
    stop();
    start();
}

void MailService::refresh() {
    const double now = m_env.clock->elapsed();
    if (m_lastRefresh && now - *m_lastRefresh <= refreshInterval) return;
    m_lastRefresh = now;
    for (auto& [id, live] : m_live) live.connection->interruptIdle();
}

void MailService::cancelWorker(const QUuid& accountID) {
    auto found = m_workers.find(accountID);
    if (found == m_workers.end()) return;
    found->second.thread.request_stop();
    found->second.control->cancel();
    if (found->second.thread.joinable()) m_retired.push_back(std::move(found->second.thread));
    m_workers.erase(found);
    auto live = m_live.find(accountID);
    if (live != m_live.end()) {
        live->second.connection->close();
        m_live.erase(live);
    }
}

void MailService::startWorker(const MailAccount& account) {
    cancelWorker(account.id);
    setStatus(account.id, Status::connecting());
    auto control = std::make_shared<WorkerControl>();
    WorkerSetup setup{account, this, control, m_env.tls, m_env.timeouts, m_env.sleeper};
    Worker worker;
    worker.control = control;
    worker.thread = std::jthread([setup](std::stop_token stop) {
        run(stop, setup);
        // The last word: the main thread joins this thread, which has nothing left to do.
        MailService* service = setup.service;
        auto control = setup.control;
        QMetaObject::invokeMethod(service, [service, control] { service->reap(control); }, Qt::QueuedConnection);
    });
    control->stop = worker.thread.get_stop_source();
    m_workers[account.id] = std::move(worker);
}

void MailService::reap(const std::shared_ptr<WorkerControl>& control) {
    for (auto& [id, worker] : m_workers)
        if (worker.control == control && worker.thread.joinable()) {
            // The ended worker keeps its place: start() serves the account again only after a
            // restart or a new connection of the account.
            worker.thread.join();
            return;
        }
    for (auto it = m_retired.begin(); it != m_retired.end(); ++it)
        if (it->get_stop_source() == control->stop) {
            it->join();
            m_retired.erase(it);
            return;
        }
}

bool MailService::isCurrent(const std::shared_ptr<WorkerControl>& control) const {
    if (control->stop.stop_requested()) return false;
    for (const auto& [id, worker] : m_workers)
        if (worker.control == control) return true;
    return false;
}

void MailService::setLive(const QUuid& accountID, const std::shared_ptr<WorkerControl>& owner,
                          const std::shared_ptr<IMAPConnection>& connection) {
    // A cancelled worker finishing its step never takes the place of its successor's connection.
    if (!isCurrent(owner)) {
        connection->close();
        return;
    }
    m_live[accountID] = {owner, connection};
}

void MailService::dropLive(const QUuid& accountID, const std::shared_ptr<WorkerControl>& owner) {
    auto found = m_live.find(accountID);
    if (found != m_live.end() && found->second.owner == owner) m_live.erase(found);
}

// ---- synchronisation ----

void MailService::replace(const QUuid& accountID, QList<MailMessage> accountMessages) {
    sortNewestFirst(accountMessages);
    if (accountMessages.size() > perAccount) accountMessages.resize(perAccount);
    QList<MailMessage> next;
    for (const auto& m : m_messages)
        if (m.accountID != accountID) next.append(m);
    next.append(accountMessages);
    sortNewestFirst(next);
    setMessages(std::move(next));
}

void MailService::announce(QList<MailMessage> fresh) {
    const QDateTime now = m_env.clock->now();
    QList<MailMessage> batch;
    for (const auto& m : fresh)
        if (!m.isRead && ageOf(m, now) < announcementWindow) batch.append(m);
    sortNewestFirst(batch);
    if (!batch.isEmpty()) Q_EMIT newMail(batch);
}

void MailService::load(const QUuid& accountID, const QList<MailMessage>& fetched, quint32 validity,
                       const MailMailboxes& boxes) {
    if (!knows(accountID)) return;
    m_mailboxes[accountID] = boxes;
    auto known = m_uidValidity.find(accountID);
    const bool sameValidity = known != m_uidValidity.end() && known->second == validity;
    m_uidValidity[accountID] = validity;
    quint32 prior = 0;
    QList<MailMessage> fresh;
    auto mark = m_announcedUpTo.find(accountID);
    if (sameValidity && mark != m_announcedUpTo.end()) {
        prior = mark->second;
        for (const auto& m : fetched)
            if (m.uid > prior) fresh.append(m);
    }
    replace(accountID, fetched);
    quint32 highest = prior;
    for (const auto& m : fetched) highest = std::max(highest, m.uid);
    m_announcedUpTo[accountID] = highest;
    announce(std::move(fresh));
}

std::pair<quint32, quint32> MailService::uidRange(const QUuid& accountID) const {
    quint32 low = 0, high = 0;
    bool any = false;
    for (const auto& m : m_messages) {
        if (m.accountID != accountID) continue;
        low = any ? std::min(low, m.uid) : m.uid;
        high = std::max(high, m.uid);
        any = true;
    }
    if (auto mark = announcedUpTo(accountID)) high = std::max(high, *mark);
    return {low, high};
}

void MailService::sync(const QUuid& accountID, const QList<MailMessage>& fresh, const QHash<quint32, bool>& flags,
                       quint32 from) {
    if (!knows(accountID)) return;
    QList<MailMessage> kept;
    for (const auto& m : m_messages) {
        if (m.accountID != accountID) continue;
        if (from != 0 && m.uid >= from) {
            // Read, unread, deleted or moved elsewhere on the server: the list follows.
            auto flag = flags.constFind(m.uid);
            if (flag == flags.constEnd()) continue;
            MailMessage updated = m;
            updated.isRead = *flag;
            kept.append(updated);
        } else {
            kept.append(m);
        }
    }
    const quint32 prior = announcedUpTo(accountID).value_or(0);
    QList<MailMessage> arrived;
    const QDateTime now = m_env.clock->now();
    for (const auto& m : fresh) {
        if (m.uid <= prior) continue;
        arrived.append(m);
        Log::notice(Log::modules(), QStringLiteral("E-mail: chegou com %1 s de atraso")
                                        .arg(static_cast<qint64>(std::trunc(ageOf(m, now)))));
    }
    replace(accountID, kept + arrived);
    quint32 highest = prior;
    for (const auto& m : fresh) highest = std::max(highest, m.uid);
    m_announcedUpTo[accountID] = highest;
    announce(std::move(arrived));
}

QList<MailMessage> MailService::recentSignIns(const QDateTime& now) const {
    QList<MailMessage> taken;
    QSet<QString> keys;
    for (const auto& m : m_messages) {
        if (!m.isSignIn() || ageOf(m, now) >= codeLifetime || m_usedSignIns.contains(m.id())) continue;
        const QString key = signInKey(m).value_or(m.id());
        if (keys.contains(key)) continue;
        keys.insert(key);
        taken.append(m);
    }
    return taken;
}

void MailService::useSignIn(const MailMessage& message) {
    const auto key = signInKey(message);
    const QList<MailMessage> listed = m_messages;
    QSet<QString> used = m_usedSignIns;
    QList<MailMessage> toMark;
    for (const auto& m : listed) {
        const bool match = m.id() == message.id() || (key && signInKey(m) == key);
        if (!match) continue;
        used.insert(m.id());
        if (!m.isRead) toMark.append(m);
    }
    if (used != m_usedSignIns) {
        m_usedSignIns = std::move(used);
        Q_EMIT usedSignInsChanged();
    }
    for (const auto& m : toMark) perform(Action::markRead, m);
}

// ---- actions ----

void MailService::perform(Action action, const MailMessage& message) {
    const auto owner = account(message.accountID);
    if (!owner) return;
    // The list changes at once; what changed is kept to undo this action alone.
    bool changedRead = false;
    std::optional<MailMessage> removed;
    QList<MailMessage> next = m_messages;
    if (action == Action::markRead) {
        for (auto& m : next)
            if (m.id() == message.id()) {
                changedRead = !m.isRead;
                m.isRead = true;
                break;
            }
    } else {
        for (qsizetype i = 0; i < next.size();) {
            if (next[i].id() == message.id()) {
                if (!removed) removed = next[i];
                next.removeAt(i);
            } else {
                ++i;
            }
        }
    }
    setMessages(std::move(next));
    auto boxes = m_mailboxes.find(message.accountID);
    const MailMailboxes mailboxes = boxes != m_mailboxes.end() ? boxes->second : MailMailboxes{};
    const auto validity = uidValidity(message.accountID);

    // The password comes from the secret store, which answers on this thread.
    const MailPasswords::Read password = m_passwords.read(message.accountID);
    if (!password.password) {
        const QString text = password.failure ? KeychainError::status(*password.failure).description()
                                              : mail_texts::noPasswordForAction;
        QPointer<MailService> self(this);
        QMetaObject::invokeMethod(
            this, [self, action, message, changedRead, removed, text] {
                if (self) self->actionFailed(action, message, changedRead, removed, text);
            },
            Qt::QueuedConnection);
        return;
    }
    QPointer<MailService> self(this);
    m_actionPool.start([self, action, message, account = *owner, mailboxes, pw = *password.password, validity,
                        connector = connector(), changedRead, removed] {
        auto done = executeAction(action, message.uid, account, mailboxes, pw, validity, connector);
        if (done) return;
        const QString text = done.error().description();
        QMetaObject::invokeMethod(
            self.data(),
            [self, action, message, changedRead, removed, text] {
                if (self) self->actionFailed(action, message, changedRead, removed, text);
            },
            Qt::QueuedConnection);
    });
}

void MailService::actionFailed(Action action, const MailMessage& message, bool changedRead,
                               const std::optional<MailMessage>& removed, const QString& text) {
    if (knows(message.accountID)) {
        if (action == Action::markRead && changedRead) {
            QList<MailMessage> next = m_messages;
            for (auto& m : next)
                if (m.id() == message.id()) {
                    m.isRead = false;
                    break;
                }
            setMessages(std::move(next));
        } else if (removed) {
            // The row returns at its date's place, unless it is listed again by now.
            const bool listed = std::any_of(m_messages.begin(), m_messages.end(),
                                            [&](const MailMessage& m) { return m.id() == removed->id(); });
            if (!listed) {
                QList<MailMessage> own;
                for (const auto& m : m_messages)
                    if (m.accountID == message.accountID) own.append(m);
                own.append(*removed);
                replace(message.accountID, std::move(own));
            }
        }
    }
    Q_EMIT failed(text);
}

}  // namespace velto
