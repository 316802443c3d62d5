// How fetched mail joins the list and what is announced: the first load is silent, a changed
// UIDVALIDITY starts over, read or old mail is listed but not announced, 25 per account by date,
// and one sign-in card per code.

#include "support/MailFixture.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace velto {
namespace {

using test::MailFixture;

QList<quint32> uidsOf(const QList<MailMessage>& list) {
    QList<quint32> out;
    for (const auto& m : list) out.append(m.uid);
    return out;
}

TEST(MailSync, TheFirstLoadIsSilentAndLaterLoadsAnnounceWhatArrivedBetween) {
    MailFixture f;
    const auto a = test::mailAccount("ana@example.com");
    auto& mail = f.make({a});
    QList<MailMessage> first;
    for (quint32 uid = 1; uid <= 25; ++uid) first.append(f.message(a, uid, 30 - uid));
    mail.load(a.id, first, 7, {});
    EXPECT_TRUE(f.announced.isEmpty());
    EXPECT_EQ(mail.announcedUpTo(a.id), 25u);
    EXPECT_EQ(mail.messages().size(), 25);

    // A reconnection with the same UIDVALIDITY: the two above the mark come in one batch, newest first.
    QList<MailMessage> second = first.mid(2);
    second.append(f.message(a, 26, 0.5));
    second.append(f.message(a, 27, 0.2));
    mail.load(a.id, second, 7, {});
    ASSERT_EQ(f.announced.size(), 1);
    EXPECT_EQ(uidsOf(f.announced[0]), (QList<quint32>{27, 26}));
    EXPECT_EQ(mail.announcedUpTo(a.id), 27u);

    // The inbox was rebuilt on the server: nothing is announced, the mark follows even downward.
    mail.load(a.id, {f.message(a, 3, 0.1), f.message(a, 4, 0.1)}, 8, {});
    EXPECT_EQ(f.announced.size(), 1);
    EXPECT_EQ(mail.announcedUpTo(a.id), 4u);
    EXPECT_EQ(mail.uidValidity(a.id), 8u);
}

TEST(MailSync, UidRangeCoversListedAndAnnouncedMail) {
    MailFixture f;
    const auto a = test::mailAccount("ana@example.com");
    auto& mail = f.make({a});
    EXPECT_EQ(mail.uidRange(a.id), (std::pair<quint32, quint32>{0, 0}));
    mail.load(a.id, {f.message(a, 120, 1)}, 7, {});
    mail.sync(a.id, {}, {}, 120);  // the server no longer has it
    EXPECT_TRUE(mail.messages().isEmpty());
    EXPECT_EQ(mail.uidRange(a.id), (std::pair<quint32, quint32>{0, 120}));
    mail.sync(a.id, {f.message(a, 130, 1), f.message(a, 125, 2)}, {}, 0);
    EXPECT_EQ(mail.uidRange(a.id), (std::pair<quint32, quint32>{125, 130}));
}

TEST(MailSync, FlagsFromTheLowestListedUidFollowTheServer) {
    MailFixture f;
    const auto a = test::mailAccount("ana@example.com");
    auto& mail = f.make({a});
    mail.load(a.id, {f.message(a, 10, 5), f.message(a, 11, 4), f.message(a, 12, 3, true), f.message(a, 13, 2)}, 7, {});
    // From 0, the flags are not looked at.
    mail.sync(a.id, {}, {{10, true}}, 0);
    EXPECT_EQ(mail.messages().size(), 4);
    EXPECT_FALSE(mail.messages().back().isRead);
    // From 11: 10 stays as it is, 11 is read now, 12 unread again, 13 is gone from the server.
    mail.sync(a.id, {}, {{11, true}, {12, false}, {10, true}}, 11);
    EXPECT_EQ(f.uids(), (QList<quint32>{12, 11, 10}));
    EXPECT_FALSE(mail.messages()[0].isRead);
    EXPECT_TRUE(mail.messages()[1].isRead);
    EXPECT_FALSE(mail.messages()[2].isRead);
}

TEST(MailSync, NewMailIsAnnouncedOnlyUnreadAndUnderHalfAnHour) {
    struct Case {
        const char* what;
        double minutes;
        bool read;
        bool announced;
    } cases[] = {
        {"fresh", 1, false, true},
        {"29 min", 29.9, false, true},
        {"45 min", 45, false, false},
        {"already read", 1, true, false},
        {"dated ahead", -3, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MailFixture f;
        const auto a = test::mailAccount("ana@example.com");
        auto& mail = f.make({a});
        mail.load(a.id, {f.message(a, 5, 60)}, 7, {});
        test::LogCapture log;
        mail.sync(a.id, {f.message(a, 6, c.minutes, c.read)}, {{5, false}}, 5);
        EXPECT_EQ(f.uids(), (QList<quint32>{6, 5})) << "listed either way";
        EXPECT_EQ(f.announced.size(), c.announced ? 1 : 0);
        // One line per arrival, its delay in whole seconds; nothing of the message itself.
        EXPECT_EQ(log.count(QStringLiteral("E-mail: chegou com ")), 1);
        EXPECT_FALSE(log.contains(QStringLiteral("Assunto")));
    }
}

TEST(MailSync, MailAtOrBelowTheMarkIsNeverAnnouncedTwice) {
    MailFixture f;
    const auto a = test::mailAccount("ana@example.com");
    auto& mail = f.make({a});
    mail.load(a.id, {f.message(a, 5, 1)}, 7, {});
    mail.sync(a.id, {f.message(a, 6, 1)}, {}, 5);
    mail.sync(a.id, {f.message(a, 6, 1)}, {{5, false}, {6, false}}, 5);
    EXPECT_EQ(f.announced.size(), 1);
    mail.load(a.id, {f.message(a, 5, 1), f.message(a, 6, 1)}, 7, {});
    EXPECT_EQ(f.announced.size(), 1);
}

TEST(MailSync, EachAccountKeepsItsNewest25ByDate) {
    MailFixture f;
    const auto a = test::mailAccount("ana@example.com");
    const auto b = test::mailAccount("bia@example.com");
    auto& mail = f.make({a, b});
    QList<MailMessage> many;
    // UIDs against dates: the highest UID is the oldest message, so the cap is seen to go by date.
    for (quint32 uid = 1; uid <= 25; ++uid) many.append(f.message(a, 100 - uid, uid));
    mail.load(a.id, many, 7, {});
    mail.load(b.id, {f.message(b, 1, 12.5)}, 9, {});
    mail.sync(a.id, {f.message(a, 200, 0.5, true)}, {}, 0);
    EXPECT_EQ(f.uids(a.id).size(), 25);
    EXPECT_FALSE(f.uids(a.id).contains(75u)) << "the oldest by date left";
    EXPECT_EQ(f.uids(a.id).front(), 200u);
    EXPECT_EQ(f.uids(b.id), (QList<quint32>{1}));
    // The shared list stays newest first across accounts.
    for (qsizetype i = 1; i < mail.messages().size(); ++i)
        EXPECT_GE(mail.messages()[i - 1].date, mail.messages()[i].date);
}

TEST(MailSync, ReportsOfAnAccountNoLongerListedChangeNothing) {
    MailFixture f;
    const auto a = test::mailAccount("ana@example.com");
    auto& mail = f.make({a});
    mail.load(a.id, {f.message(a, 1, 1)}, 7, {});
    mail.remove(a.id);
    mail.load(a.id, {f.message(a, 2, 1)}, 7, {});
    mail.sync(a.id, {f.message(a, 3, 1)}, {}, 0);
    EXPECT_TRUE(mail.messages().isEmpty());
    EXPECT_TRUE(f.announced.isEmpty());
    EXPECT_FALSE(mail.announcedUpTo(a.id));
}

TEST(MailSync, OneSignInCardPerCodeAndUsingItRetiresEveryCopy) {
    MailFixture f;
    const auto a = test::mailAccount("ana@example.com");
    const auto b = test::mailAccount("bia@example.com");
    auto& mail = f.make({a, b});
    MailMessage link = f.message(a, 4, 2);
    link.signInLink = QUrl("https://login.example.com/magic?t=1");
    const MailMessage plain = f.message(a, 7, 1);
    mail.load(a.id, {f.message(a, 1, 3, false, "482913"), f.message(a, 2, 1, false, "482913"), link,
                     f.message(a, 5, 9.99, false, "777000"), f.message(a, 6, 10, false, "666000"), plain},
              7, {});
    mail.load(b.id, {f.message(b, 1, 0.5, false, "482913")}, 7, {});
    const QDateTime now = f.clock.now();
    auto recent = mail.recentSignIns(now);
    ASSERT_EQ(recent.size(), 3);
    EXPECT_EQ(recent[0].accountID, b.id) << "the newest of the three with one code";
    EXPECT_EQ(recent[1].uid, 4u);
    EXPECT_EQ(recent[2].uid, 5u) << "599 s old still counts, 600 s does not";

    // Using the code marks all three copies used and read (each on its own server).
    for (int i = 0; i < 3; ++i) test::actionServer(f.servers.push());
    mail.useSignIn(recent[0]);
    EXPECT_EQ(mail.recentSignIns(now).size(), 2);
    int unreadWithCode = 0;
    for (const auto& m : mail.messages())
        if (m.code == "482913" && !m.isRead) ++unreadWithCode;
    EXPECT_EQ(unreadWithCode, 0);
    ASSERT_TRUE(f.waitFor([&] { return f.serversClosed(3); }));

    // A message with neither code nor link retires only itself.
    const QSet<QString> before = mail.usedSignIns();
    test::actionServer(f.servers.push());
    mail.useSignIn(plain);
    EXPECT_EQ(mail.usedSignIns(), before + QSet<QString>{plain.id()});
    EXPECT_TRUE(f.waitFor([&] { return f.serversClosed(4); }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(f.errors.isEmpty()) << f.errors.join(' ').toStdString();
}

}  // namespace
}  // namespace velto
