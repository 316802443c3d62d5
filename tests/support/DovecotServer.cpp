#include "support/DovecotServer.h"

#include "platform/linux/OpenSslTlsStream.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace velto::test {

namespace {

// The last two log in with whole addresses, as mail accounts do.
const QStringList kUsers{"ana", "bia", "caio", "duda", "edu", "fabi", "gil", "hugo", "leo@velto.test", "rui@gmail.com"};

quint16 freePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    quint16 port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
        port = ntohs(addr.sin_port);
    ::close(fd);
    return port;
}

QString userName(uid_t uid) {
    const passwd* pw = getpwuid(uid);
    return pw ? QString::fromLocal8Bit(pw->pw_name) : QString();
}

QString groupName(gid_t gid) {
    const group* gr = getgrgid(gid);
    return gr ? QString::fromLocal8Bit(gr->gr_name) : QString();
}

bool writeFile(const QString& path, const QByteArray& data) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(data) == data.size();
}

// The dying test process takes its server with it.
void endWithParent() { prctl(PR_SET_PDEATHSIG, SIGTERM); }

}  // namespace

DovecotServer::DovecotServer(QString capability)
    : m_capability(std::move(capability)), m_dir(QDir::tempPath() + "/velto-dovecot-XXXXXX") {}

DovecotServer::~DovecotServer() { stop(); }

bool DovecotServer::run(const QString& program, const QStringList& args, const QByteArray& input, QString* output) {
    QProcess p;
    p.setChildProcessModifier(endWithParent);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForStarted(10000)) return false;
    if (!input.isEmpty()) p.write(input);
    p.closeWriteChannel();
    if (!p.waitForFinished(30000)) {
        p.kill();
        p.waitForFinished();
        return false;
    }
    if (output) *output = QString::fromLocal8Bit(p.readAll());
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

bool DovecotServer::makeCertificates(QString* error) {
    const QString d = m_dir.path();
    auto ca = [&](const QString& name, const QString& cn) {
        return run("openssl", {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                               "-keyout", d + "/" + name + ".key", "-out", d + "/" + name + ".crt", "-days", "2",
                               "-subj", "/CN=" + cn, "-addext", "basicConstraints=critical,CA:TRUE", "-addext",
                               "keyUsage=critical,keyCertSign,cRLSign"});
    };
    if (!ca("ca", "Velto Test CA") || !ca("other-ca", "Velto Other CA")) {
        *error = "openssl could not make the authorities";
        return false;
    }
    if (!writeFile(d + "/ext.cnf", "subjectAltName=DNS:localhost,IP:127.0.0.1\nbasicConstraints=CA:FALSE\n"
                                   "extendedKeyUsage=serverAuth\n") ||
        !run("openssl", {"req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
                         d + "/server.key", "-out", d + "/server.csr", "-subj", "/CN=localhost"}) ||
        !run("openssl", {"x509", "-req", "-in", d + "/server.csr", "-CA", d + "/ca.crt", "-CAkey", d + "/ca.key",
                         "-CAcreateserial", "-out", d + "/server.crt", "-days", "2", "-extfile", d + "/ext.cnf"})) {
        *error = "openssl could not make the server certificate";
        return false;
    }
    return true;
}

bool DovecotServer::start(QString* error) {
    if (!m_dir.isValid()) {
        *error = "no scratch folder";
        return false;
    }
    const QString d = m_dir.path();
    // Dovecot's own users must be able to enter the folder.
    QFile::setPermissions(d, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                 QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    if (!makeCertificates(error)) return false;

    QByteArray users;
    for (const QString& u : kUsers) users += u.toUtf8() + ":{PLAIN}" + password + "\n";
    if (!writeFile(d + "/users", users)) {
        *error = "cannot write the users file";
        return false;
    }
    QDir().mkpath(d + "/home");
    // As root Dovecot runs its parts as its own users; otherwise everything runs as this user.
    const bool root = getuid() == 0;
    const QString internalUser = root ? QStringLiteral("dovecot") : userName(getuid());
    const QString loginUser = root ? QStringLiteral("dovenull") : userName(getuid());
    const QString mailUid = root ? QStringLiteral("dovecot") : QString::number(getuid());
    const QString mailGid = root ? QStringLiteral("dovecot") : QString::number(getgid());
    if (root) run("chown", {"dovecot:dovecot", d + "/home"});

    for (int attempt = 0; attempt < 5; ++attempt) {
        m_port = freePort();
        QString conf;
        conf += "base_dir = " + d + "/run\n";
        conf += "state_dir = " + d + "/state\n";
        conf += "log_path = " + d + "/dovecot.log\n";
        conf += "protocols = imap\n";
        conf += "listen = 127.0.0.1, 127.0.0.2\n";
        conf += "ssl = required\n";
        conf += "ssl_cert = <" + d + "/server.crt\n";
        conf += "ssl_key = <" + d + "/server.key\n";
        conf += "default_internal_user = " + internalUser + "\n";
        conf += "default_login_user = " + loginUser + "\n";
        conf += "first_valid_uid = 1\n";
        conf += "auth_mechanisms = plain login\n";
        conf += "auth_verbose = yes\n";
        conf += "auth_failure_delay = 0\n";
        conf += "verbose_proctitle = yes\n";
        conf += "mailbox_idle_check_interval = 1 secs\n";
        if (!m_capability.isEmpty()) conf += "imap_capability = " + m_capability + "\n";
        conf += "passdb {\n  driver = passwd-file\n  args = scheme=PLAIN " + d + "/users\n}\n";
        conf += "userdb {\n  driver = static\n  args = uid=" + mailUid + " gid=" + mailGid + " home=" + d +
                "/home/%u\n}\n";
        conf += "mail_location = maildir:~/Maildir\n";
        conf += "namespace inbox {\n  inbox = yes\n  separator = /\n"
                "  mailbox Trash {\n    special_use = \\Trash\n    auto = create\n  }\n"
                "  mailbox Archive {\n    special_use = \\Archive\n    auto = create\n  }\n}\n";
        conf += "service imap-login {\n  chroot =\n  inet_listener imap {\n    port = 0\n  }\n"
                "  inet_listener imaps {\n    port = " + QString::number(m_port) + "\n    ssl = yes\n  }\n}\n";
        if (!root) {
            conf += "default_internal_group = " + groupName(getgid()) + "\n";
            conf += "service anvil {\n  chroot =\n}\nservice auth {\n  user = " + internalUser + "\n}\n";
        }
        m_conf = d + "/dovecot.conf";
        if (!writeFile(m_conf, conf.toUtf8())) {
            *error = "cannot write the configuration";
            return false;
        }
        m_process.setChildProcessModifier(endWithParent);
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start("/usr/sbin/dovecot", {"-F", "-c", m_conf});
        if (!m_process.waitForStarted(10000)) {
            *error = "dovecot did not start: " + m_process.errorString();
            return false;
        }
        // Ready once a TLS session gets the real greeting (not "waiting for authentication").
        const QByteArray trusted = qgetenv("SSL_CERT_FILE");
        qputenv("SSL_CERT_FILE", caFile().toLocal8Bit());
        struct Restore {
            QByteArray value;
            ~Restore() { value.isNull() ? qunsetenv("SSL_CERT_FILE") : qputenv("SSL_CERT_FILE", value); }
        } restore{trusted};
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 15000 && m_process.state() == QProcess::Running) {
            auto stream = std::make_unique<OpenSslTlsStream>();
            const auto deadline = stream->now() + std::chrono::seconds(2);
            if (stream->connect("localhost", m_port, deadline).status == TlsStream::Status::ok) {
                QByteArray greeting;
                char buffer[512];
                while (!greeting.contains('\n')) {
                    auto r = stream->read(buffer, sizeof buffer, deadline);
                    if (r.status != TlsStream::Status::ok) break;
                    greeting.append(buffer, r.bytes);
                }
                if (greeting.contains("[CAPABILITY")) return true;
            }
            QThread::msleep(50);
        }
        const QString output = QString::fromLocal8Bit(m_process.readAll()) + log();
        stop();
        // Another test may have taken the port in the meantime: try another one.
        if (!output.contains("Address already in use")) {
            *error = "dovecot did not become ready: " + output;
            return false;
        }
    }
    *error = "no free port";
    return false;
}

void DovecotServer::stop() {
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        if (!m_process.waitForFinished(10000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
}

QString DovecotServer::log() const {
    QFile f(m_dir.filePath("dovecot.log"));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

bool DovecotServer::deliver(const QString& user, const QString& mailbox, const QByteArray& message) {
    return run("doveadm", {"-c", m_conf, "save", "-u", user, "-m", mailbox}, message);
}

bool DovecotServer::kick(const QString& user) { return run("doveadm", {"-c", m_conf, "kick", user}); }

bool DovecotServer::waitForIdle(const QString& user, std::chrono::milliseconds timeout) {
    QElapsedTimer waited;
    waited.start();
    const QByteArray marker = "[" + user.toUtf8() + " ";
    while (waited.elapsed() < timeout.count()) {
        const auto pids = QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        for (const QString& pid : pids) {
            if (!pid.front().isDigit()) continue;
            QFile cmdline("/proc/" + pid + "/cmdline");
            if (!cmdline.open(QIODevice::ReadOnly)) continue;
            const QByteArray title = cmdline.readAll();
            if (title.startsWith("dovecot/imap ") && title.contains(marker) && title.contains(" IDLE]")) return true;
        }
        QThread::msleep(20);
    }
    return false;
}

bool appendFromOtherSession(quint16 port, const QString& user, const QByteArray& message, QString* error) {
    auto stream = std::make_unique<OpenSslTlsStream>();
    const auto deadline = stream->now() + std::chrono::seconds(20);
    if (auto r = stream->connect("localhost", port, deadline); r.status != TlsStream::Status::ok) {
        *error = "connect: " + r.error;
        return false;
    }
    QByteArray received;
    auto waitFor = [&](const QByteArray& wanted) {
        char buffer[4096];
        while (!received.contains(wanted)) {
            auto r = stream->read(buffer, sizeof buffer, deadline);
            if (r.status != TlsStream::Status::ok) return false;
            received.append(buffer, r.bytes);
        }
        return true;
    };
    auto send = [&](const QByteArray& bytes) {
        return stream->write(bytes.constData(), bytes.size(), deadline).status == TlsStream::Status::ok;
    };
    if (!waitFor("\r\n") || !send("a1 LOGIN " + user.toUtf8() + " " + DovecotServer::password + "\r\n") ||
        !waitFor("a1 OK") || !send("a2 APPEND INBOX {" + QByteArray::number(message.size()) + "}\r\n") ||
        !waitFor("\r\n+ ") || !send(message + "\r\n") || !waitFor("a2 OK") || !send("a3 LOGOUT\r\n")) {
        *error = "append failed: " + QString::fromUtf8(received);
        return false;
    }
    return true;
}

}  // namespace velto::test
