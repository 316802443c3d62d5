#include "platform/linux/KeychainSecretStore.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QEventLoop>
#include <QTimer>

#include <qt6keychain/keychain.h>

namespace velto {

namespace {

// The secret-service library reports a bus it cannot reach like any other failure; asked
// afterwards (never before: a silent bus would hang the question), the bus tells them apart.
bool secretServiceReachable(std::chrono::milliseconds timeout) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return false;
    const QString name = QStringLiteral("org.freedesktop.secrets");
    for (const char* method : {"NameHasOwner", "ListActivatableNames"}) {
        QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                           QStringLiteral("/org/freedesktop/DBus"),
                                                           QStringLiteral("org.freedesktop.DBus"),
                                                           QLatin1String(method));
        if (qstrcmp(method, "NameHasOwner") == 0) call << name;
        const QDBusMessage reply = bus.call(call, QDBus::Block, static_cast<int>(timeout.count()));
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return false;
        const QVariant answer = reply.arguments().constFirst();
        if (answer.typeId() == QMetaType::Bool ? answer.toBool() : answer.toStringList().contains(name)) return true;
    }
    return false;
}

SecretError errorFor(int code, const QString& message) {
    SecretError e;
    e.code = code;
    e.message = message;
    switch (code) {
    case QKeychain::NoBackendAvailable:
    case QKeychain::NotImplemented: e.kind = SecretError::Kind::unavailable; break;
    case QKeychain::AccessDenied:
    case QKeychain::AccessDeniedByUser: e.kind = SecretError::Kind::denied; break;
    default: e.kind = SecretError::Kind::failed; break;
    }
    return e;
}

SecretError timedOut() {
    return {SecretError::Kind::unavailable, SecretError::timeoutCode,
            QStringLiteral("O serviço de segredos não respondeu a tempo.")};
}

}  // namespace

KeychainSecretStore::KeychainSecretStore(std::chrono::milliseconds timeout) : m_timeout(timeout) {}

KeychainSecretStore::Outcome KeychainSecretStore::run(QKeychain::Job* job) const {
    job->setInsecureFallback(false);
    job->setAutoDelete(true);
    Outcome outcome;
    QEventLoop loop;
    // Everything captured lives on this stack frame: the connections die with `loop`, so a job
    // that finishes after the timeout reaches nothing here.
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&](QKeychain::Job* done) {
        outcome.finished = true;
        outcome.error = done->error();
        outcome.message = done->errorString();
        if (auto* reader = qobject_cast<QKeychain::ReadPasswordJob*>(done)) outcome.data = reader->binaryData();
        loop.quit();
    });
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    job->start();
    timer.start(m_timeout);
    if (!outcome.finished) loop.exec(QEventLoop::ExcludeUserInputEvents);
    return outcome;
}

SecretError KeychainSecretStore::failure(const Outcome& outcome) const {
    SecretError error = errorFor(outcome.error, outcome.message);
    if (error.kind == SecretError::Kind::failed && !secretServiceReachable(m_timeout))
        error.kind = SecretError::Kind::unavailable;
    return error;
}

std::expected<std::optional<QByteArray>, SecretError> KeychainSecretStore::read(const QString& service,
                                                                                const QString& account) {
    auto* job = new QKeychain::ReadPasswordJob(service);
    job->setKey(account);
    const Outcome outcome = run(job);
    if (!outcome.finished) return std::unexpected(timedOut());
    if (outcome.error == QKeychain::EntryNotFound) return std::optional<QByteArray>();
    if (outcome.error != QKeychain::NoError) return std::unexpected(failure(outcome));
    return std::optional<QByteArray>(outcome.data);
}

std::expected<void, SecretError> KeychainSecretStore::write(const QString& service, const QString& account,
                                                            const QByteArray& secret) {
    auto* job = new QKeychain::WritePasswordJob(service);
    job->setKey(account);
    job->setBinaryData(secret);
    const Outcome outcome = run(job);
    if (!outcome.finished) return std::unexpected(timedOut());
    if (outcome.error != QKeychain::NoError) return std::unexpected(failure(outcome));
    return {};
}

std::expected<void, SecretError> KeychainSecretStore::remove(const QString& service, const QString& account) {
    auto* job = new QKeychain::DeletePasswordJob(service);
    job->setKey(account);
    const Outcome outcome = run(job);
    if (!outcome.finished) return std::unexpected(timedOut());
    if (outcome.error != QKeychain::NoError && outcome.error != QKeychain::EntryNotFound)
        return std::unexpected(failure(outcome));
    return {};
}

}  // namespace velto
