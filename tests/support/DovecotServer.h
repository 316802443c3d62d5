#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <chrono>

namespace velto::test {

// A private Dovecot IMAP server on a free loopback port, over TLS only, with a certificate made
// by a throw-away authority for "localhost" and 127.0.0.1, and a few users whose password is
// `password`. Everything lives in a scratch folder removed with the server; the server ends
// when this object (or the test process) does.
class DovecotServer {
public:
    static constexpr const char* password = "senha-de-app";

    // `capability`: replaces the server's capability list after login when not empty.
    explicit DovecotServer(QString capability = {});
    ~DovecotServer();
    DovecotServer(const DovecotServer&) = delete;
    DovecotServer& operator=(const DovecotServer&) = delete;

    // Starts the server and waits until it greets over TLS; false with `error` set otherwise.
    bool start(QString* error);
    void stop();

    quint16 port() const { return m_port; }
    QString caFile() const { return m_dir.filePath("ca.crt"); }
    QString otherCaFile() const { return m_dir.filePath("other-ca.crt"); }
    QString log() const;

    // Stores a message in a user's mailbox, as delivery would.
    bool deliver(const QString& user, const QString& mailbox, const QByteArray& message);
    // Ends every session of the user.
    bool kick(const QString& user);
    // Waits until a session of the user sits in IDLE (the process title says so).
    bool waitForIdle(const QString& user, std::chrono::milliseconds timeout);

private:
    bool run(const QString& program, const QStringList& args, const QByteArray& input = {}, QString* output = nullptr);
    bool makeCertificates(QString* error);

    QString m_capability;
    QTemporaryDir m_dir;
    QString m_conf;
    QProcess m_process;
    quint16 m_port = 0;
};

// Appends a message from a session of its own, as another mail client would.
bool appendFromOtherSession(quint16 port, const QString& user, const QByteArray& message, QString* error);

}  // namespace velto::test
