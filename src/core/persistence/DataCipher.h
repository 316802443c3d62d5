#pragma once

#include "core/persistence/StorageError.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <expected>
#include <memory>
#include <optional>

namespace velto {

// Seals and opens byte buffers with AES-256-GCM under one 32-byte key. A sealed buffer is
// "VLTO1", a fresh 12-byte nonce, the ciphertext and the 16-byte tag, with no associated data.
// Copies share one key buffer, which is wiped when the last copy goes.
class DataCipher {
public:
    using CipherError = velto::CipherError;

    static constexpr qsizetype keyLength = 32;
    static constexpr qsizetype nonceLength = 12;
    static constexpr qsizetype tagLength = 16;
    static constexpr QByteArrayView magic{"VLTO1"};
    // Magic, nonce and tag: the size of a sealed empty buffer.
    static constexpr qsizetype overhead = 5 + nonceLength + tagLength;

    // Fails with invalidKey unless the key has exactly 32 bytes.
    static std::expected<DataCipher, CipherError> create(QByteArrayView keyData);
    // A new random key; none only when the system has no randomness to give.
    static std::optional<QByteArray> generateKeyData();

    static bool isSealed(QByteArrayView bytes);
    // Reads at most five bytes; a file that cannot be opened or read is not sealed.
    static bool isSealedFile(const QString& path);

    std::expected<QByteArray, CryptoLibraryError> seal(QByteArrayView plaintext) const;
    // notSealed without the magic; unreadable when too short, altered or sealed under another key.
    std::expected<QByteArray, CipherError> open(QByteArrayView sealed) const;

    // A copy of the key for the caller to keep (and wipe).
    QByteArray keyData() const;

private:
    struct Key;
    explicit DataCipher(std::shared_ptr<const Key> key) : m_key(std::move(key)) {}
    std::shared_ptr<const Key> m_key;
};

}  // namespace velto
