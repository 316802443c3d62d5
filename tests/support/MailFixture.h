#pragma once

// A mail service over in-memory secrets, scripted servers, a recording sleeper and a manual
// clock, with accounts written to its file before it loads them.

#include "support/ImapScript.h"

#include "core/support/Clock.h"
#include "platform/memory/MemoryDeviceState.h"
#include "platform/memory/MemoryResumeEvents.h"
#include "platform/memory/MemorySecretStore.h"
#include "platform/memory/RecordingSleeper.h"
#include "support/TestEnvironment.h"
#include "system/mail/MailService.h"

#include <QTest>

namespace velto::test {

inline MailAccount mailAccount(const QString& email, std::optional<MailProvider> provider = std::nullopt) {
    return MailAccount(QUuid::createUuid(), email, provider, std::nullopt, 993, std::nullopt);
}

struct MailFixture {
    ScratchDir dir;
    ManualClock clock{QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC)};
    MemorySecretStore secrets;
    RecordingSleeper sleeper;
    MemoryResumeEvents resume;
    MemoryNetworkPath network;
    StreamQueue servers;
    std::unique_ptr<MailService> service;
    QList<QList<MailMessage>> announced;
    QStringList errors;

    // A worker that fails waits for the test instead of trying again at once.
    MailFixture() {
        sleeper.holdAfter(0);
        network.setLink(NetworkLink::wifi);
    }

    std::optional<QString> storeOverride;
    QString storePath() const { return storeOverride.value_or(dir.file(QStringLiteral("mail-accounts.json"))); }

    // Writes the accounts' file and gives each account the password "segredo".
    MailService& make(const std::vector<MailAccount>& accounts = {}, bool withStore = true) {
        if (!accounts.empty()) {
            MailService::Store(storePath(), std::nullopt, clock).save(accounts);
            for (const auto& a : accounts) secrets.seed(MailPasswords::service, MailPasswords::accountName(a.id), "segredo");
        }
        MailService::Environment env;
        env.secrets = &secrets;
        env.tls = servers.factory();
        env.sleeper = &sleeper;
        env.resume = &resume;
        env.network = &network;
        env.clock = &clock;
        service = std::make_unique<MailService>(withStore ? std::optional(MailService::Store(storePath(), std::nullopt, clock)) : std::nullopt,
                                                env);
        QObject::connect(service.get(), &MailService::newMail,
                         [this](const QList<MailMessage>& batch) { announced.append(batch); });
        QObject::connect(service.get(), &MailService::failed, [this](const QString& text) { errors.append(text); });
        return *service;
    }

    // A message of an account, `minutes` old at the clock's now.
    MailMessage message(const MailAccount& account, quint32 uid, double minutes, bool read = false,
                        std::optional<QString> code = std::nullopt) const {
        MailMessage m;
        m.accountID = account.id;
        m.uid = uid;
        m.from = MailAddress(QStringLiteral("Ana"), QStringLiteral("ana@example.com"));
        m.subject = QStringLiteral("Assunto %1").arg(uid);
        m.date = clock.now().addMSecs(static_cast<qint64>(-minutes * 60000));
        m.isRead = read;
        m.code = std::move(code);
        return m;
    }
    ServerMessage serverMessage(quint32 uid, double minutes, bool seen = false) const {
        ServerMessage m;
        m.uid = uid;
        m.date = clock.now().addSecs(static_cast<qint64>(-minutes * 60));
        m.subject = QStringLiteral("Assunto %1").arg(uid);
        m.seen = seen;
        return m;
    }

    QList<quint32> uids(const std::optional<QUuid>& account = std::nullopt) const {
        QList<quint32> out;
        for (const auto& m : service->messages())
            if (!account || m.accountID == *account) out.append(m.uid);
        return out;
    }
    // Every server pushed so far has seen its connection closed.
    bool serversClosed(int count) {
        if (servers.made() < count) return false;
        for (int i = 0; i < count; ++i)
            if (!servers.stream(i).wasCancelled()) return false;
        return true;
    }
    static bool waitFor(const std::function<bool()>& condition, int ms = 5000) { return QTest::qWaitFor(condition, ms); }

    ~MailFixture() {
        // Workers end before the servers they read from.
        service.reset();
    }
};

// A server that answers one message action: greeting, login, INBOX with this UIDVALIDITY, then
// OK to whatever comes.
inline void actionServer(ScriptedTlsStream& s, quint32 validity = 7) {
    ImapScript(s).greet().login().select(3, validity).ok().ok().ok();
}

}  // namespace velto::test
