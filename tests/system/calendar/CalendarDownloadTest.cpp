// The feed download against real servers on the loopback interface: Python's http.server and a
// TLS server whose certificates come from a test authority made for the run.

#include "system/calendar/CalendarService.h"

#include "core/calendar/CalendarSubscription.h"
#include "support/QtPrinters.h"
#include "support/TestEnvironment.h"

#include <QDeadlineTimer>
#include <QMetaEnum>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTcpServer>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace velto;
using namespace velto::test;

namespace {

// A server process that prints its port; killed with the object.
class Server {
public:
    Server(const QString& program, const QStringList& arguments, const QString& workingDirectory = {}) {
        m_process.setProgram(program);
        m_process.setArguments(arguments);
        if (!workingDirectory.isEmpty()) m_process.setWorkingDirectory(workingDirectory);
        m_process.start();
        if (!m_process.waitForStarted()) return;
        QByteArray out;
        // A loaded machine can take many seconds to start Python; only the deadline ends the wait.
        QDeadlineTimer deadline(60000);
        while (m_port == 0 && m_process.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime())))) {
            out += m_process.readAllStandardOutput();
            // "Serving HTTP on 127.0.0.1 port 41234 (...)" or a bare port number.
            const QList<QByteArray> words = out.simplified().split(' ');
            for (qsizetype i = 0; i < words.size(); ++i) {
                if ((words.size() == 1 || (i > 0 && words[i - 1] == "port")) && words[i].toInt() > 0)
                    m_port = words[i].toInt();
            }
        }
    }
    ~Server() {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    int port() const { return m_port; }

private:
    QProcess m_process;
    int m_port = 0;
};

CalendarService::DownloadResult fetch(const QUrl& url, Clock& clock = Clock::system(),
                                      std::function<void()> whileRunning = {}, FeedDownloadLimits limits = {}) {
    std::optional<CalendarService::DownloadResult> result;
    QObject context;
    CalendarService::download(
        url, &context, [&](CalendarService::DownloadResult r) { result = std::move(r); }, clock, limits);
    if (whileRunning) whileRunning();
    EXPECT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 30000)) << "no answer";
    return result.value_or(std::unexpected(CalendarService::DownloadError{"no answer"}));
}

bool run(const QString& program, const QStringList& arguments, const QString& folder) {
    QProcess p;
    p.setWorkingDirectory(folder);
    p.start(program, arguments);
    return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// A test authority and two server certificates: one for this machine, one for another host.
bool makeCertificates(const QString& folder) {
    const auto issue = [&](const QString& name, const QString& altNames) {
        QFile ext(folder + "/" + name + ".ext");
        ext.open(QIODevice::WriteOnly);
        ext.write(("subjectAltName=" + altNames + "\n").toUtf8());
        ext.close();
        return run("openssl", {"req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
                               name + ".key", "-out", name + ".csr", "-subj", "/CN=" + name},
                   folder) &&
               run("openssl", {"x509", "-req", "-in", name + ".csr", "-CA", "ca.pem", "-CAkey", "ca.key",
                               "-CAcreateserial", "-days", "2", "-out", name + ".pem", "-extfile", name + ".ext"},
                   folder);
    };
    return run("openssl", {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                           "-keyout", "ca.key", "-out", "ca.pem", "-days", "2", "-subj", "/CN=Velto Deck test CA"},
               folder) &&
           issue("localhost", "DNS:localhost,IP:127.0.0.1") && issue("wrong.example", "DNS:wrong.example");
}

QString feedServer() { return sourceDir() + "/tests/support/feed_server.py"; }

}  // namespace

TEST(CalendarDownload, PlainHttpServer) {
    ScratchDir site;
    writeAll(site.file("feed.ics"), QByteArray("BEGIN:VCALENDAR\r\nSUMMARY:Caf\xc3\xa9 \xff\xfe fim\r\nEND:VCALENDAR\r\n"));
    {
        QFile big(site.file("big.ics"));
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        ASSERT_TRUE(big.resize(50'000'001));
    }
    Server http("python3", {"-u", "-m", "http.server", "0", "--bind", "127.0.0.1", "--directory", site.path()});
    ASSERT_GT(http.port(), 0);
    const QString base = QStringLiteral("http://127.0.0.1:%1/").arg(http.port());

    const auto ok = fetch(QUrl(base + "feed.ics"));
    ASSERT_TRUE(ok) << ok.error().description.toStdString();
    // Invalid bytes become replacement characters; the rest reads as UTF-8.
    EXPECT_EQ(*ok, QString::fromUtf8("BEGIN:VCALENDAR\r\nSUMMARY:Café \uFFFD\uFFFD fim\r\nEND:VCALENDAR\r\n"));

    const auto missing = fetch(QUrl(base + "nothing.ics"));
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().description, "O endereço respondeu com erro 404.");
    EXPECT_EQ(missing.error().httpStatus, 404);

    const auto big = fetch(QUrl(base + "big.ics"));
    ASSERT_FALSE(big);
    EXPECT_EQ(big.error().description, "O endereço devolveu mais de 50 MB.");

}

// A failure on the way to the server reads in Portuguese; Qt's words go to the log, without the
// feed's address, which is a secret.
TEST(CalendarDownload, TransportFailuresReadInPortuguese) {
    const struct {
        const char* url;
        QNetworkReply::NetworkError network;
        const char* description;
    } cases[] = {
        {"http://127.0.0.1:1/calendar/ical/segredo/basic.ics", QNetworkReply::ConnectionRefusedError,
         "Conexão recusada."},
        {"http://agenda.exemplo.invalid/calendar/ical/segredo/basic.ics", QNetworkReply::HostNotFoundError,
         "Servidor não encontrado."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        LogCapture log;
        const auto failed = fetch(QUrl(QString::fromLatin1(c.url)));
        ASSERT_FALSE(failed);
        EXPECT_EQ(failed.error().network, c.network);
        EXPECT_EQ(failed.error().description, QString::fromUtf8(c.description));
        EXPECT_EQ(log.count("Download de agenda falhou"), 1);
        EXPECT_TRUE(log.contains(QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(c.network)));
        EXPECT_FALSE(log.contains("segredo"));
    }
}

TEST(CalendarDownload, TlsServers) {
    ScratchDir keys;
    ASSERT_TRUE(makeCertificates(keys.path()));
    Server http(feedServer(), {});
    ASSERT_GT(http.port(), 0);
    Server https(feedServer(), {"--cert", keys.file("localhost.pem"), "--key", keys.file("localhost.key"), "--redirect",
                                QStringLiteral("http://127.0.0.1:%1/feed.ics").arg(http.port())});
    Server wrongHost(feedServer(), {"--cert", keys.file("wrong.example.pem"), "--key", keys.file("wrong.example.key")});
    ASSERT_GT(https.port(), 0);
    ASSERT_GT(wrongHost.port(), 0);
    const QString base = QStringLiteral("https://localhost:%1/").arg(https.port());

    // The product trusts the system's authorities only.
    const auto untrusted = fetch(QUrl(base + "feed.ics"));
    ASSERT_FALSE(untrusted);
    EXPECT_EQ(untrusted.error().network, QNetworkReply::SslHandshakeFailedError);
    EXPECT_EQ(untrusted.error().description,
              "Certificado do servidor recusado: emitido por uma autoridade não confiável.");

    // Qt reads neither SSL_CERT_FILE nor SSL_CERT_DIR: the test authority joins Qt's default
    // configuration for the rest of this test.
    const QSslConfiguration original = QSslConfiguration::defaultConfiguration();
    QSslConfiguration withTestAuthority = original;
    withTestAuthority.addCaCertificates(QSslCertificate::fromPath(keys.file("ca.pem")));
    QSslConfiguration::setDefaultConfiguration(withTestAuthority);
    struct Restore {
        QSslConfiguration configuration;
        ~Restore() { QSslConfiguration::setDefaultConfiguration(configuration); }
    } restore{original};

    // A webcal address reaches the same feed over https.
    const auto url = CalendarSubscription::normalizedURL(QStringLiteral("webcal://localhost:%1/feed.ics").arg(https.port()));
    ASSERT_TRUE(url);
    const auto ok = fetch(*url);
    ASSERT_TRUE(ok) << ok.error().description.toStdString();
    EXPECT_TRUE(ok->startsWith("BEGIN:VCALENDAR"));
    EXPECT_TRUE(ok->contains(QString::fromUtf8("SUMMARY:Reunião")));

    const auto accept = fetch(QUrl(base + "accept"));
    ASSERT_TRUE(accept);
    EXPECT_EQ(*accept, "text/calendar");

    const auto notFound = fetch(QUrl(base + "not-found"));
    ASSERT_FALSE(notFound);
    EXPECT_EQ(notFound.error().description, "O endereço respondeu com erro 404.");

    const auto wrong = fetch(QUrl(QStringLiteral("https://localhost:%1/feed.ics").arg(wrongHost.port())));
    ASSERT_FALSE(wrong);
    EXPECT_EQ(wrong.error().network, QNetworkReply::SslHandshakeFailedError);
    EXPECT_EQ(wrong.error().description, "Certificado do servidor recusado: emitido para outro servidor.");

    const auto downgraded = fetch(QUrl(base + "to-redirect"));
    ASSERT_FALSE(downgraded);
    EXPECT_EQ(downgraded.error().network, QNetworkReply::InsecureRedirectError);
    EXPECT_EQ(downgraded.error().description, "Redirecionamento de https para http recusado.");

    // No Content-Length: the body is counted as it comes.
    const auto unsized = fetch(QUrl(base + "big-unsized"));
    ASSERT_FALSE(unsized);
    EXPECT_EQ(unsized.error().description, "O endereço devolveu mais de 50 MB.");
}

TEST(CalendarDownload, ATricklingServerMeetsTheFiveMinuteLimit) {
    // Qt's own time-out (no data for a while), against a peer that accepts and stays silent.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    FeedDownloadLimits shortIdle;
    shortIdle.idleTimeoutMs = 300;
    const auto idle = fetch(QUrl(QStringLiteral("http://127.0.0.1:%1/feed.ics").arg(silent.serverPort())),
                            Clock::system(), {}, shortIdle);
    ASSERT_FALSE(idle);

    EXPECT_EQ(idle.error().description, "Tempo esgotado.");

    // One byte every 0.1 s never lets Qt's time-out fire; five minutes after the start the
    // download ends all the same, as timed out.
    Server slow(feedServer(), {});
    ASSERT_GT(slow.port(), 0);
    ManualClock clock;
    const auto trickled = fetch(QUrl(QStringLiteral("http://127.0.0.1:%1/trickle").arg(slow.port())), clock, [&] {
        QTest::qWait(500);
        clock.advance(299);
        QTest::qWait(300);
        clock.advance(1);
    });
    ASSERT_FALSE(trickled);
    EXPECT_EQ(trickled.error().network, idle.error().network);
    EXPECT_EQ(trickled.error().description, "Tempo esgotado.");
}

TEST(CalendarDownload, ADestroyedContextCancelsWithoutAnswer) {
    Server slow(feedServer(), {});
    ASSERT_GT(slow.port(), 0);
    bool answered = false;
    {
        QObject context;
        CalendarService::download(QUrl(QStringLiteral("http://127.0.0.1:%1/trickle").arg(slow.port())), &context,
                                  [&](CalendarService::DownloadResult) { answered = true; }, Clock::system());
        QTest::qWait(200);
    }
    QTest::qWait(300);
    EXPECT_FALSE(answered);
}

TEST(CalendarService, SubscriptionErrorTexts) {
    EXPECT_EQ(description(CalendarService::SubscriptionError::invalidURL),
              "Cole o endereço completo, começando com https:// (ou webcal://).");
    EXPECT_EQ(description(CalendarService::SubscriptionError::notACalendar),
              "Esse endereço não devolveu uma agenda iCal. No Google Agenda, use o “Endereço secreto no formato iCal”.");
}
