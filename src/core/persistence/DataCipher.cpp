#include "core/persistence/DataCipher.h"

#include "core/persistence/ProtectedFile.h"

// libgcrypt rather than OpenSSL: the login keyring's client (libsecret) maps it anyway, so the
// sealed stores cost no library of their own, and OpenSSL loads only with mail's connections.
#include <gcrypt.h>

#include <sys/random.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <mutex>

namespace velto {

struct DataCipher::Key {
    std::array<unsigned char, keyLength> bytes{};
    ~Key() { explicit_bzero(bytes.data(), bytes.size()); }
};

namespace {

// The library asks to be told its version before any other call. libsecret does the same when it
// comes first and then finishes the set-up with its own secure memory; this leaves that to it.
void initialiseLibrary() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (!gcry_control(GCRYCTL_ANY_INITIALIZATION_P)) gcry_check_version(nullptr);
    });
}

struct Handle {
    gcry_cipher_hd_t hd = nullptr;
    ~Handle() { if (hd) gcry_cipher_close(hd); }
};

// A handle for AES-256-GCM under the key, with the nonce set.
gcry_error_t start(Handle& handle, const unsigned char* key, const unsigned char* nonce) {
    initialiseLibrary();
    gcry_error_t error = gcry_cipher_open(&handle.hd, GCRY_CIPHER_AES256, GCRY_CIPHER_MODE_GCM, 0);
    if (!error) error = gcry_cipher_setkey(handle.hd, key, DataCipher::keyLength);
    if (!error) error = gcry_cipher_setiv(handle.hd, nonce, DataCipher::nonceLength);
    return error;
}

CryptoLibraryError libraryError(gcry_error_t error) {
    return {QStringLiteral("AES-GCM falhou: %1").arg(QString::fromUtf8(gcry_strerror(error)))};
}

// The kernel's random bytes; false only when it has none to give.
bool randomBytes(void* out, size_t length) {
    auto* bytes = static_cast<unsigned char*>(out);
    while (length > 0) {
        const ssize_t got = getrandom(bytes, length, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes += got;
        length -= size_t(got);
    }
    return true;
}

}  // namespace

std::expected<DataCipher, CipherError> DataCipher::create(QByteArrayView keyData) {
    if (keyData.size() != keyLength) return std::unexpected(CipherError::invalidKey);
    auto key = std::make_shared<Key>();
    std::memcpy(key->bytes.data(), keyData.data(), keyLength);
    return DataCipher(std::move(key));
}

std::optional<QByteArray> DataCipher::generateKeyData() {
    QByteArray key(keyLength, Qt::Uninitialized);
    if (!randomBytes(key.data(), keyLength)) {
        explicit_bzero(key.data(), key.size());
        return std::nullopt;
    }
    return key;
}

bool DataCipher::isSealed(QByteArrayView bytes) { return bytes.startsWith(magic); }

bool DataCipher::isSealedFile(const QString& path) {
    const auto content = ProtectedFile::inspect(path);
    return content && *content == ProtectedFile::Content::sealed;
}

QByteArray DataCipher::keyData() const {
    return QByteArray(reinterpret_cast<const char*>(m_key->bytes.data()), keyLength);
}

std::expected<QByteArray, CryptoLibraryError> DataCipher::seal(QByteArrayView plaintext) const {
    QByteArray out(overhead + plaintext.size(), Qt::Uninitialized);
    std::memcpy(out.data(), magic.data(), magic.size());
    auto* nonce = reinterpret_cast<unsigned char*>(out.data() + magic.size());
    auto* body = nonce + nonceLength;
    auto* tag = body + plaintext.size();
    if (!randomBytes(nonce, nonceLength)) return std::unexpected(CryptoLibraryError{QStringLiteral("AES-GCM falhou: sem bytes aleatórios.")});

    Handle handle;
    gcry_error_t error = start(handle, m_key->bytes.data(), nonce);
    if (!error) error = gcry_cipher_final(handle.hd);
    if (!error) error = gcry_cipher_encrypt(handle.hd, body, size_t(plaintext.size()), plaintext.data(), size_t(plaintext.size()));
    if (!error) error = gcry_cipher_gettag(handle.hd, tag, tagLength);
    if (error) return std::unexpected(libraryError(error));
    return out;
}

std::expected<QByteArray, CipherError> DataCipher::open(QByteArrayView sealed) const {
    if (!isSealed(sealed)) return std::unexpected(CipherError::notSealed);
    if (sealed.size() < overhead) return std::unexpected(CipherError::unreadable);
    const auto* nonce = reinterpret_cast<const unsigned char*>(sealed.data() + magic.size());
    const auto* body = nonce + nonceLength;
    const qsizetype length = sealed.size() - overhead;
    const auto* tag = body + length;

    QByteArray out(length, Qt::Uninitialized);
    Handle handle;
    gcry_error_t error = start(handle, m_key->bytes.data(), nonce);
    if (!error) error = gcry_cipher_final(handle.hd);
    if (!error) error = gcry_cipher_decrypt(handle.hd, out.data(), size_t(length), body, size_t(length));
    if (!error) error = gcry_cipher_checktag(handle.hd, tag, tagLength);
    if (error) {
        // The library's reason is dropped: every failure here means "cannot be opened".
        explicit_bzero(out.data(), out.size());
        return std::unexpected(CipherError::unreadable);
    }
    return out;
}

}  // namespace velto
