// The IMAP connection against a scripted server: exact bytes on the wire, time-outs on virtual
// time, and what a hostile server can and cannot make the client do.

#include "platform/memory/ScriptedTlsStream.h"
#include "system/mail/IMAPConnection.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace velto {
namespace {

using namespace std::chrono_literals;

const QByteArray kGreeting = "* OK [CAPABILITY IMAP4rev1 LITERAL+ IDLE MOVE UIDPLUS SPECIAL-USE] ready\r\n";

struct Session {
    ScriptedTlsStream* server = nullptr;
    std::unique_ptr<IMAPConnection> connection;

    explicit Session(const QByteArray& greeting = kGreeting, qint64 port = 993) {
        auto stream = std::make_unique<ScriptedTlsStream>();
        server = stream.get();
        server->send(greeting);
        connection = std::make_unique<IMAPConnection>("imap.example.com", port, std::move(stream));
    }
    void open() { ASSERT_TRUE(connection->open().has_value()); }
    // One exchange: wait for the client's command line, answer.
    Session& reply(const QByteArray& bytes, qsizetype chunk = 0) {
        server->awaitLine().send(bytes, chunk);
        return *this;
    }
    QList<QByteArray> lines() const { return server->writtenLines(); }
};

TEST(IMAPTranscript, OpensWithTheGreetingsCapabilitiesAndTagsInOrder) {
    Session s;
    s.reply("n1 OK [CAPABILITY IMAP4rev1 IDLE MOVE UIDPLUS] Logged in\r\n")
        .reply("* 0 EXISTS\r\nn2 OK done\r\n")
        .reply("+ idling\r\n")
        .reply("n3 OK idle done\r\n");
    s.open();
    EXPECT_TRUE(s.connection->capabilities().contains("SPECIAL-USE"));
    EXPECT_EQ(s.server->connectedHost(), "imap.example.com");
    EXPECT_EQ(s.server->connectedPort(), 993);
    ASSERT_TRUE(s.connection->login("ana@example.com", "p\"a\\ss"));
    ASSERT_TRUE(s.connection->command("NOOP", 60s));
    s.connection->interruptIdle();  // outside a round: nothing
    ASSERT_TRUE(s.connection->idle(60s));
    EXPECT_EQ(s.lines(), (QList<QByteArray>{"n1 LOGIN \"ana@example.com\" \"p\\\"a\\\\ss\"", "n2 NOOP", "n3 IDLE", "DONE"}));
    // The login reply's code replaced the capabilities as a whole.
    EXPECT_EQ(s.connection->capabilities(), (QSet<QString>{"IMAP4REV1", "IDLE", "MOVE", "UIDPLUS"}));
}

TEST(IMAPTranscript, PortIsClampedAndZeroBecomes993) {
    for (auto [given, used] : {std::pair<qint64, quint16>{143, 143}, {0, 993}, {-5, 993}, {70000, 65535}}) {
        Session s(kGreeting, given);
        s.open();
        EXPECT_EQ(s.server->connectedPort(), used) << given;
    }
}

TEST(IMAPTranscript, CapabilityRefreshAfterLogin) {
    struct Case {
        QByteArray loginReply;
        bool refresh;
    } cases[] = {
        {"n1 OK [CAPABILITY IMAP4rev1 IDLE MOVE UIDPLUS] ok\r\n", false},
        {"n1 OK [CAPABILITY IMAP4rev1 IDLE MOVE] ok\r\n", true},  // three words
        {"n1 OK [CAPABILITY IMAP4rev1 MOVE UIDPLUS NAMESPACE] ok\r\n", true},  // no IDLE
        {"n1 OK ok\r\n", false},  // the greeting's set still holds IDLE and more than three words
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.loginReply.toStdString());
        Session s;
        s.reply(c.loginReply);
        if (c.refresh) s.reply("* capability IMAP4rev1 IDLE NAMESPACE X-GM-EXT-1\r\nn2 OK\r\n");
        s.open();
        ASSERT_TRUE(s.connection->login("u", "p"));
        EXPECT_EQ(s.lines().size(), c.refresh ? 2 : 1);
        if (c.refresh) {
            EXPECT_EQ(s.lines()[1], "n2 CAPABILITY");
            EXPECT_TRUE(s.connection->isGmail());
        }
    }
}

TEST(IMAPTranscript, LoginFailures) {
    {
        Session s("* OK [CAPABILITY IMAP4rev1 LOGINDISABLED] hi\r\n");
        s.open();
        EXPECT_EQ(s.connection->login("u", "p").error(),
                  IMAPError::unsupported("O servidor não aceita login com senha nesta conexão."));
        EXPECT_TRUE(s.server->written().isEmpty());
    }
    {
        Session s;
        s.reply("n1 NO [AUTHENTICATIONFAILED]\r\n");
        s.open();
        const auto e = s.connection->login("u", "p").error();
        EXPECT_EQ(e, IMAPError::rejected("usuário ou senha de app incorretos."));
        EXPECT_EQ(e.description(), "O servidor respondeu: usuário ou senha de app incorretos.");
    }
    {
        Session s;
        s.reply("n1 NO [AUTHENTICATIONFAILED] Authentication failed.\r\n");
        s.open();
        EXPECT_EQ(s.connection->login("u", "p").error(), IMAPError::rejected("Authentication failed."));
    }
}

TEST(IMAPTranscript, TaggedRepliesOtherThanOk) {
    Session s;
    s.reply("* OK [ALERT] noise\r\nn10 NO not mine\r\nn1 no [TRYCREATE] No such mailbox\r\n")
        .reply("n2 NO [NONEXISTENT]\r\n")
        .reply("n3 BAD\r\n")
        .reply("n4 ok [READ-WRITE] fine\r\n");
    s.open();
    EXPECT_EQ(s.connection->select("Nada").error(), IMAPError::rejected("No such mailbox"));
    const auto bare = s.connection->command("X", 60s).error();
    EXPECT_EQ(bare, IMAPError::rejected(""));
    EXPECT_EQ(bare.description(), "O servidor recusou o pedido.");
    EXPECT_EQ(s.connection->command("Y", 60s).error(), IMAPError::rejected("BAD"));
    // A refused command leaves the session usable.
    auto ok = s.connection->command("Z", 60s);
    ASSERT_TRUE(ok);
    EXPECT_TRUE(ok->isEmpty());
}

TEST(IMAPTranscript, LiteralsSplitOverManyReadsAndTwoInOneResponse) {
    const QByteArray header = "From: Ana <ana@example.com>\r\nSubject: Seu c\xc3\xb3" "digo\r\n\r\n";
    const QByteArray message = header + "Use 482913 para entrar.\r\n";
    Session s("* OK [CAPABILITY IMAP4rev1 X-GM-EXT-1] hi\r\n");
    s.reply("* 1 FETCH (UID 9 FLAGS (\\Seen) INTERNALDATE \" 3-Jun-2025 10:20:30 +0000\" X-GM-THRID 77 "
            "BODY[HEADER] {" + QByteArray::number(header.size()) + "}\r\n" + header +
                " BODY[]<0> {" + QByteArray::number(message.size()) + "}\r\n" + message +
                ")\r\n* 2 FETCH (FLAGS (\\Seen))\r\n* 3 FETCH (UID 10 BODY[] NIL)\r\nn1 OK done\r\n",
            3);
    s.open();
    const QUuid account = QUuid::createUuid();
    auto messages = s.connection->fetchMessages("1:*", false, account);
    ASSERT_TRUE(messages);
    ASSERT_EQ(messages->size(), 1);
    const MailMessage& m = messages->first();
    EXPECT_EQ(m.uid, 9u);
    EXPECT_EQ(m.accountID, account);
    EXPECT_TRUE(m.isRead);
    EXPECT_EQ(m.gmailThreadID, 77u);
    EXPECT_EQ(m.code, "482913");
    EXPECT_EQ(m.date, QDateTime(QDate(2025, 6, 3), QTime(10, 20, 30), Qt::UTC));
    EXPECT_EQ(s.lines(), (QList<QByteArray>{"n1 FETCH 1:* (UID FLAGS INTERNALDATE X-GM-THRID BODY.PEEK[]<0.65536>)"}));
}

TEST(IMAPTranscript, ThreadIdsAreAskedOnlyOfGmail) {
    Session s;
    s.reply("n1 OK\r\n");
    s.open();
    ASSERT_TRUE(s.connection->fetchMessages("5:*", true, QUuid::createUuid()));
    EXPECT_EQ(s.lines(), (QList<QByteArray>{"n1 UID FETCH 5:* (UID FLAGS INTERNALDATE BODY.PEEK[]<0.65536>)"}));
}

TEST(IMAPTranscript, SelectFlagsAndMarkRead) {
    Session s;
    s.reply("* 172 EXISTS\r\n* OK [UIDVALIDITY 3857529045] UIDs valid\r\n* 1 RECENT\r\nn1 OK [READ-WRITE]\r\n")
        .reply("n2 OK\r\n")
        .reply("* 1 FETCH (UID 40 FLAGS (\\Seen))\r\n* 2 FETCH (FLAGS () UID 41)\r\n* 2 FETCH (UID 41 FLAGS (\\seen))\r\n"
               "n3 OK\r\n")
        .reply("n4 OK\r\n");
    s.open();
    EXPECT_EQ(s.connection->select("INBOX"), (IMAPConnection::Selected{172, 3857529045u}));
    EXPECT_EQ(s.connection->select("Empty"), (IMAPConnection::Selected{0, 0}));
    EXPECT_EQ(s.connection->flags(40), (QHash<quint32, bool>{{40, true}, {41, true}}));
    ASSERT_TRUE(s.connection->markRead(41));
    EXPECT_EQ(s.lines(), (QList<QByteArray>{"n1 SELECT \"INBOX\"", "n2 SELECT \"Empty\"",
                                            "n3 UID FETCH 40:* (UID FLAGS)", "n4 UID STORE 41 +FLAGS.SILENT (\\Seen)"}));
}

TEST(IMAPTranscript, MailboxRoles) {
    {
        // Nothing marked: names decide, "/" is the only separator, the first match wins.
        Session s("* OK [CAPABILITY IMAP4rev1] hi\r\n");
        s.reply("* LIST (\\HasNoChildren) \"/\" INBOX\r\n* LIST () \"/\" \"INBOX/Lixeira\"\r\n"
                "* LIST () \"/\" Trash\r\n* LIST () \".\" \"Caixa.Trash.x\"\r\n* LIST () \"/\" ARQUIVO\r\nn1 OK\r\n");
        s.open();
        EXPECT_EQ(s.connection->mailboxes(), (MailMailboxes{"ARQUIVO", "INBOX/Lixeira", std::nullopt}));
        EXPECT_EQ(s.lines(), (QList<QByteArray>{"n1 LIST \"\" \"*\""}));
    }
    {
        // Gmail: all mail and trash marked, no archive; the last marked trash wins.
        Session s;
        s.reply("* LIST (\\HasNoChildren) \"/\" INBOX\r\n* LIST (\\All \\HasNoChildren) \"/\" \"[Gmail]/All Mail\"\r\n"
                "* LIST (\\Trash) \"/\" \"[Gmail]/Old\"\r\n* LIST (\\HasNoChildren \\TRASH) \"/\" \"[Gmail]/Trash\"\r\n"
                "n1 OK\r\n");
        s.open();
        const auto boxes = s.connection->mailboxes();
        ASSERT_TRUE(boxes);
        EXPECT_EQ(*boxes, (MailMailboxes{std::nullopt, "[Gmail]/Trash", "[Gmail]/All Mail"}));
        EXPECT_EQ(boxes->archiveTarget(), "[Gmail]/All Mail");
        EXPECT_EQ(s.lines(), (QList<QByteArray>{"n1 LIST \"\" \"*\" RETURN (SPECIAL-USE)"}));
    }
    {
        // A refused extended list is retried plain once.
        Session s;
        s.reply("n1 BAD unknown\r\n").reply("* LIST (\\Archive) \"/\" Old\r\nn2 OK\r\n");
        s.open();
        EXPECT_EQ(s.connection->mailboxes(), (MailMailboxes{"Old", std::nullopt, std::nullopt}));
        EXPECT_EQ(s.lines().size(), 2);
    }
}

TEST(IMAPTranscript, MoveOrCopyStoreExpunge) {
    {
        Session s;
        s.reply("n1 OK\r\n");
        s.open();
        ASSERT_TRUE(s.connection->move(7, "Lixo"));
        EXPECT_EQ(s.lines(), (QList<QByteArray>{"n1 UID MOVE 7 \"Lixo\""}));
    }
    {
        Session s("* OK [CAPABILITY IMAP4rev1 UIDPLUS] hi\r\n");
        s.reply("n1 OK\r\n").reply("n2 OK\r\n").reply("* 3 EXPUNGE\r\nn3 OK\r\n");
        s.open();
        ASSERT_TRUE(s.connection->move(7, "Lixo"));
        EXPECT_EQ(s.lines(), (QList<QByteArray>{"n1 UID COPY 7 \"Lixo\"", "n2 UID STORE 7 +FLAGS.SILENT (\\Deleted)",
                                                "n3 UID EXPUNGE 7"}));
    }
    {
        Session s("* OK [CAPABILITY IMAP4rev1] hi\r\n");
        s.reply("n1 OK\r\n").reply("n2 OK\r\n");
        s.open();
        ASSERT_TRUE(s.connection->move(7, "Lixo"));
        EXPECT_EQ(s.lines(), (QList<QByteArray>{"n1 UID COPY 7 \"Lixo\"", "n2 UID STORE 7 +FLAGS.SILENT (\\Deleted)"}));
    }
    {
        // A failed copy stops the move.
        Session s("* OK [CAPABILITY IMAP4rev1 UIDPLUS] hi\r\n");
        s.reply("n1 NO [TRYCREATE] no such mailbox\r\n");
        s.open();
        EXPECT_EQ(s.connection->move(7, "Nada").error(), IMAPError::rejected("no such mailbox"));
        EXPECT_EQ(s.lines().size(), 1);
    }
}

TEST(IMAPTranscript, IdleEndsAtItsTimeOut) {
    Session s;
    s.reply("+ idling\r\n").reply("n1 OK IDLE terminated\r\n");
    s.open();
    const double start = s.server->elapsedSeconds();
    auto round = s.connection->idle(60s);
    ASSERT_TRUE(round);
    EXPECT_TRUE(round->isEmpty());
    EXPECT_DOUBLE_EQ(s.server->elapsedSeconds() - start, 60.0);
    EXPECT_EQ(s.lines(), (QList<QByteArray>{"n1 IDLE", "DONE"}));
}

TEST(IMAPTranscript, IdleEndsAtOnceOnNewsWithOneDone) {
    Session s;
    s.reply("+ idling\r\n");
    s.server->pause(5).send("* 4 EXISTS\r\n* 5 EXISTS\r\n").awaitLine().send("* 1 RECENT\r\nn1 OK done\r\n");
    s.open();
    const double start = s.server->elapsedSeconds();
    auto round = s.connection->idle(60s);
    ASSERT_TRUE(round);
    EXPECT_EQ(*round, (QList<QByteArray>{"* 4 EXISTS\r\n", "* 5 EXISTS\r\n", "* 1 RECENT\r\n"}));
    EXPECT_DOUBLE_EQ(s.server->elapsedSeconds() - start, 5.0);
    EXPECT_EQ(s.lines(), (QList<QByteArray>{"n1 IDLE", "DONE"}));
}

// Mail that arrives while another command runs is told in that command's reply and never again:
// the next round must end before it starts, or the message waits for the round's time-out.
TEST(IMAPTranscript, ACountChangedDuringAnotherCommandEndsTheNextRoundBeforeItStarts) {
    Session s;
    s.reply("* 3 EXISTS\r\n* OK [UIDVALIDITY 7] ok\r\nn1 OK [READ-WRITE] selected\r\n")
        .reply("* 3 EXISTS\r\nn2 OK nothing new\r\n")
        .reply("+ idling\r\n")
        .reply("n3 OK idle done\r\n")
        .reply("* 4 EXISTS\r\nn4 OK flags\r\n")
        .reply("* 2 EXPUNGE\r\n* 4 EXISTS\r\nn5 OK one gone, one come\r\n")
        .reply("+ idling\r\n")
        .reply("n6 OK idle done\r\n");
    s.open();
    auto selected = s.connection->select("INBOX");
    ASSERT_TRUE(selected);
    EXPECT_EQ(selected->exists, 3);
    // The same count is no news: the round runs to its end.
    ASSERT_TRUE(s.connection->command("NOOP", 60s));
    double start = s.server->elapsedSeconds();
    ASSERT_TRUE(s.connection->idle(60s));
    EXPECT_DOUBLE_EQ(s.server->elapsedSeconds() - start, 60.0);
    // A fourth message told during another command: the next round ends at once, sending nothing.
    ASSERT_TRUE(s.connection->command("UID FETCH 1:* (UID FLAGS)", 60s));
    start = s.server->elapsedSeconds();
    auto round = s.connection->idle(60s);
    ASSERT_TRUE(round);
    EXPECT_TRUE(round->isEmpty());
    EXPECT_DOUBLE_EQ(s.server->elapsedSeconds() - start, 0.0);
    // One removed and one new leave the count at four: the expunge is counted, so it is news.
    ASSERT_TRUE(s.connection->command("NOOP", 60s));
    round = s.connection->idle(60s);
    ASSERT_TRUE(round);
    EXPECT_DOUBLE_EQ(s.server->elapsedSeconds() - start, 0.0);
    // Told once: the round after that waits again.
    ASSERT_TRUE(s.connection->idle(60s));
    EXPECT_DOUBLE_EQ(s.server->elapsedSeconds() - start, 60.0);
    EXPECT_EQ(s.lines(), (QList<QByteArray>{"n1 SELECT \"INBOX\"", "n2 NOOP", "n3 IDLE", "DONE", "n4 UID FETCH 1:* (UID FLAGS)",
                                            "n5 NOOP", "n6 IDLE", "DONE"}));
}

TEST(IMAPTranscript, NewsBeyondTheFirstSixtyBytesDoesNotEndTheRound) {
    Session s;
    s.reply("+ idling\r\n");
    s.server->send("* OK " + QByteArray(60, 'x') + " EXISTS\r\n").awaitLine().send("n1 OK\r\n");
    s.open();
    const double start = s.server->elapsedSeconds();
    auto round = s.connection->idle(60s);
    ASSERT_TRUE(round);
    EXPECT_EQ(round->size(), 1);
    EXPECT_DOUBLE_EQ(s.server->elapsedSeconds() - start, 60.0);
}

TEST(IMAPTranscript, InterruptEndsTheRoundOnceEvenWhenRepeated) {
    Session s;
    s.reply("+ idling\r\n");
    s.server->pause(2).run([&] {
        s.connection->interruptIdle();
        s.connection->interruptIdle();
    });
    s.server->awaitLine().pause(1).run([&] { s.connection->interruptIdle(); }).send("n1 OK\r\n");
    s.server->awaitLine().send("n2 OK\r\n");
    s.open();
    const double start = s.server->elapsedSeconds();
    ASSERT_TRUE(s.connection->idle(60s));
    EXPECT_DOUBLE_EQ(s.server->elapsedSeconds() - start, 3.0);
    ASSERT_TRUE(s.connection->command("NOOP", 60s));
    EXPECT_EQ(s.lines(), (QList<QByteArray>{"n1 IDLE", "DONE", "n2 NOOP"}));
}

TEST(IMAPTranscript, InterruptBeforeTheContinuationIsKept) {
    Session s;
    s.server->awaitLine().run([&] { s.connection->interruptIdle(); }).pause(1).send("+ idling\r\n");
    s.server->awaitLine().send("n1 OK\r\n");
    s.open();
    ASSERT_TRUE(s.connection->idle(60s));
    EXPECT_EQ(s.lines(), (QList<QByteArray>{"n1 IDLE", "DONE"}));
}

// A round the server ended by itself leaves nothing behind: no "DONE" goes out later.
TEST(IMAPTranscript, NoStrayDoneAfterTheServerEndsTheRound) {
    Session s;
    s.reply("+ idling\r\n");
    s.server->pause(3).send("n1 OK server ended it\r\n");
    s.server->awaitLine().pause(120).send("n2 OK\r\n");
    s.open();
    ASSERT_TRUE(s.connection->idle(60s));
    s.connection->interruptIdle();
    ASSERT_TRUE(s.connection->command("NOOP", 300s));
    EXPECT_EQ(s.lines(), (QList<QByteArray>{"n1 IDLE", "n2 NOOP"}));
}

TEST(IMAPTranscript, IdleFailures) {
    {
        Session s;
        s.reply("n1 BAD [CLIENTBUG] IDLE not now\r\n");
        s.open();
        EXPECT_EQ(s.connection->idle(60s).error(), IMAPError::rejected("IDLE not now"));
    }
    {
        // A server that never answers "DONE": the read after it fails 30 s later.
        Session s;
        s.reply("+ idling\r\n");
        s.open();
        const double start = s.server->elapsedSeconds();
        EXPECT_EQ(s.connection->idle(60s).error(), IMAPError::connection("tempo esgotado"));
        EXPECT_DOUBLE_EQ(s.server->elapsedSeconds() - start, 90.0);
        EXPECT_TRUE(s.server->wasCancelled());
        EXPECT_EQ(s.connection->command("NOOP", 60s).error(), IMAPError::closed());
    }
}

TEST(IMAPTranscript, ALineBreakInAnyTextSendsNothing) {
    Session s;
    s.open();
    const IMAPError refusal = IMAPError::unsupported(IMAPConnection::lineBreakRefusal);
    EXPECT_EQ(s.connection->login("ana", "secret\r\nn9 DELETE INBOX").error(), refusal);
    EXPECT_EQ(s.connection->login("ana\n", "secret").error(), refusal);
    EXPECT_EQ(s.connection->select(QString("INBOX") + QChar(0)).error(), refusal);
    EXPECT_EQ(s.connection->move(1, "Lixo\r").error(), refusal);
    EXPECT_EQ(s.connection->fetchMessages("1:*\r\nn9 LOGOUT", true, QUuid()).error(), refusal);
    EXPECT_EQ(refusal.description(), "O texto contém uma quebra de linha e não pode ser enviado ao servidor.");
    EXPECT_TRUE(s.server->written().isEmpty());
}

TEST(IMAPTranscript, HostileSizesCloseTheConnection) {
    const QByteArray cases[] = {
        "* 1 FETCH (UID 1 BODY[] {2000000}\r\n",
        "* 1 FETCH (UID 1 BODY[] {-1}\r\n",
        "* OK " + QByteArray(IMAPFramer::maxLine, 'x'),
    };
    for (const QByteArray& hostile : cases) {
        Session s;
        s.server->awaitLine().send(hostile, 65536).send(QByteArray(3 << 20, 'y'), 65536);
        s.open();
        EXPECT_EQ(s.connection->fetchMessages("1", true, QUuid()).error(), IMAPError::closed());
        EXPECT_TRUE(s.server->wasCancelled());
    }
}

TEST(IMAPTranscript, TransportEndings) {
    {
        // No greeting within 20 s.
        auto stream = std::make_unique<ScriptedTlsStream>();
        ScriptedTlsStream* server = stream.get();
        IMAPConnection c("h", 993, std::move(stream));
        const double start = server->elapsedSeconds();
        EXPECT_EQ(c.open().error(), IMAPError::connection("tempo esgotado"));
        EXPECT_DOUBLE_EQ(server->elapsedSeconds() - start, 20.0);
        EXPECT_TRUE(server->wasCancelled());
    }
    {
        auto stream = std::make_unique<ScriptedTlsStream>();
        stream->failConnect("certificado do servidor recusado: unable to get local issuer certificate");
        IMAPConnection c("h", 993, std::move(stream));
        const auto e = c.open().error();
        EXPECT_EQ(e.kind, IMAPError::Kind::connection);
        EXPECT_EQ(e.description(),
                  "Sem conexão com o servidor (certificado do servidor recusado: unable to get local issuer certificate).");
    }
    {
        Session s;
        s.server->awaitLine().send("* 3 EXI").closeConnection();
        s.open();
        EXPECT_EQ(s.connection->command("NOOP", 60s).error(), IMAPError::closed());
        EXPECT_EQ(IMAPError::closed().description(), "O servidor fechou a conexão.");
    }
    {
        // close() from elsewhere during a wait.
        Session s;
        s.server->awaitLine().pause(10).run([&] { s.connection->close(); });
        s.open();
        EXPECT_EQ(s.connection->command("NOOP", 60s).error(), IMAPError::closed());
        s.connection->close();
        EXPECT_EQ(s.connection->command("NOOP", 60s).error(), IMAPError::closed());
    }
    {
        // LOGOUT ignores every outcome.
        Session s;
        s.open();
        s.connection->logout();
        EXPECT_EQ(s.lines(), (QList<QByteArray>{"n1 LOGOUT"}));
    }
}

}  // namespace
}  // namespace velto
