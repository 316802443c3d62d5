#pragma once

#include "platform/SecretStore.h"

#include <chrono>

namespace QKeychain {
class Job;
}

namespace velto {

// The Secret Service through QtKeychain, with the insecure fallback (a plain settings file)
// switched off. A locked keyring can leave a request waiting forever, so every call is given
// `timeout` and then answers "unavailable"; the abandoned request deletes itself if it ever ends.
class KeychainSecretStore final : public SecretStore {
public:
    explicit KeychainSecretStore(std::chrono::milliseconds timeout = std::chrono::seconds(5));

    std::expected<std::optional<QByteArray>, SecretError> read(const QString& service,
                                                               const QString& account) override;
    std::expected<void, SecretError> write(const QString& service, const QString& account,
                                           const QByteArray& secret) override;
    std::expected<void, SecretError> remove(const QString& service, const QString& account) override;
    // QtKeychain names an item after its service and cannot rename it: the label is read and set
    // on the item itself through the Secret Service's D-Bus interface, time-boxed like the rest.
    std::expected<std::optional<QString>, SecretError> label(const QString& service,
                                                             const QString& account) override;
    std::expected<void, SecretError> setLabel(const QString& service, const QString& account,
                                              const QString& label) override;

private:
    std::expected<std::optional<QString>, SecretError> findItem(const QString& service, const QString& account) const;

    struct Outcome {
        bool finished = false;
        int error = 0;
        QString message;
        QByteArray data;
    };
    Outcome run(QKeychain::Job* job) const;
    SecretError failure(const Outcome& outcome) const;

    std::chrono::milliseconds m_timeout;
};

}  // namespace velto
