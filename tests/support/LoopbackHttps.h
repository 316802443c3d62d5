#pragma once

// An https server on the loopback interface for one test, with a certificate of a test CA made
// by the openssl tool when the test runs (no key is kept in the tree). A test that trusts the CA
// adds it to Qt's default TLS configuration; one that does not sees every connection refused.
//
//   test::TestCertificates certs = test::TestCertificates::make(scratch.path());
//   certs.trust();
//   test::LoopbackHttps server(certs);
//   server.routes["/capa.png"] = {200, png, "image/png"};
//   fetcher.fetch(server.url("/capa.png"), ...);

#include <QByteArray>
#include <QObject>
#include <QSslServer>
#include <QString>
#include <QUrl>

#include <map>

namespace velto::test {

struct TestCertificates {
    QString caFile;
    QString certFile;
    QString keyFile;
    bool valid = false;

    // A CA and a certificate it signed for 127.0.0.1, written into `folder`.
    static TestCertificates make(const QString& folder, const QString& name = QStringLiteral("ca"));
    // Adds the CA to the certificates Qt's default TLS configuration trusts.
    void trust() const;
};

class LoopbackHttps : public QObject {
public:
    struct Route {
        int status = 200;
        QByteArray body;
        QByteArray contentType = "application/octet-stream";
        QByteArray location;       // a redirect's target
        bool sendLength = true;    // false: the body runs until the connection closes
    };

    explicit LoopbackHttps(const TestCertificates& certificates, QObject* parent = nullptr);
    QUrl url(const QString& path) const;
    quint16 port() const { return m_server.serverPort(); }
    int requestCount() const { return m_requests; }

    std::map<QString, Route> routes;

private:
    void serve(QTcpSocket* socket);

    QSslServer m_server;
    int m_requests = 0;
};

}  // namespace velto::test
