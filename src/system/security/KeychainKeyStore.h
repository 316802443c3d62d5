#pragma once

#include "core/persistence/AtomicFile.h"
#include "platform/SecretStore.h"

#include <QByteArray>
#include <QString>

#include <chrono>
#include <expected>
#include <optional>

namespace velto {

// Why the data key could be neither read nor stored.
struct KeychainError {
    enum class Kind {
        status,       // the secret service failed; `secret` says how
        invalidItem,  // an item exists but does not hold a 32-byte key
        lock,         // the lock that serialises creation could not be taken; `file` says why
    };
    Kind kind = Kind::status;
    SecretError secret;
    FileError file;

    static KeychainError status(SecretError error) { return {Kind::status, std::move(error), {}}; }
    static KeychainError invalidItem() { return {Kind::invalidItem, {}, {}}; }
    static KeychainError lock(FileError error) { return {Kind::lock, {}, std::move(error)}; }

    // The service's own message; "Erro do chaveiro do sistema <code>." when it gave none.
    QString description() const;
};

// The data key: 32 bytes kept as one item of the desktop's secret service, never in a file.
// Loads it, or creates and stores it once; two starts at the same time end with one key.
class KeychainKeyStore {
public:
    static const QString service;      // "app.velto.Velto.storage"
    static const QString account;      // "data-key-v1"
    static const QString label;        // the name the keyring shows
    static constexpr qsizetype keyLength = 32;

    struct LoadedKey {
        QByteArray key;
        bool created = false;
    };

    // `lockFile` serialises creation between processes: a file in a folder that is never purged
    // while another start may hold it.
    KeychainKeyStore(SecretStore& store, QString lockFile,
                     std::chrono::milliseconds lockTimeout = std::chrono::seconds(15));

    // The stored key; none when there is no item. A value that is not 32 bytes is invalidItem
    // and stays as it is.
    std::expected<std::optional<QByteArray>, KeychainError> load();

    // The stored key, or a new one stored now. A new key is made and stored only while holding
    // the lock and only after a second read under it still finds none, so a start that lost the
    // race takes the winner's key.
    std::expected<LoadedKey, KeychainError> loadOrCreate();

    // Gives an item found under another name the current label; failures are ignored.
    void renameLegacyItem();

private:
    SecretStore& m_store;
    QString m_lockFile;
    std::chrono::milliseconds m_lockTimeout;
};

}  // namespace velto
