// How fast new mail reaches the banner, beside a plain IDLE client on the same server: a private
// Dovecot over TLS, the mail service with its worker and the banner state as the application
// wires them, and `openssl s_client` idling on the same INBOX. Each of N deliveries is an APPEND
// from a third session; both delays are counted from the moment the server confirmed it.
// Usage: bench_mailbanner [deliveries]

#include "core/mail/MailBannerState.h"
#include "core/support/Clock.h"
#include "platform/linux/BootClockSleeper.h"
#include "platform/linux/OpenSslTlsStream.h"
#include "platform/memory/MemorySecretStore.h"
#include "support/DovecotServer.h"
#include "system/mail/MailPasswords.h"
#include "system/mail/MailService.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

using namespace velto;
using Steady = std::chrono::steady_clock;

namespace {

const QString kUser = QStringLiteral("leo@velto.test");

QByteArray message(int n) {
    return QStringLiteral("From: Banco <avisos@banco.example>\r\nSubject: Código %1\r\n"
                          "Date: %2\r\nMessage-ID: <bench-%1@banco.example>\r\n\r\nSeu código é %3.\r\n")
        .arg(n)
        .arg(QLocale::c().toString(QDateTime::currentDateTimeUtc(), "ddd, d MMM yyyy hh:mm:ss +0000"))
        .arg(100000 + n)
        .toUtf8();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    if (v.empty()) return 0;
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// A plain IDLE client: openssl s_client fed by hand (it turns each line feed into CR LF), noting
// when each EXISTS line arrives.
class IdleClient {
public:
    bool start(quint16 port, const QString& ca) {
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        m_process.start("openssl", {"s_client", "-quiet", "-crlf", "-verify_return_error", "-CAfile", ca, "-connect",
                                    QStringLiteral("localhost:%1").arg(port)});
        if (!m_process.waitForStarted(10000)) return false;
        QObject::connect(&m_process, &QProcess::readyReadStandardOutput, [this] {
            m_buffer += m_process.readAllStandardOutput();
            qsizetype end;
            while ((end = m_buffer.indexOf('\n')) >= 0) {
                const QByteArray line = m_buffer.left(end);
                m_buffer.remove(0, end + 1);
                if (line.contains(" EXISTS")) {
                    std::lock_guard lock(m_mutex);
                    m_exists.push_back(Steady::now());
                }
                if (line.startsWith("+ ")) m_idling = true;
            }
        });
        m_process.write(("a1 LOGIN " + kUser + " " + test::DovecotServer::password + "\na2 SELECT INBOX\na3 IDLE\n").toUtf8());
        QElapsedTimer waited;
        waited.start();
        while (!m_idling && waited.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        std::lock_guard lock(m_mutex);
        m_exists.clear();  // the SELECT's own count
        return m_idling;
    }
    std::optional<Steady::time_point> existsAfter(Steady::time_point t) {
        std::lock_guard lock(m_mutex);
        for (auto e : m_exists)
            if (e >= t) return e;
        return std::nullopt;
    }
    ~IdleClient() {
        m_process.write("DONE\na4 LOGOUT\n");
        m_process.waitForFinished(2000);
        m_process.kill();
        m_process.waitForFinished();
    }

private:
    QProcess m_process;
    QByteArray m_buffer;
    std::mutex m_mutex;
    std::vector<Steady::time_point> m_exists;
    bool m_idling = false;
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int deliveries = argc > 1 ? std::max(1, atoi(argv[1])) : 20;

    test::DovecotServer server;
    QString error;
    if (!server.start(&error)) {
        std::fprintf(stderr, "Dovecot did not start: %s\n", qPrintable(error));
        return 1;
    }
    qputenv("SSL_CERT_FILE", server.caFile().toLocal8Bit());

    // The application's side, wired as the application wires it.
    MemorySecretStore secrets;
    BootClockSleeper sleeper;
    const MailAccount account(QUuid::createUuid(), kUser, MailProvider::other, QStringLiteral("localhost"), server.port(),
                              std::nullopt);
    secrets.seed(MailPasswords::service, MailPasswords::accountName(account.id), test::DovecotServer::password);
    MailService::Environment env;
    env.secrets = &secrets;
    env.tls = [] { return std::make_unique<OpenSslTlsStream>(); };
    env.sleeper = &sleeper;
    env.clock = &Clock::system();
    MailService mail(std::nullopt, env);
    MailBannerState banner(Clock::system());
    QObject::connect(&mail, &MailService::newMail, &banner, [&](const QList<MailMessage>& batch) { banner.show(batch); });
    std::vector<Steady::time_point> shown;
    QObject::connect(&banner, &MailBannerState::currentChanged, [&] {
        if (banner.current()) shown.push_back(Steady::now());
    });
    std::optional<std::expected<void, QString>> added;
    mail.add(account, test::DovecotServer::password, [&](auto r) { added = r; });
    QElapsedTimer waited;
    waited.start();
    while ((!added || mail.status(account.id) != MailService::Status::online()) && waited.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    if (!added || !*added || mail.status(account.id) != MailService::Status::online()) {
        std::fprintf(stderr, "the mail service did not come online\n");
        return 1;
    }
    server.waitForIdle(kUser, std::chrono::seconds(10));

    IdleClient client;
    if (!client.start(server.port(), server.caFile())) {
        std::fprintf(stderr, "openssl s_client did not reach IDLE\n");
        return 1;
    }

    std::vector<double> ours, theirs;
    for (int n = 1; n <= deliveries; ++n) {
        banner.dismiss();
        const size_t before = shown.size();
        std::atomic<bool> appended{false};
        const Steady::time_point started = Steady::now();
        Steady::time_point confirmed;
        std::thread append([&] {
            QString e;
            if (test::appendFromOtherSession(server.port(), kUser, message(n), &e)) confirmed = Steady::now();
            appended = true;
        });
        QElapsedTimer deadline;
        deadline.start();
        std::optional<Steady::time_point> exists;
        while (deadline.elapsed() < 10000) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
            if (appended && shown.size() > before && (exists = client.existsAfter(started)))
                break;
        }
        append.join();
        if (shown.size() <= before || !exists) {
            std::fprintf(stderr, "delivery %d did not arrive within 10 s\n", n);
            return 1;
        }
        using ms = std::chrono::duration<double, std::milli>;
        ours.push_back(ms(shown.back() - confirmed).count());
        theirs.push_back(ms(*exists - confirmed).count());
        // Dovecot tells an idling session of a change about 0.5 s after it notices one, and our
        // session's fetch of the last message is such a change to the plain client's session: with
        // a shorter pause that timer is still running when the next message arrives, and the
        // client hears of it at once. The pause outlasts it, so both wait for the server alike.
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    }
    const double a = median(ours), b = median(theirs);
    std::printf("new mail to the banner, %d deliveries by APPEND: median %.0f ms (max %.0f ms)\n", deliveries, a,
                *std::max_element(ours.begin(), ours.end()));
    std::printf("plain IDLE client (openssl s_client) to EXISTS:  median %.0f ms (max %.0f ms)\n", b,
                *std::max_element(theirs.begin(), theirs.end()));
    std::printf("difference %.0f ms, ratio %.2f (goal: under 1000 ms, within 500 ms of the client, ratio <= 1.20)\n",
                a - b, b > 0 ? a / b : 0.0);
    return a < 1000 && a - b < 500 ? 0 : 2;
}
