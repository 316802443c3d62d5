#include "core/persistence/DataCipher.h"
#include "core/support/Clock.h"
#include "platform/memory/MemoryAudioOutput.h"
#include "platform/memory/MemoryNotifier.h"
#include "support/TestEnvironment.h"
#include "system/notifications/SystemNotifier.h"
#include "system/permissions/PermissionsCenter.h"

#include <QTest>

#include <gtest/gtest.h>

#include <optional>

using namespace velto;

namespace {

struct Fixture {
    test::ScratchDir dir;
    ManualClock clock{QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC)};
    MemoryNotifier server;
    std::unique_ptr<PermissionsCenter> permissions;
    std::unique_ptr<SystemNotifier> notifier;
    std::optional<DataCipher> cipher;

    explicit Fixture(std::optional<DataCipher> key = std::nullopt) : cipher(std::move(key)) {
        permissions = std::make_unique<PermissionsCenter>(&server, nullptr, nullptr, nullptr, nullptr, nullptr);
        restart();
    }
    QString file() const { return dir.file(QStringLiteral("notifications.json")); }
    void restart() {
        notifier.reset();
        notifier = std::make_unique<SystemNotifier>(*permissions, server, clock, file(), cipher);
    }

    // The answer of one post, once the event loop has run.
    template <class Post>
    std::optional<SendResult> answer(Post post) {
        std::optional<SendResult> result;
        post([&](SendResult r) { result = r; });
        QTest::qWaitFor([&] { return result.has_value(); }, 2000);
        return result;
    }
};

}  // namespace

TEST(SystemNotifier, AbsentServicesGiveTheirAnswers) {
    struct Case {
        const char* name;
        bool session;
        bool server;
        std::optional<QString> refusal;
        SendResult expected;
    };
    const Case cases[] = {
        {"no desktop session", false, false, std::nullopt, SendResult::unavailable()},
        {"no notification server", true, false, std::nullopt, SendResult::notAuthorized()},
        {"server refuses", true, true, QStringLiteral("Cheio"), SendResult::failed(QStringLiteral("Cheio"))},
        {"server shows it", true, true, std::nullopt, SendResult::delivered()},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.server.available = c.session;
        f.server.answers = c.server;
        f.server.refusal = c.refusal;
        const auto sent = f.answer([&](auto done) { f.notifier->send("Timer concluído", "Chá", "t1", done); });
        EXPECT_EQ(sent, c.expected) << c.name;
        if (c.expected.which == SendResult::Case::notAuthorized || c.expected.which == SendResult::Case::unavailable)
            EXPECT_TRUE(f.server.shown.empty()) << c.name;
        const auto scheduled = f.answer([&](auto done) {
            f.notifier->schedule("t2", "Lembrete", "Chá", f.clock.now().addSecs(60), done);
        });
        // A schedule that is accepted waits for its date: the server is not asked yet.
        const SendResult expectedSchedule =
            c.expected.which == SendResult::Case::failed ? SendResult::delivered() : c.expected;
        EXPECT_EQ(scheduled, expectedSchedule) << c.name;
    }
}

TEST(SystemNotifier, APastDateFailsBeforeAnythingIsAsked) {
    Fixture f;
    f.server.answers = false;
    for (const QDateTime& at : {f.clock.now().addSecs(-1), f.clock.now()}) {
        const auto result = f.answer([&](auto done) { f.notifier->schedule("x", "T", "B", at, done); });
        EXPECT_EQ(result, SendResult::failed(QStringLiteral("Data no passado")));
    }
    EXPECT_EQ(f.server.probes, 0);  // not even the permission was read
    EXPECT_EQ(f.permissions->status(PermissionKind::notifications), PermissionStatus::notDetermined());
    EXPECT_TRUE(f.server.shown.empty());
}

TEST(SystemNotifier, ADateInsideTheSecondAlreadyBegunIsShownAtOnce) {
    Fixture f;
    f.clock.advance(0.3);  // 09:00:00.300
    const QDateTime at = f.clock.now().addMSecs(400);  // 09:00:00.700: its second began before now
    const auto result = f.answer([&](auto done) { f.notifier->schedule("soon", "Lembrete", "Agora", at, done); });
    EXPECT_EQ(result, SendResult::delivered());
    ASSERT_EQ(f.server.shown.size(), 1u);
    EXPECT_EQ(f.server.shown[0].title, QStringLiteral("Lembrete"));
    EXPECT_TRUE(f.notifier->pending().empty());
}

TEST(SystemNotifier, ScheduledRequestsFireAtTheirSecond) {
    Fixture f;
    ASSERT_EQ(f.answer([&](auto done) {
        f.notifier->schedule("event.b", "Reunião", "Começa em 5 min", f.clock.now().addSecs(300).addMSecs(900), done);
    }),
              SendResult::delivered());
    ASSERT_EQ(f.answer([&](auto done) {
        f.notifier->schedule("event.a", "Almoço", "Começa em 5 min", f.clock.now().addSecs(120), done);
    }),
              SendResult::delivered());
    ASSERT_EQ(f.notifier->pending().size(), 2u);
    EXPECT_EQ(f.notifier->pending()[0].identifier, QStringLiteral("event.a"));

    f.clock.advance(119);
    QTest::qWait(0);
    EXPECT_TRUE(f.server.shown.empty());
    f.clock.advance(1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.server.shown.size() == 1; }, 2000));
    EXPECT_EQ(f.server.shown[0].title, QStringLiteral("Almoço"));
    // The fraction of a second is dropped: 300 s after the start, not 300.9.
    f.clock.advance(180);
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.server.shown.size() == 2; }, 2000));
    EXPECT_TRUE(f.notifier->pending().empty());
}

TEST(SystemNotifier, WaitingRequestsSurviveARestartAndThoseThatFellDueAreShown) {
    Fixture f(DataCipher::create(*DataCipher::generateKeyData()).value());
    f.answer([&](auto done) { f.notifier->schedule("task.1", "Lembrete", "Pagar conta", f.clock.now().addSecs(600), done); });
    f.answer([&](auto done) { f.notifier->schedule("task.2", "Lembrete", "Ligar", f.clock.now().addSecs(7200), done); });
    // Sealed, like the other data files.
    EXPECT_TRUE(test::readAll(f.file()).startsWith("VLTO1"));

    f.notifier.reset();  // the program quits
    f.clock.advance(3600);
    f.restart();
    EXPECT_TRUE(QTest::qWaitFor([&] { f.clock.advance(0); return f.server.shown.size() == 1; }, 2000));
    EXPECT_EQ(f.server.shown[0].body, QStringLiteral("Pagar conta"));
    ASSERT_EQ(f.notifier->pending().size(), 1u);

    // The other one is armed again for its own date.
    f.clock.advance(3599);
    QTest::qWait(0);
    EXPECT_EQ(f.server.shown.size(), 1u);
    f.clock.advance(1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.server.shown.size() == 2; }, 2000));
    f.notifier.reset();
    f.restart();
    EXPECT_TRUE(f.notifier->pending().empty());
}

TEST(SystemNotifier, TheSameIdentifierReplacesAndPrefixesWithdraw) {
    Fixture f;
    f.answer([&](auto done) { f.notifier->send("Timer concluído", "Um", "timer.x", done); });
    f.answer([&](auto done) { f.notifier->send("Timer concluído", "Dois", "timer.x", done); });
    ASSERT_EQ(f.server.shown.size(), 2u);
    EXPECT_EQ(f.server.shown[1].replaces, f.server.shown[0].id);

    const QDateTime later = f.clock.now().addSecs(3600);
    for (const char* id : {"event.1", "event.2", "task.9"})
        f.answer([&](auto done) { f.notifier->schedule(id, "T", "B", later, done); });
    f.answer([&](auto done) { f.notifier->schedule("event.1", "T", "B de novo", later.addSecs(60), done); });
    EXPECT_EQ(f.notifier->pending().size(), 3u);  // replaced, not added

    bool withdrawn = false;
    f.notifier->cancelPending("Event.", [&] { withdrawn = true; });  // case matters
    EXPECT_TRUE(QTest::qWaitFor([&] { return withdrawn; }, 2000));
    EXPECT_EQ(f.notifier->pending().size(), 3u);
    withdrawn = false;
    f.notifier->cancelPending("event.", [&] { withdrawn = true; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return withdrawn; }, 2000));
    ASSERT_EQ(f.notifier->pending().size(), 1u);
    f.notifier->cancel({"task.9"});
    EXPECT_TRUE(f.notifier->pending().empty());
    f.clock.advance(7200);
    QTest::qWait(0);
    EXPECT_EQ(f.server.shown.size(), 2u);
}

TEST(SystemNotifier, SendReadsAnUndecidedPermissionFirst) {
    Fixture f;
    EXPECT_EQ(f.permissions->status(PermissionKind::notifications), PermissionStatus::notDetermined());
    f.answer([&](auto done) { f.notifier->send("T", "B", "i", done); });
    EXPECT_EQ(f.server.probes, 1);
    EXPECT_EQ(f.permissions->status(PermissionKind::notifications), PermissionStatus::granted());
    // Only an undecided status is read again: a server that went away is noticed at the next read.
    f.server.answers = false;
    EXPECT_EQ(f.answer([&](auto done) { f.notifier->send("T", "B", "j", done); }), SendResult::delivered());
    EXPECT_EQ(f.server.probes, 1);
}

TEST(SystemNotifier, AnAnswerThatComesAfterTheNotifierIsGoneIsDropped) {
    Fixture f;
    bool answered = false;
    f.notifier->send("Timer concluído", "Chá", "t1", [&](SendResult) { answered = true; });
    ASSERT_EQ(f.server.shown.size(), 1u);  // asked; the server answers on the next turn
    f.notifier.reset();
    QTest::qWait(50);  // the server's answer arrives for a notifier no longer there
    EXPECT_FALSE(answered);
}
