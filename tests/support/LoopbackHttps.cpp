#include "support/LoopbackHttps.h"

#include <QFile>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>

#include <gtest/gtest.h>

namespace velto::test {

namespace {
bool openssl(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral("openssl"), args);
    if (!p.waitForFinished(30000) || p.exitCode() != 0) {
        ADD_FAILURE() << "openssl " << args.join(' ').toStdString() << ": " << p.readAllStandardError().toStdString();
        return false;
    }
    return true;
}
}  // namespace

TestCertificates TestCertificates::make(const QString& folder, const QString& name) {
    TestCertificates c;
    const QString base = folder + QLatin1Char('/') + name;
    c.caFile = base + QStringLiteral("-ca.crt");
    c.certFile = base + QStringLiteral("-server.crt");
    c.keyFile = base + QStringLiteral("-server.key");
    const QString caKey = base + QStringLiteral("-ca.key"), csr = base + QStringLiteral("-server.csr"),
                  ext = base + QStringLiteral("-server.ext");
    QFile extFile(ext);
    if (!extFile.open(QIODevice::WriteOnly)) return c;
    extFile.write("subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\n");
    extFile.close();
    const QStringList ec{"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"};
    c.valid = openssl(QStringList{"req", "-x509"} + ec +
                      QStringList{"-keyout", caKey, "-out", c.caFile, "-days", "2", "-subj", "/CN=Velto Test CA " + name}) &&
              openssl(QStringList{"req"} + ec + QStringList{"-keyout", c.keyFile, "-out", csr, "-subj", "/CN=127.0.0.1"}) &&
              openssl({"x509", "-req", "-in", csr, "-CA", c.caFile, "-CAkey", caKey, "-CAcreateserial", "-out",
                       c.certFile, "-days", "2", "-extfile", ext});
    return c;
}

void TestCertificates::trust() const {
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.addCaCertificates(QSslCertificate::fromPath(caFile));
    QSslConfiguration::setDefaultConfiguration(config);
}

LoopbackHttps::LoopbackHttps(const TestCertificates& certificates, QObject* parent) : QObject(parent) {
    QSslConfiguration config;
    config.setPeerVerifyMode(QSslSocket::VerifyNone);
    config.setLocalCertificateChain(QSslCertificate::fromPath(certificates.certFile));
    QFile key(certificates.keyFile);
    EXPECT_TRUE(key.open(QIODevice::ReadOnly));
    config.setPrivateKey(QSslKey(key.readAll(), QSsl::Ec));
    m_server.setSslConfiguration(config);
    connect(&m_server, &QTcpServer::pendingConnectionAvailable, this, [this] {
        while (QTcpSocket* socket = m_server.nextPendingConnection()) serve(socket);
    });
    EXPECT_TRUE(m_server.listen(QHostAddress::LocalHost, 0));
}

QUrl LoopbackHttps::url(const QString& path) const {
    return QUrl(QStringLiteral("https://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
}

void LoopbackHttps::serve(QTcpSocket* socket) {
    auto request = std::make_shared<QByteArray>();
    auto answer = [this, socket, request] {
        request->append(socket->readAll());
        const qsizetype end = request->indexOf("\r\n\r\n");
        if (end < 0) return;
        QObject::disconnect(socket, &QTcpSocket::readyRead, nullptr, nullptr);
        ++m_requests;
        const QList<QByteArray> line = request->left(request->indexOf("\r\n")).split(' ');
        const QString path = QString::fromUtf8(line.value(1));
        Route route;
        if (auto it = routes.find(path); it != routes.end()) route = it->second;
        else route = Route{404, "not found", "text/plain", {}, true};
        QByteArray head = "HTTP/1.1 " + QByteArray::number(route.status) + " X\r\nContent-Type: " + route.contentType +
                          "\r\nConnection: close\r\n";
        if (!route.location.isEmpty()) head += "Location: " + route.location + "\r\n";
        if (route.sendLength) head += "Content-Length: " + QByteArray::number(route.body.size()) + "\r\n";
        socket->write(head + "\r\n" + route.body);
        // Closes once everything written has gone out.
        socket->disconnectFromHost();
    };
    connect(socket, &QTcpSocket::readyRead, socket, answer);
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    if (socket->bytesAvailable()) answer();
}

}  // namespace velto::test
