#pragma once

#include <QByteArray>
#include <QString>

#include <expected>
#include <optional>

namespace velto {

struct SecretError {
    enum class Kind {
        unavailable,  // no secret service answers (none running, locked, or it did not answer in time)
        denied,       // the service or the user refused access
        failed,       // any other failure
    };
    static constexpr int timeoutCode = -1;

    Kind kind = Kind::failed;
    int code = 0;      // the service's error code; timeoutCode when it did not answer in time
    QString message;   // the service's message

    QString description() const { return message; }
    bool operator==(const SecretError&) const = default;
};

// Secrets identified by service and account, kept by the desktop's secret service. A secret is
// never written to a plain file. Calls block the caller for a bounded time at most.
class SecretStore {
public:
    virtual ~SecretStore() = default;

    // The stored secret; none when there is no such item.
    virtual std::expected<std::optional<QByteArray>, SecretError> read(const QString& service,
                                                                       const QString& account) = 0;
    // Stores the secret, replacing an existing one.
    virtual std::expected<void, SecretError> write(const QString& service, const QString& account,
                                                   const QByteArray& secret) = 0;
    // Removing an item that does not exist succeeds.
    virtual std::expected<void, SecretError> remove(const QString& service, const QString& account) = 0;

    // The name the keyring shows for the item; none when there is no such item.
    virtual std::expected<std::optional<QString>, SecretError> label(const QString& service,
                                                                     const QString& account) = 0;
    // Renames an existing item; the secret is left as it is. No such item is an error (failed).
    virtual std::expected<void, SecretError> setLabel(const QString& service, const QString& account,
                                                      const QString& label) = 0;
};

}  // namespace velto
