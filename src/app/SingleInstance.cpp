#include "app/SingleInstance.h"

#include "core/files/WorkFolder.h"
#include "core/logging/Log.h"

#include <QDataStream>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>

#include <memory>
#include <optional>
#include <utility>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velto {

namespace {
// A start hands over a short argument list; anything larger is not ours.
constexpr qint64 kMaxMessage = 1 << 20;
// How long the confirmation may take to leave, the deadline past or not: two bytes to a peer that
// just answered.
constexpr int kConfirmMs = 1000;
}  // namespace

SingleInstance::SingleInstance(QObject* parent) : QObject(parent) {}

SingleInstance::~SingleInstance() {
    if (m_server) m_server->close();
    if (m_lockFd >= 0) ::close(m_lockFd);
}

int SingleInstance::socketDescriptor() const { return m_server ? int(m_server->socketDescriptor()) : -1; }

QString SingleInstance::baseName() { return QStringLiteral("velto-deck-%1").arg(::geteuid()); }

QString SingleInstance::defaultFolder() {
    // The runtime folder is the user's own; the shared temporary folder is the fallback.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    struct stat st {};
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime) &&
        ::lstat(QFile::encodeName(runtime).constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid())
        return QDir::cleanPath(runtime);
    return systemTemporaryFolder();
}

SingleInstance::Role SingleInstance::claim(const QStringList& arguments, std::chrono::milliseconds timeout,
                                           const QString& folder) {
    const QString dir = folder.isEmpty() ? defaultFolder() : folder;
    m_socketPath = dir + QLatin1Char('/') + baseName();
    const QByteArray lockPath = QFile::encodeName(m_socketPath + QStringLiteral(".lock"));
    m_lockFd = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    struct stat st {};
    if (m_lockFd < 0 || ::fstat(m_lockFd, &st) != 0 || st.st_uid != ::geteuid()) {
        // Without a lock of our own there is no way to tell another start apart: run alone.
        Log::error(Log::app(), QStringLiteral("Não foi possível verificar outra instância: %1")
                                   .arg(QString::fromLocal8Bit(lockPath)));
        if (m_lockFd >= 0) ::close(m_lockFd);
        m_lockFd = -1;
        return Role::primary;
    }
    // Until the deadline: the lock, once free, makes this the running start; else the hand-over.
    const QDeadlineTimer deadline(timeout);
    for (;;) {
        if (::flock(m_lockFd, LOCK_EX | LOCK_NB) == 0) {
            listen();
            return Role::primary;
        }
        const HandOver result = handOver(arguments, deadline);
        if (result != HandOver::unreachable || deadline.hasExpired()) {
            ::close(m_lockFd);
            m_lockFd = -1;
            return result == HandOver::answered ? Role::handedOver : Role::failed;
        }
        QThread::msleep(50);
    }
}

void SingleInstance::listen() {
    // A socket left by a process that died is ours to replace: we hold the lock.
    QLocalServer::removeServer(m_socketPath);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_socketPath)) {
        Log::error(Log::app(), QStringLiteral("Não foi possível aguardar outras aberturas: %1").arg(m_server->errorString()));
        return;
    }
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::accept);
}

void SingleInstance::accept() {
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // What the later start handed over, kept until it confirms that it took the answer.
        auto received = std::make_shared<std::optional<std::pair<QStringList, QString>>>();
        connect(socket, &QLocalSocket::readyRead, this, [this, socket, received] {
            if (!*received) {
                if (socket->bytesAvailable() > kMaxMessage) {
                    socket->abort();
                    return;
                }
                QDataStream in(socket);
                in.startTransaction();
                QStringList arguments;
                QString startupID;
                in >> arguments >> startupID;
                if (!in.commitTransaction()) return;  // wait for the rest
                *received = std::pair{std::move(arguments), std::move(startupID)};
                socket->write("ok");
                socket->flush();
            }
            // Acted on only once confirmed: a start that gave up before this answer came (this
            // process was busy meanwhile) has told its user that nobody answered, and left.
            if (socket->bytesAvailable() < 2) return;
            const bool confirmed = socket->read(2) == "go";
            const auto [arguments, startupID] = std::move(**received);
            received->reset();
            socket->disconnectFromServer();
            if (confirmed) Q_EMIT activated(arguments, startupID);
        });
        connect(socket, &QLocalSocket::disconnected, this, [received] {
            if (*received) Log::info(Log::app(), QStringLiteral("Uma abertura que desistiu de esperar foi ignorada"));
        });
    }
}

SingleInstance::HandOver SingleInstance::handOver(const QStringList& arguments, const QDeadlineTimer& deadline) const {
    const auto left = [&deadline] { return int(std::max<qint64>(deadline.remainingTime(), 0)); };
    QLocalSocket socket;
    socket.connectToServer(m_socketPath);
    if (!socket.waitForConnected(left())) return HandOver::unreachable;
    // A connection the peer dropped (its process ended) is not an answer either way.
    const auto failed = [&socket] {
        return socket.state() == QLocalSocket::UnconnectedState ? HandOver::unreachable : HandOver::unanswered;
    };
    QByteArray message;
    QDataStream out(&message, QIODevice::WriteOnly);
    out << arguments << m_startupID;
    socket.write(message);
    socket.flush();
    while (socket.bytesToWrite() > 0)
        if (!socket.waitForBytesWritten(left())) return failed();
    // The answer tells that the message arrived whole before this process leaves.
    while (socket.bytesAvailable() < 2)
        if (!socket.waitForReadyRead(left())) return failed();
    if (socket.read(2) != "ok") return HandOver::unanswered;
    // It came in time: the running one may act on the message now. Without this word it never
    // does, so a start that gave up is not acted on when the running one wakes later.
    socket.write("go");
    socket.flush();
    while (socket.bytesToWrite() > 0)
        if (!socket.waitForBytesWritten(kConfirmMs)) return failed();
    return HandOver::answered;
}

}  // namespace velto
