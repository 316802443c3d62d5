#include "platform/linux/KeychainSecretStore.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <qt6keychain/keychain.h>

namespace velto {

namespace {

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

std::expected<std::optional<QByteArray>, SecretError> KeychainSecretStore::read(const QString& service,
                                                                                const QString& account) {
    auto* job = new QKeychain::ReadPasswordJob(service);
    job->setKey(account);
    const Outcome outcome = run(job);
    if (!outcome.finished) return std::unexpected(timedOut());
    if (outcome.error == QKeychain::EntryNotFound) return std::optional<QByteArray>();
    if (outcome.error != QKeychain::NoError) return std::unexpected(errorFor(outcome.error, outcome.message));
    return std::optional<QByteArray>(outcome.data);
}

std::expected<void, SecretError> KeychainSecretStore::write(const QString& service, const QString& account,
                                                            const QByteArray& secret) {
    auto* job = new QKeychain::WritePasswordJob(service);
    job->setKey(account);
    job->setBinaryData(secret);
    const Outcome outcome = run(job);
    if (!outcome.finished) return std::unexpected(timedOut());
    if (outcome.error != QKeychain::NoError) return std::unexpected(errorFor(outcome.error, outcome.message));
    return {};
}

std::expected<void, SecretError> KeychainSecretStore::remove(const QString& service, const QString& account) {
    auto* job = new QKeychain::DeletePasswordJob(service);
    job->setKey(account);
    const Outcome outcome = run(job);
    if (!outcome.finished) return std::unexpected(timedOut());
    if (outcome.error != QKeychain::NoError && outcome.error != QKeychain::EntryNotFound)
        return std::unexpected(errorFor(outcome.error, outcome.message));
    return {};
}

}  // namespace velto
