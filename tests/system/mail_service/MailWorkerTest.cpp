// The account worker against scripted servers: the first fetch, new mail through IDLE, the
// pauses after failures, a dropped session, the password read before each attempt, polling
// without IDLE, refresh, and restarts on wake and on the network's return.

#include "support/MailFixture.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace velto {
namespace {

using test::ImapScript;
using test::MailFixture;
using Status = MailService::Status;

TEST(MailWorker, FirstFetchTakesTheNewest25SilentlyAndGoesOnline) {
    for (auto [exists, set] : {std::pair<qint64, QByteArray>{10, "1:*"}, {100, "76:*"}, {0, ""}}) {
        SCOPED_TRACE(exists);
        MailFixture f;
        const auto a = test::mailAccount("ana@example.com");
        auto& mail = f.make({a});
        std::atomic<int> idling{0};
        QList<test::ServerMessage> inbox;
        for (quint32 uid = 1; uid <= std::min<qint64>(exists, 25); ++uid) inbox.append(f.serverMessage(uid + 100, 30 - uid));
        ImapScript s(f.servers.push());
        s.greet().login().list().select(exists, 7);
        if (exists > 0) s.fetch(inbox);
        s.idleUntilWoken(&idling);
        mail.start();
        EXPECT_EQ(mail.status(a.id), Status::connecting());
        ASSERT_TRUE(f.waitFor([&] { return idling == 1; }));
        ASSERT_TRUE(f.waitFor([&] { return mail.status(a.id) == Status::online(); }));
        EXPECT_TRUE(mail.hasLiveConnection(a.id));
        EXPECT_EQ(mail.messages().size(), inbox.size());
        EXPECT_TRUE(f.announced.isEmpty());
        const auto lines = f.servers.stream(0).writtenLines();
        EXPECT_EQ(lines[2], "n3 SELECT \"INBOX\"");
        if (exists > 0)
            EXPECT_EQ(lines[3], "n4 FETCH " + set + " (UID FLAGS INTERNALDATE BODY.PEEK[]<0.65536>)");
        else
            EXPECT_EQ(lines[3], "n4 IDLE");
        EXPECT_TRUE(mail.canArchive(f.message(a, 1, 1)));
    }
}

TEST(MailWorker, NewMailThroughIdleIsFetchedByUidAndAnnouncedOnce) {
    MailFixture f;
    const auto a = test::mailAccount("ana@example.com");
    auto& mail = f.make({a});
    std::atomic<int> idling{0};
    ImapScript(f.servers.push())
        .greet().login().list().select(2, 7)
        .fetch({f.serverMessage(10, 20), f.serverMessage(11, 10)})
        .idleWithNews(3)
        // "12:*" also returns the newest message below 12; the worker drops it.
        .fetch({f.serverMessage(11, 10), f.serverMessage(12, 0.5)}, 2)
        .flags({{10, true}, {11, false}, {12, false}})
        .idleUntilWoken(&idling);
    test::LogCapture log;
    mail.start();
    ASSERT_TRUE(f.waitFor([&] { return idling == 1 && f.uids().size() == 3; }));
    EXPECT_EQ(f.uids(), (QList<quint32>{12, 11, 10}));
    ASSERT_EQ(f.announced.size(), 1);
    ASSERT_EQ(f.announced[0].size(), 1);
    EXPECT_EQ(f.announced[0][0].uid, 12u);
    EXPECT_TRUE(mail.messages().back().isRead) << "UID 10 was read elsewhere";
    const auto lines = f.servers.stream(0).writtenLines();
    EXPECT_TRUE(lines.contains("n6 UID FETCH 12:* (UID FLAGS INTERNALDATE BODY.PEEK[]<0.65536>)"));
    EXPECT_TRUE(lines.contains("n7 UID FETCH 10:* (UID FLAGS)"));
    // The log tells the delay, never the password, the subject or the sender.
    EXPECT_TRUE(log.contains(QStringLiteral("E-mail: chegou com 30 s de atraso")));
    for (const auto& e : log.entries()) {
        EXPECT_FALSE(e.message.contains(QStringLiteral("segredo")));
        EXPECT_FALSE(e.message.contains(QStringLiteral("Assunto")));
        EXPECT_FALSE(e.message.contains(QStringLiteral("ana@example.com")));
    }
}

TEST(MailWorker, AnUnreachableServerIsRetriedAfterGrowingPauses) {
    MailFixture f;
    const auto a = test::mailAccount("ana@example.com");
    auto& mail = f.make({a});
    f.sleeper.holdAfter(7);
    mail.start();
    ASSERT_TRUE(f.waitFor([&] { return f.sleeper.waits().size() == 8; }));
    EXPECT_EQ(f.sleeper.waits(), (QList<double>{3, 7.5, 18.75, 46.875, 117.1875, 120, 120, 120}));
    EXPECT_EQ(mail.status(a.id), Status::offline("Sem conexão com o servidor (servidor inalcançável)."));
    EXPECT_EQ(f.servers.made(), 8);
}

TEST(MailWorker, ARefusalWaitsFiveMinutesAndTheNextFailureGrowsFromThree) {
    MailFixture f;
    const auto a = test::mailAccount("ana@example.com");
    auto& mail = f.make({a});
    ImapScript(f.servers.push()).greet().refuseLogin();
    f.sleeper.holdAfter(2);
    mail.start();
    ASSERT_TRUE(f.waitFor([&] { return f.sleeper.waits().size() == 3; }));
    EXPECT_EQ(f.sleeper.waits(), (QList<double>{300, 7.5, 18.75}));
}

TEST(MailWorker, ADroppedSessionReturnsAfterThreeSecondsAndAnnouncesOnlyTheGap) {
    MailFixture f;
    const auto a = test::mailAccount("ana@example.com");
    auto& mail = f.make({a});
    std::atomic<int> idling{0};
    ImapScript(f.servers.push()).greet().login().list().select(1, 7).fetch({f.serverMessage(10, 5)})
        .run([] {}).close();
    ImapScript(f.servers.push()).greet().login().list().select(2, 7)
        .fetch({f.serverMessage(10, 5), f.serverMessage(11, 1)})
        .idleUntilWoken(&idling);
    f.sleeper.holdAfter(1);
    mail.start();
    ASSERT_TRUE(f.waitFor([&] { return idling == 1 && f.uids().size() == 2; }));
    EXPECT_EQ(f.sleeper.waits(), (QList<double>{3}));
    ASSERT_EQ(f.announced.size(), 1);
    EXPECT_EQ(f.announced[0].front().uid, 11u);
    EXPECT_EQ(mail.status(a.id), Status::online());
}

TEST(MailWorker, APasswordGoneEndsTheWorkerButALockedKeyringIsTriedAgain) {
    MailFixture f;
    const auto a = test::mailAccount("ana@example.com");
    const auto b = test::mailAccount("bia@example.com");
    auto& mail = f.make({a});
    f.secrets.failWith(SecretError{SecretError::Kind::unavailable, SecretError::timeoutCode,
                                   QStringLiteral("O serviço de segredos não respondeu a tempo.")});
    f.sleeper.holdAfter(1);
    mail.start();
    ASSERT_TRUE(f.waitFor([&] { return f.sleeper.waits().size() == 2; }));
    EXPECT_EQ(mail.status(a.id), Status::offline("O serviço de segredos não respondeu a tempo."));
    EXPECT_EQ(f.servers.made(), 0);

    // Unlocked, but the item is gone: offline for good, no connection, no further pause.
    f.secrets.failWith(std::nullopt);
    f.secrets.remove(MailPasswords::service, MailPasswords::accountName(a.id));
    f.sleeper.release();
    ASSERT_TRUE(f.waitFor([&] { return mail.status(a.id) == Status::offline(MailService::missingPasswordText); }));
    QTest::qWait(30);
    EXPECT_EQ(f.sleeper.waits().size(), 2);
    EXPECT_EQ(f.servers.made(), 0);
    EXPECT_EQ(MailService::missingPasswordText, "A senha não está no chaveiro do sistema. Conecte a conta de novo.");
    // start() serves only accounts without a worker: the ended one stays ended until a restart.
    mail.start();
    QTest::qWait(30);
    EXPECT_EQ(mail.status(a.id), Status::offline(MailService::missingPasswordText));
}

TEST(MailWorker, WithoutIdleItPollsEveryMinute) {
    MailFixture f;
    const auto a = test::mailAccount("ana@example.com");
    auto& mail = f.make({a});
    ImapScript(f.servers.push(), "IMAP4rev1 LITERAL+ MOVE UIDPLUS SPECIAL-USE")
        .greet().login().list().select(1, 7).fetch({f.serverMessage(10, 5)})
        .ok()                                   // NOOP
        .fetch({f.serverMessage(10, 5)})        // nothing new
        .flags({{10, false}});
    f.sleeper.holdAfter(1);
    mail.start();
    ASSERT_TRUE(f.waitFor([&] { return f.sleeper.waits().size() == 2; }));
    EXPECT_EQ(f.sleeper.waits(), (QList<double>{60, 60}));
    const auto lines = f.servers.stream(0).writtenLines();
    EXPECT_EQ(lines[5], "n6 NOOP");
    EXPECT_EQ(lines[6], "n7 UID FETCH 11:* (UID FLAGS INTERNALDATE BODY.PEEK[]<0.65536>)");
    EXPECT_EQ(f.uids(), (QList<quint32>{10}));
}

TEST(MailWorker, AtTheLargestUidThereIsNothingNewToAskFor) {
    MailFixture f;
    const auto a = test::mailAccount("ana@example.com");
    auto& mail = f.make({a});
    std::atomic<int> idling{0};
    ImapScript(f.servers.push()).greet().login().list().select(1, 7).fetch({f.serverMessage(4294967295u, 5)})
        .idleWithNews(1)
        .flags({{4294967295u, true}})
        .idleUntilWoken(&idling);
    mail.start();
    ASSERT_TRUE(f.waitFor([&] { return idling == 1; }));
    const auto lines = f.servers.stream(0).writtenLines();
    EXPECT_EQ(lines[6], "n6 UID FETCH 4294967295:* (UID FLAGS)");
    ASSERT_TRUE(f.waitFor([&] { return !mail.messages().isEmpty() && mail.messages().front().isRead; }));
}

TEST(MailWorker, RefreshInterruptsIdleAtMostOnceInFiveSeconds) {
    MailFixture f;
    const auto a = test::mailAccount("ana@example.com");
    auto& mail = f.make({a});
    std::atomic<int> idling{0};
    ImapScript(f.servers.push()).greet().login().list().select(0, 7)
        .idleUntilWoken(&idling).fetch({}).idleUntilWoken(&idling).fetch({}).idleUntilWoken(&idling);
    mail.start();
    ASSERT_TRUE(f.waitFor([&] { return idling == 1 && mail.hasLiveConnection(a.id); }));
    auto& server = f.servers.stream(0);
    mail.refresh();
    ASSERT_TRUE(f.waitFor([&] { return idling == 2; }));
    mail.refresh();
    f.clock.advance(5);
    mail.refresh();  // exactly 5 s after the last one that acted: still nothing
    EXPECT_EQ(server.wakeCount(), 1);
    f.clock.advance(0.1);
    mail.refresh();
    ASSERT_TRUE(f.waitFor([&] { return idling == 3; }));
    EXPECT_EQ(server.wakeCount(), 2);
}

TEST(MailWorker, WakeAndTheNetworksReturnRestartTheWorkers) {
    MailFixture f;
    const auto a = test::mailAccount("ana@example.com");
    auto& mail = f.make({a});
    std::atomic<int> idling{0};
    for (int i = 0; i < 3; ++i)
        ImapScript(f.servers.push()).greet().login().list().select(0, 7).idleUntilWoken(&idling);
    mail.start();
    mail.start();  // a second start adds nothing
    EXPECT_EQ(f.resume.starts, 1);
    ASSERT_TRUE(f.waitFor([&] { return idling == 1; }));
    // The first report of a usable network (at start) restarts nothing; a return from no network does.
    EXPECT_TRUE(f.network.isStarted());
    f.network.setLink(NetworkLink::ethernet);
    QTest::qWait(20);
    EXPECT_EQ(f.servers.made(), 1);
    f.network.setLink(NetworkLink::offline);
    f.network.setLink(NetworkLink::wifi);
    ASSERT_TRUE(f.waitFor([&] { return idling == 2; }));
    EXPECT_TRUE(f.servers.stream(0).wasCancelled()) << "the old connection was closed";
    f.resume.wake();
    ASSERT_TRUE(f.waitFor([&] { return idling == 3; }));
    EXPECT_EQ(f.servers.made(), 3);
    // A restart keeps the list and the marks: only mail from the gap would be announced.
    EXPECT_EQ(mail.announcedUpTo(a.id), 0u);
    EXPECT_TRUE(f.announced.isEmpty());
}

TEST(MailWorker, RemovingAnAccountEndsItsWorkerWithoutWaitingAndDropsItsLateReports) {
    MailFixture f;
    const auto a = test::mailAccount("ana@example.com");
    auto& mail = f.make({a});
    std::atomic<int> idling{0};
    ImapScript(f.servers.push()).greet().login().list().select(1, 7).fetch({f.serverMessage(1, 1)})
        .idleUntilWoken(&idling);
    mail.start();
    ASSERT_TRUE(f.waitFor([&] { return idling == 1 && mail.status(a.id) == Status::online(); }));
    mail.remove(a.id);
    EXPECT_FALSE(mail.status(a.id));
    EXPECT_TRUE(mail.messages().isEmpty());
    EXPECT_FALSE(mail.hasWorker(a.id));
    EXPECT_FALSE(mail.hasLiveConnection(a.id));
    ASSERT_TRUE(f.waitFor([&] { return f.servers.stream(0).wasCancelled(); }));
    QTest::qWait(30);
    EXPECT_FALSE(mail.status(a.id));
    EXPECT_TRUE(f.sleeper.waits().isEmpty()) << "a stopped worker does not back off";
}

}  // namespace
}  // namespace velto
