// The IMAP connection against a real Dovecot on loopback, over verified TLS.

#include "support/DovecotServer.h"
#include "platform/linux/OpenSslTlsStream.h"
#include "system/mail/IMAPConnection.h"

#include "support/QtPrinters.h"
#include "support/TestEnvironment.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <future>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace velto {
namespace {

using namespace std::chrono_literals;
using test::DovecotServer;

QByteArray mail(const QByteArray& subject, const QByteArray& body, const QByteArray& extra = {}) {
    QByteArray m = "From: Loja Exemplo <loja@example.com>\r\nTo: cliente@example.com\r\nSubject: " + subject +
                   "\r\nDate: Tue, 3 Jun 2025 10:20:30 +0000\r\nMessage-ID: <" + subject.toHex().left(16) +
                   "@example.com>\r\n" + extra + "\r\n" + body;
    return m;
}

class DovecotTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        server = new DovecotServer();
        QString error;
        if (!server->start(&error)) {
            startError = error;
            delete server;
            server = nullptr;
        }
    }
    static void TearDownTestSuite() {
        delete server;
        server = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(server) << startError.toStdString();
        qputenv("SSL_CERT_FILE", server->caFile().toLocal8Bit());
    }

    std::unique_ptr<IMAPConnection> connect(const QString& user, const QString& host = "localhost") {
        auto c = std::make_unique<IMAPConnection>(host, server->port(), std::make_unique<OpenSslTlsStream>());
        auto opened = c->open();
        EXPECT_TRUE(opened) << opened.error().description().toStdString();
        auto login = c->login(user, DovecotServer::password);
        EXPECT_TRUE(login) << (login ? "" : login.error().description().toStdString());
        return c;
    }

    static DovecotServer* server;
    static QString startError;
};

DovecotServer* DovecotTest::server = nullptr;
QString DovecotTest::startError;

TEST_F(DovecotTest, LoginRolesSelectFetchFlagsAndTrash) {
    ASSERT_TRUE(server->deliver("ana", "INBOX", mail("Boas-vindas", "Obrigado por se cadastrar.\r\n")));
    ASSERT_TRUE(server->deliver("ana", "INBOX",
                                mail("=?utf-8?Q?Seu_c=C3=B3digo_de_verifica=C3=A7=C3=A3o?=", "Use 731 904 para entrar.\r\n")));
    ASSERT_TRUE(server->deliver(
        "ana", "INBOX",
        mail("Newsletter", "<p>Ofertas</p><a href=\"https://example.com/entrar\">Entrar</a>\r\n",
             "Content-Type: text/html; charset=utf-8\r\n")));

    auto c = connect("ana");
    EXPECT_TRUE(c->capabilities().contains("IDLE"));
    EXPECT_TRUE(c->supportsIDLE());
    auto boxes = c->mailboxes();
    ASSERT_TRUE(boxes);
    EXPECT_EQ(boxes->trash, "Trash");
    EXPECT_EQ(boxes->archive, "Archive");
    EXPECT_EQ(boxes->all, std::nullopt);

    auto selected = c->select("INBOX");
    ASSERT_TRUE(selected);
    EXPECT_EQ(selected->exists, 3);
    EXPECT_NE(selected->uidValidity, 0u);

    const QUuid account = QUuid::createUuid();
    auto messages = c->fetchMessages("1:*", false, account);
    ASSERT_TRUE(messages);
    ASSERT_EQ(messages->size(), 3);
    EXPECT_EQ((*messages)[0].subject, "Boas-vindas");
    EXPECT_EQ((*messages)[0].from, MailAddress("Loja Exemplo", "loja@example.com"));
    EXPECT_FALSE((*messages)[0].isRead);
    EXPECT_EQ((*messages)[1].subject, "Seu código de verificação");
    EXPECT_EQ((*messages)[1].code, "731904");
    EXPECT_EQ((*messages)[2].snippet, "Ofertas Entrar");
    const quint32 first = (*messages)[0].uid;
    const quint32 second = (*messages)[1].uid;

    auto fromSecond = c->fetchMessages(QString::number(second) + ":*", true, account);
    ASSERT_TRUE(fromSecond);
    ASSERT_EQ(fromSecond->size(), 2);
    EXPECT_EQ(fromSecond->front().uid, second);

    // Fetching did not mark anything read; marking does.
    auto flags = c->flags(first);
    ASSERT_TRUE(flags);
    EXPECT_EQ(flags->size(), 3);
    EXPECT_FALSE(flags->value(first));
    ASSERT_TRUE(c->markRead(first));
    EXPECT_TRUE(c->flags(first)->value(first));

    ASSERT_TRUE(c->move(second, *boxes->trash));
    EXPECT_EQ(c->select("Trash")->exists, 1);
    EXPECT_EQ(c->select("INBOX")->exists, 2);
    c->logout();
}

TEST_F(DovecotTest, WrongPasswordIsRefusedWithTheServersText) {
    IMAPConnection c("localhost", server->port(), std::make_unique<OpenSslTlsStream>());
    ASSERT_TRUE(c.open());
    const auto e = c.login("bia", "errada").error();
    EXPECT_EQ(e.kind, IMAPError::Kind::rejected);
    EXPECT_EQ(e.description(), "O servidor respondeu: Authentication failed.");
    EXPECT_EQ(c.select("INBOX").error().kind, IMAPError::Kind::rejected);
}

TEST_F(DovecotTest, AppendFromASecondSessionEndsIdleAtOnce) {
    auto c = connect("caio");
    ASSERT_TRUE(c->select("INBOX"));
    auto other = std::async(std::launch::async, [&] {
        if (!server->waitForIdle("caio", 20s)) return QString("the session never went idle");
        QString error;
        test::appendFromOtherSession(server->port(), "caio", mail("Novo", "Chegou.\r\n"), &error);
        return error;
    });
    QElapsedTimer round;
    round.start();
    auto news = c->idle(300s);
    ASSERT_TRUE(news) << news.error().description().toStdString();
    EXPECT_EQ(other.get(), "");
    // Ended by the news, not by the 300 s of the round.
    EXPECT_LT(round.elapsed(), 60000);
    bool exists = false;
    for (const QByteArray& r : *news) exists |= r.contains(" EXISTS");
    EXPECT_TRUE(exists);
    auto fetched = c->fetchMessages("1:*", true, QUuid::createUuid());
    ASSERT_TRUE(fetched);
    ASSERT_EQ(fetched->size(), 1);
    EXPECT_EQ(fetched->front().subject, "Novo");
}

TEST_F(DovecotTest, InterruptFromAnotherThreadEndsTheRound) {
    auto c = connect("duda");
    ASSERT_TRUE(c->select("INBOX"));
    std::thread interrupter([&] {
        if (server->waitForIdle("duda", 20s)) c->interruptIdle();
    });
    QElapsedTimer round;
    round.start();
    auto result = c->idle(300s);
    interrupter.join();
    ASSERT_TRUE(result) << result.error().description().toStdString();
    EXPECT_LT(round.elapsed(), 60000);
    // The session goes on normally after the round.
    EXPECT_TRUE(c->command("NOOP", 60s));
}

TEST_F(DovecotTest, KickedSessionFailsAsClosed) {
    auto c = connect("edu");
    ASSERT_TRUE(c->select("INBOX"));
    std::thread kicker([&] {
        if (server->waitForIdle("edu", 20s)) server->kick("edu");
    });
    auto result = c->idle(300s);
    kicker.join();
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), IMAPError::closed());
}

TEST_F(DovecotTest, CloseFromAnotherThreadEndsTheWait) {
    auto c = connect("hugo");
    ASSERT_TRUE(c->select("INBOX"));
    std::thread closer([&] {
        if (server->waitForIdle("hugo", 20s)) c->close();
    });
    auto result = c->idle(300s);
    closer.join();
    EXPECT_EQ(result.error(), IMAPError::closed());
}

TEST_F(DovecotTest, UntrustedOrMisnamedCertificateFailsBeforeAnyLogin) {
    struct Case {
        const char* host;
        QString trusted;
        const char* why;
    } cases[] = {
        // an authority this client does not trust
        {"localhost", server->otherCaFile(), "certificado do servidor recusado: emitido por uma autoridade não confiável"},
        // a certificate that does not name this address
        {"127.0.0.2", server->caFile(), "certificado do servidor recusado: emitido para outro servidor"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.host);
        qputenv("SSL_CERT_FILE", c.trusted.toLocal8Bit());
        IMAPConnection connection(c.host, server->port(), std::make_unique<OpenSslTlsStream>());
        const auto opened = connection.open();
        ASSERT_FALSE(opened);
        EXPECT_EQ(opened.error(), IMAPError::connection(QString::fromUtf8(c.why)));
        EXPECT_EQ(connection.login("fabi", DovecotServer::password).error(), IMAPError::closed());
    }
    EXPECT_FALSE(server->log().contains("user=<fabi>"));
    // The same server, trusted and named, is fine.
    qputenv("SSL_CERT_FILE", server->caFile().toLocal8Bit());
    for (const char* host : {"localhost", "127.0.0.1"}) {
        IMAPConnection connection(host, server->port(), std::make_unique<OpenSslTlsStream>());
        EXPECT_TRUE(connection.open()) << host;
    }
}

// A port that greets in plain text where TLS is expected, as a mail server's port without TLS does.
class PlainGreeter {
public:
    PlainGreeter() {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(m_fd, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(m_fd, 1) != 0 ||
            ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([fd = m_fd] {
            const int client = ::accept(fd, nullptr, nullptr);
            if (client < 0) return;
            const char greeting[] = "* OK IMAP4rev1 pronto\r\n";
            [[maybe_unused]] auto n = ::write(client, greeting, sizeof greeting - 1);
            char buffer[512];
            while (::read(client, buffer, sizeof buffer) > 0) {
            }
            ::close(client);
        });
    }
    ~PlainGreeter() {
        ::shutdown(m_fd, SHUT_RDWR);
        if (m_thread.joinable()) m_thread.join();
        ::close(m_fd);
    }
    quint16 port() const { return m_port; }

private:
    int m_fd = -1;
    quint16 m_port = 0;
    std::thread m_thread;
};

// A connection that fails on its way to the server reads in Portuguese; the system's or
// OpenSSL's own words go to the log.
TEST(SecureConnection, FailuresReadInPortugueseWithTheSystemsWordsInTheLog) {
    PlainGreeter plain;
    ASSERT_NE(plain.port(), 0);
    const struct {
        const char* host;
        quint16 port;
        const char* description;
        const char* logged;
    } cases[] = {
        {"127.0.0.1", 1, "Sem conexão com o servidor (conexão recusada).", "Connection refused"},
        {"caixa.exemplo.invalid", 993, "Sem conexão com o servidor (servidor não encontrado).", "caixa.exemplo.invalid"},
        {"127.0.0.1", plain.port(), "Sem conexão com o servidor (falha na conexão segura).", "handshake: error:"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.host);
        test::LogCapture log;
        IMAPConnection connection(c.host, c.port, std::make_unique<OpenSslTlsStream>());
        const auto opened = connection.open();
        ASSERT_FALSE(opened);
        EXPECT_EQ(opened.error().description(), QString::fromUtf8(c.description));
        EXPECT_EQ(log.count("Conexão segura falhou"), 1);
        EXPECT_TRUE(log.contains(c.logged));
    }
}

// A server that announces neither MOVE nor UIDPLUS: copy, then flag deleted, and no expunge.
TEST(DovecotWithoutMove, CopiesAndFlagsDeleted) {
    DovecotServer server("IMAP4rev1 LITERAL+ IDLE NAMESPACE SPECIAL-USE");
    QString error;
    ASSERT_TRUE(server.start(&error)) << error.toStdString();
    qputenv("SSL_CERT_FILE", server.caFile().toLocal8Bit());
    ASSERT_TRUE(server.deliver("gil", "INBOX", mail("Para o lixo", "x\r\n")));

    IMAPConnection c("localhost", server.port(), std::make_unique<OpenSslTlsStream>());
    ASSERT_TRUE(c.open());
    ASSERT_TRUE(c.login("gil", DovecotServer::password));
    EXPECT_FALSE(c.capabilities().contains("MOVE"));
    EXPECT_FALSE(c.capabilities().contains("UIDPLUS"));
    ASSERT_TRUE(c.select("INBOX"));
    auto messages = c.fetchMessages("1:*", false, QUuid::createUuid());
    ASSERT_TRUE(messages);
    ASSERT_EQ(messages->size(), 1);
    ASSERT_TRUE(c.move(messages->front().uid, "Trash"));
    // Still in the inbox, marked deleted; a copy in the trash.
    auto flags = c.command(QStringLiteral("UID FETCH %1 (FLAGS)").arg(messages->front().uid), 60s);
    ASSERT_TRUE(flags);
    ASSERT_EQ(flags->size(), 1);
    EXPECT_TRUE(flags->front().contains("\\Deleted"));
    EXPECT_EQ(c.select("Trash")->exists, 1);
}

}  // namespace
}  // namespace velto
