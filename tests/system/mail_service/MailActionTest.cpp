// The user's message actions: the list changes at once, the server is asked on a connection of
// its own, and a failure undoes this action alone and reaches `failed`. Adding and removing
// accounts, and the addresses a message opens.

#include "support/MailFixture.h"

#include "support/QtPrinters.h"

#include <QFile>

#include <gtest/gtest.h>

namespace velto {
namespace {

using test::MailFixture;

TEST(MailActions, MarkReadAndMovesGoToTheServerOnTheirOwnConnection) {
    struct Case {
        MailService::Action action;
        QByteArray command;
    } cases[] = {
        {MailService::Action::markRead, "n3 UID STORE 12 +FLAGS.SILENT (\\Seen)"},
        {MailService::Action::archive, "n3 UID MOVE 12 \"Arquivo\""},
        {MailService::Action::trash, "n3 UID MOVE 12 \"Lixo\""},
    };
    for (const auto& c : cases) {
        MailFixture f;
        const auto a = test::mailAccount("ana@example.com");
        auto& mail = f.make({a});
        mail.load(a.id, {f.message(a, 11, 5), f.message(a, 12, 3)}, 7, MailMailboxes{"Arquivo", "Lixo", std::nullopt});
        test::actionServer(f.servers.push());
        mail.perform(c.action, mail.messages().front());
        // At once, before the server answered.
        if (c.action == MailService::Action::markRead)
            EXPECT_TRUE(mail.messages().front().isRead);
        else
            EXPECT_EQ(f.uids(), (QList<quint32>{11}));
        ASSERT_TRUE(f.waitFor([&] { return f.serversClosed(1); }));
        const auto lines = f.servers.stream(0).writtenLines();
        ASSERT_EQ(lines.size(), 4);
        EXPECT_EQ(lines[0], "n1 LOGIN \"ana@example.com\" \"segredo\"");
        EXPECT_EQ(lines[1], "n2 SELECT \"INBOX\"");
        EXPECT_EQ(lines.last(), "n4 LOGOUT");
        EXPECT_TRUE(lines.contains(c.command)) << lines.join('|').toStdString();
        QCoreApplication::processEvents();
        EXPECT_TRUE(f.errors.isEmpty());
    }
}

TEST(MailActions, AFailureUndoesOnlyThisActionAndKeepsMailThatArrivedMeanwhile) {
    MailFixture f;
    const auto a = test::mailAccount("ana@example.com");
    auto& mail = f.make({a});
    mail.load(a.id, {f.message(a, 10, 9), f.message(a, 11, 5), f.message(a, 12, 3)}, 7,
              MailMailboxes{"Arquivo", "Lixo", std::nullopt});
    // The server holds the action until the test lets it fail.
    std::atomic<bool> release{false};
    auto& server = f.servers.push();
    server.run([&] {
        while (!release) QThread::msleep(1);
    });
    server.closeConnection();
    const MailMessage middle = mail.messages()[1];
    mail.perform(MailService::Action::archive, middle);
    EXPECT_EQ(f.uids(), (QList<quint32>{12, 10}));
    // New mail arrives and another message is read elsewhere while the action runs.
    mail.sync(a.id, {f.message(a, 13, 1)}, {{10, true}, {11, false}, {12, false}}, 10);
    release = true;
    ASSERT_TRUE(f.waitFor([&] { return !f.errors.isEmpty(); }));
    EXPECT_EQ(f.errors.front(), "O servidor fechou a conexão.");
    EXPECT_EQ(f.uids(), (QList<quint32>{13, 12, 11, 10})) << "the row is back at its date's place, the new mail stays";
    EXPECT_TRUE(mail.messages().back().isRead) << "what the server said meanwhile stays too";

    // A failed mark: only the read mark comes back.
    f.errors.clear();
    mail.perform(MailService::Action::markRead, mail.messages().front());
    EXPECT_EQ(mail.unreadCount(), 2);
    ASSERT_TRUE(f.waitFor([&] { return !f.errors.isEmpty(); }));
    EXPECT_EQ(mail.unreadCount(), 3);
    EXPECT_EQ(f.errors.front(), "Sem conexão com o servidor (servidor inalcançável).");
}

TEST(MailActions, AChangedInboxIsLeftUntouched) {
    MailFixture f;
    const auto a = test::mailAccount("ana@example.com");
    auto& mail = f.make({a});
    mail.load(a.id, {f.message(a, 11, 5)}, 7, MailMailboxes{"Arquivo", "Lixo", std::nullopt});
    test::actionServer(f.servers.push(), 8);  // the server's INBOX was rebuilt: UID 11 may be another message
    mail.perform(MailService::Action::trash, mail.messages().front());
    ASSERT_TRUE(f.waitFor([&] { return !f.errors.isEmpty(); }));
    EXPECT_EQ(f.errors.front(), "A caixa de entrada mudou no servidor. Tente de novo.");
    EXPECT_EQ(f.uids(), (QList<quint32>{11}));
    for (const auto& line : f.servers.stream(0).writtenLines()) {
        EXPECT_FALSE(line.contains("MOVE")) << line.toStdString();
        EXPECT_FALSE(line.contains("STORE")) << line.toStdString();
    }
}

TEST(MailActions, MissingMailboxesAndPasswords) {
    struct Case {
        const char* what;
        MailService::Action action;
        MailMailboxes boxes;
        bool password;
        QString error;
        int connections;
    } cases[] = {
        {"archive without archive or all mail", MailService::Action::archive, {}, true,
         "Esta conta não tem pasta de arquivo.", 1},
        {"trash without trash", MailService::Action::trash, {"Arquivo", std::nullopt, std::nullopt}, true,
         "Não achei o Lixo desta conta.", 1},
        {"no password", MailService::Action::markRead, {}, false, "A senha da conta não está no chaveiro do sistema.", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MailFixture f;
        const auto a = test::mailAccount("ana@example.com");
        auto& mail = f.make({a});
        if (!c.password) f.secrets.remove(MailPasswords::service, MailPasswords::accountName(a.id));
        mail.load(a.id, {f.message(a, 11, 5)}, 7, c.boxes);
        test::actionServer(f.servers.push());
        mail.perform(c.action, mail.messages().front());
        ASSERT_TRUE(f.waitFor([&] { return !f.errors.isEmpty(); }));
        EXPECT_EQ(f.errors.front(), c.error);
        EXPECT_EQ(f.servers.made(), c.connections);
        EXPECT_EQ(f.uids(), (QList<quint32>{11}));
        EXPECT_FALSE(mail.messages().front().isRead);
    }
}

TEST(MailActions, ArchivingNeedsAnArchiveOrAllMail) {
    MailFixture f;
    const auto a = test::mailAccount("ana@example.com");
    auto& mail = f.make({a});
    const MailMessage m = f.message(a, 1, 1);
    EXPECT_FALSE(mail.canArchive(m)) << "not known before the first connection";
    mail.load(a.id, {}, 7, MailMailboxes{std::nullopt, "Lixo", "[Gmail]/Todos"});
    EXPECT_TRUE(mail.canArchive(m));
    mail.load(a.id, {}, 7, MailMailboxes{std::nullopt, "Lixo", std::nullopt});
    EXPECT_FALSE(mail.canArchive(m));
}

TEST(MailActions, AMessageOfAnAccountNoLongerListedIsIgnored) {
    MailFixture f;
    const auto a = test::mailAccount("ana@example.com");
    auto& mail = f.make({a});
    const MailMessage m = f.message(a, 1, 1);
    mail.remove(a.id);
    mail.perform(MailService::Action::trash, m);
    QCoreApplication::processEvents();
    EXPECT_EQ(f.servers.made(), 0);
    EXPECT_TRUE(f.errors.isEmpty());
}

TEST(MailActions, AMessageNotListedIsStillMarkedOnTheServer) {
    MailFixture f;
    const auto a = test::mailAccount("ana@example.com");
    auto& mail = f.make({a});
    mail.load(a.id, {f.message(a, 2, 1)}, 7, {});
    test::actionServer(f.servers.push());
    mail.perform(MailService::Action::markRead, f.message(a, 1, 1));
    EXPECT_FALSE(mail.messages().front().isRead);
    ASSERT_TRUE(f.waitFor([&] { return f.serversClosed(1); }));
    EXPECT_TRUE(f.servers.stream(0).writtenLines().contains("n3 UID STORE 1 +FLAGS.SILENT (\\Seen)"));
}

// ---- accounts ----

TEST(MailAccounts, AddingVerifiesStoresTheLabelledPasswordAndKeepsSixKeysOnDisk) {
    MailFixture f;
    auto& mail = f.make();
    const MailAccount a = test::mailAccount("ana@example.com");
    test::ImapScript(f.servers.push()).greet().login().select(0, 1).ok();  // the verification
    test::ImapScript(f.servers.push()).greet().login().list().select(0, 1).idleUntilWoken();  // the worker
    std::optional<std::expected<void, QString>> result;
    test::LogCapture log;
    mail.add(a, QStringLiteral("sênha de app"), [&](std::expected<void, QString> r) { result = r; });
    ASSERT_TRUE(f.waitFor([&] { return result.has_value(); }));
    ASSERT_TRUE(result->has_value()) << result->error().toStdString();
    EXPECT_EQ(mail.accounts(), std::vector<MailAccount>{a});
    EXPECT_EQ(f.secrets.secret(MailPasswords::service, a.id.toString(QUuid::WithoutBraces).toUpper()),
              QString("sênha de app").toUtf8());
    EXPECT_EQ(f.secrets.label(MailPasswords::service, MailPasswords::accountName(a.id)).value(),
              QString("Velto Deck — e-mail"));
    const QByteArray file = test::readAll(f.storePath());
    const Json stored = Json::parse(file.toStdString());
    ASSERT_EQ(stored.size(), 1u);
    std::vector<std::string> keys;
    for (auto it = stored[0].begin(); it != stored[0].end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"email", "host", "id", "port", "provider", "username"}));
    EXPECT_FALSE(file.contains("nha de app"));
    EXPECT_TRUE(f.waitFor([&] { return mail.status(a.id) == MailService::Status::online(); }));
    for (const auto& e : log.entries()) EXPECT_FALSE(e.message.contains(QStringLiteral("nha de app")));
}

TEST(MailAccounts, AFailedVerificationChangesNothing) {
    MailFixture f;
    const auto existing = test::mailAccount("bia@example.com");
    auto& mail = f.make({existing});
    const QByteArray before = test::readAll(f.storePath());
    test::ImapScript(f.servers.push()).greet().refuseLogin();
    std::optional<std::expected<void, QString>> result;
    mail.add(test::mailAccount("ana@example.com"), "errada", [&](auto r) { result = r; });
    ASSERT_TRUE(f.waitFor([&] { return result.has_value(); }));
    ASSERT_FALSE(result->has_value());
    EXPECT_EQ(result->error(), "O servidor respondeu: Authentication failed.");
    EXPECT_EQ(mail.accounts().size(), 1u);
    EXPECT_EQ(f.secrets.count(), 1);
    EXPECT_EQ(test::readAll(f.storePath()), before);
}

TEST(MailAccounts, AddingAnAddressAlreadyListedReplacesTheOldAccountInFull) {
    MailFixture f;
    const auto old = test::mailAccount("Ana@Example.com");
    const auto other = test::mailAccount("bia@example.com");
    auto& mail = f.make({old, other});
    mail.load(old.id, {f.message(old, 1, 1)}, 7, MailMailboxes{"A", "T", std::nullopt});
    test::ImapScript(f.servers.push()).greet().login().select(0, 1).ok();
    const auto renewed = test::mailAccount("ana@example.com");
    std::optional<std::expected<void, QString>> result;
    mail.add(renewed, "nova", [&](auto r) { result = r; });
    ASSERT_TRUE(f.waitFor([&] { return result.has_value(); }));
    ASSERT_TRUE(result->has_value());
    ASSERT_EQ(mail.accounts().size(), 2u);
    EXPECT_EQ(mail.accounts()[0].id, other.id);
    EXPECT_EQ(mail.accounts()[1].id, renewed.id);
    EXPECT_TRUE(f.uids(old.id).isEmpty());
    EXPECT_FALSE(mail.status(old.id));
    EXPECT_FALSE(mail.announcedUpTo(old.id));
    EXPECT_FALSE(f.secrets.secret(MailPasswords::service, MailPasswords::accountName(old.id)));
}

TEST(MailAccounts, AListThatCannotBeSavedIsReportedAndKeptInMemory) {
    MailFixture f;
    // The file's folder is a file: every write fails.
    test::writeAll(f.dir.file(QStringLiteral("blocked")), "x");
    f.storeOverride = f.dir.file(QStringLiteral("blocked/mail-accounts.json"));
    auto& mail = f.make();
    test::ImapScript(f.servers.push()).greet().login().select(0, 1).ok();
    std::optional<std::expected<void, QString>> result;
    const auto a = test::mailAccount("ana@example.com");
    mail.add(a, "segredo", [&](auto r) { result = r; });
    ASSERT_TRUE(f.waitFor([&] { return result.has_value(); }));
    EXPECT_TRUE(result->has_value());
    EXPECT_EQ(mail.accounts().size(), 1u);
    ASSERT_EQ(f.errors.size(), 1);
    EXPECT_TRUE(f.errors.front().startsWith("Contas de e-mail: não foi possível salvar")) << f.errors.front().toStdString();
}

TEST(MailAccounts, RemovingForgetsEverythingOfTheAccount) {
    MailFixture f;
    const auto a = test::mailAccount("ana@example.com");
    const auto b = test::mailAccount("bia@example.com");
    auto& mail = f.make({a, b});
    mail.load(a.id, {f.message(a, 1, 1)}, 7, MailMailboxes{"A", "T", std::nullopt});
    mail.load(b.id, {f.message(b, 1, 2)}, 7, {});
    mail.remove(a.id);
    EXPECT_EQ(mail.accounts(), std::vector<MailAccount>{b});
    EXPECT_EQ(f.uids(), (QList<quint32>{1}));
    EXPECT_EQ(mail.messages().front().accountID, b.id);
    EXPECT_FALSE(mail.canArchive(f.message(a, 1, 1)));
    EXPECT_FALSE(f.secrets.secret(MailPasswords::service, MailPasswords::accountName(a.id)));
    EXPECT_EQ(MailService::Store(f.storePath(), std::nullopt, f.clock).load().value, std::vector<MailAccount>{b});
}

// ---- addresses ----

TEST(MailAddresses, ReplyGoesToTheSenderWithReInFrontOnce) {
    MailFixture f;
    const auto a = test::mailAccount("ana@example.com");
    const auto gmail = test::mailAccount("ana@gmail.com");
    auto& mail = f.make({a, gmail});
    struct Case {
        QString address;
        QString subject;
        std::optional<QString> url;
    } cases[] = {
        {"bia@example.com", "Reunião amanhã", "mailto:bia@example.com?subject=Re:%20Reuni%C3%A3o%20amanh%C3%A3"},
        {"bia@example.com", "RE: pedido", "mailto:bia@example.com?subject=RE:%20pedido"},
        {"bia@example.com", "re:x", "mailto:bia@example.com?subject=re:x"},
        // Nothing in the address adds a field or a recipient.
        {"x?cc=eve@evil.example&body=oi#@example.com", "Oi",
         "mailto:x%3Fcc%3Deve@evil.example%26body%3Doi%23@example.com?subject=Re:%20Oi"},
        {"a%0Ab@example.com", "Oi", "mailto:a%250Ab@example.com?subject=Re:%20Oi"},
        {"a,b@example.com", "a&b=c", "mailto:a%2Cb@example.com?subject=Re:%20a%26b%3Dc"},
        {"a\r\nBcc: eve@evil.example", "Oi", std::nullopt},
        {"a\nb@example.com", "Oi", std::nullopt},
    };
    for (const auto& c : cases) {
        MailMessage m = f.message(a, 1, 1);
        m.from.address = c.address;
        m.subject = c.subject;
        const auto url = mail.replyURL(m);
        ASSERT_EQ(url.has_value(), c.url.has_value()) << c.address.toStdString();
        if (url) EXPECT_EQ(QString::fromUtf8(url->toEncoded()), *c.url);
    }
    // A Gmail thread is answered in the web, in the account's own session.
    MailMessage threaded = f.message(gmail, 1, 1);
    threaded.gmailThreadID = 0x18f2a3b4c5d6e7f8ull;
    EXPECT_EQ(mail.replyURL(threaded)->toString(),
              "https://mail.google.com/mail/u/?authuser=ana@gmail.com#all/18f2a3b4c5d6e7f8");
}

TEST(MailAddresses, OpenGoesToTheProvidersWebMail) {
    MailFixture f;
    const auto gmail = test::mailAccount("ana@gmail.com");
    const auto icloud = test::mailAccount("ana@icloud.com");
    const auto other = test::mailAccount("ana@example.com");
    auto& mail = f.make({gmail, icloud, other});
    MailMessage m = f.message(gmail, 1, 1);
    EXPECT_EQ(mail.openURL(m), QUrl("https://mail.google.com/mail/")) << "no thread id";
    m.gmailThreadID = 255;
    EXPECT_EQ(mail.openURL(m)->toString(), "https://mail.google.com/mail/u/?authuser=ana@gmail.com#all/ff");
    EXPECT_EQ(mail.openURL(f.message(icloud, 1, 1)), QUrl("https://www.icloud.com/mail/"));
    // No web mail, and no program here opens the mail application's own addresses.
    MailMessage local = f.message(other, 1, 1);
    local.messageID = QStringLiteral("m1@example.com");
    EXPECT_FALSE(mail.openURL(local));
    MailMessage orphan = f.message(other, 1, 1);
    orphan.accountID = QUuid::createUuid();
    EXPECT_FALSE(mail.openURL(orphan));
    EXPECT_TRUE(mail.replyURL(orphan)) << "a reply needs no account";
}

}  // namespace
}  // namespace velto
