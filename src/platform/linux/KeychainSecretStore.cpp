#include "platform/linux/KeychainSecretStore.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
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

const QString secretsName = QStringLiteral("org.freedesktop.secrets");
const QString itemInterface = QStringLiteral("org.freedesktop.Secret.Item");

// A D-Bus error reply as a secret error: no answer in time or nobody on the bus is unavailable.
SecretError busError(const QDBusMessage& reply) {
    const QString name = reply.errorName();
    SecretError e{SecretError::Kind::failed, 0, reply.errorMessage()};
    if (name == QLatin1String("org.freedesktop.DBus.Error.NoReply") ||
        name == QLatin1String("org.freedesktop.DBus.Error.Timeout") ||
        name == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown") ||
        name == QLatin1String("org.freedesktop.DBus.Error.Disconnected") ||
        name == QLatin1String("org.freedesktop.DBus.Error.NoServer")) {
        e.kind = SecretError::Kind::unavailable;
        if (name != QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown")) e.code = SecretError::timeoutCode;
    } else if (name == QLatin1String("org.freedesktop.DBus.Error.AccessDenied") ||
               name == QLatin1String("org.freedesktop.Secret.Error.IsLocked")) {
        e.kind = SecretError::Kind::denied;
    }
    if (e.message.isEmpty()) e.message = name;
    return e;
}

SecretError noBus() {
    return {SecretError::Kind::unavailable, 0, QStringLiteral("O barramento de sessão não está disponível.")};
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

namespace velto {

// QtKeychain stores an item with the account as attribute "user" and the service as "server".
std::expected<std::optional<QString>, SecretError> KeychainSecretStore::findItem(const QString& service,
                                                                                 const QString& account) const {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return std::unexpected(noBus());
    static const QMetaType registered = qDBusRegisterMetaType<QMap<QString, QString>>();
    (void)registered;
    QDBusMessage call = QDBusMessage::createMethodCall(secretsName, QStringLiteral("/org/freedesktop/secrets"),
                                                      QStringLiteral("org.freedesktop.Secret.Service"),
                                                      QStringLiteral("SearchItems"));
    const QMap<QString, QString> attributes{{QStringLiteral("user"), account}, {QStringLiteral("server"), service}};
    call << QVariant::fromValue(attributes);
    const QDBusMessage reply = bus.call(call, QDBus::Block, static_cast<int>(m_timeout.count()));
    if (reply.type() != QDBusMessage::ReplyMessage) return std::unexpected(busError(reply));
    if (reply.arguments().size() < 2)
        return std::unexpected(SecretError{SecretError::Kind::failed, 0, QStringLiteral("Unexpected reply")});
    for (const QVariant& list : reply.arguments()) {
        const auto paths = qdbus_cast<QList<QDBusObjectPath>>(list);
        if (!paths.isEmpty()) return std::optional<QString>(paths.constFirst().path());
    }
    return std::optional<QString>();
}

std::expected<std::optional<QString>, SecretError> KeychainSecretStore::label(const QString& service,
                                                                              const QString& account) {
    const auto item = findItem(service, account);
    if (!item) return std::unexpected(item.error());
    if (!*item) return std::optional<QString>();
    QDBusMessage call = QDBusMessage::createMethodCall(secretsName, **item,
                                                      QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("Get"));
    call << itemInterface << QStringLiteral("Label");
    const QDBusMessage reply =
        QDBusConnection::sessionBus().call(call, QDBus::Block, static_cast<int>(m_timeout.count()));
    if (reply.type() != QDBusMessage::ReplyMessage) return std::unexpected(busError(reply));
    if (reply.arguments().isEmpty())
        return std::unexpected(SecretError{SecretError::Kind::failed, 0, QStringLiteral("Unexpected reply")});
    return std::optional<QString>(reply.arguments().constFirst().value<QDBusVariant>().variant().toString());
}

std::expected<void, SecretError> KeychainSecretStore::setLabel(const QString& service, const QString& account,
                                                               const QString& label) {
    const auto item = findItem(service, account);
    if (!item) return std::unexpected(item.error());
    if (!*item) return std::unexpected(SecretError{SecretError::Kind::failed, 0, QStringLiteral("No such item")});
    QDBusMessage call = QDBusMessage::createMethodCall(secretsName, **item,
                                                      QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("Set"));
    call << itemInterface << QStringLiteral("Label") << QVariant::fromValue(QDBusVariant(label));
    const QDBusMessage reply =
        QDBusConnection::sessionBus().call(call, QDBus::Block, static_cast<int>(m_timeout.count()));
    if (reply.type() != QDBusMessage::ReplyMessage) return std::unexpected(busError(reply));
    return {};
}

}  // namespace velto
