#pragma once

#include <QDeadlineTimer>
#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>

class QLocalServer;

namespace velto {

// One running application per user. The first start holds a lock file and listens on a local
// socket beside it, both named from the user id in the user's runtime folder (the system's
// temporary folder when there is none); a later start finds the lock taken, hands its arguments
// over that socket and leaves.
//
// The running one acts on what it was handed only once the later start, having read its answer,
// confirms: a later start that gave up waiting ("não respondeu") is never acted on afterwards,
// when the running one's loop comes back.
//
// The lock lasts as long as the process. A running application that is ending no longer answers,
// and its lock goes with it: a later start that loses its connection, or finds nobody listening,
// waits for the lock and runs once it is free. One that holds its lock and keeps the connection
// open without answering is hung, and is left alone: two applications never share the data.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Role {
        primary,    // this process runs the application
        handedOver, // another one runs it and has received our arguments
        failed,     // another one holds the lock and did not answer in time
    };

    explicit SingleInstance(QObject* parent = nullptr);
    ~SingleInstance() override;

    // Decides the role once, within `timeout`. `folder` overrides where the lock and the socket live.
    Role claim(const QStringList& arguments, std::chrono::milliseconds timeout = std::chrono::seconds(3),
               const QString& folder = {});

    // The launch's startup id (DESKTOP_STARTUP_ID), handed over with the arguments so that the
    // running application may bring its window up for this launch. Set before claim().
    void setStartupID(QString id) { m_startupID = std::move(id); }

    QString socketPath() const { return m_socketPath; }
    // The lock's and the listening socket's descriptors while this start runs the application;
    // -1 for none.
    int lockDescriptor() const { return m_lockFd; }
    int socketDescriptor() const;
    static QString defaultFolder();
    static QString baseName();  // "velto-deck-<uid>"

Q_SIGNALS:
    // A later start's arguments, its executable path first, and its startup id (empty for none).
    void activated(const QStringList& arguments, const QString& startupID);

private:
    enum class HandOver {
        answered,    // the running one has our arguments
        unreachable, // nobody listens, or the connection went: it is not there yet, or ending
        unanswered,  // connected, and no answer by the deadline
    };
    HandOver handOver(const QStringList& arguments, const QDeadlineTimer& deadline) const;
    void listen();
    void accept();

    int m_lockFd = -1;
    QString m_socketPath;
    QString m_startupID;
    QLocalServer* m_server = nullptr;
};

}  // namespace velto
