#include "core/persistence/DataCipher.h"

#include "core/persistence/ProtectedFile.h"

#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <array>
#include <climits>

namespace velto {

struct DataCipher::Key {
    std::array<unsigned char, keyLength> bytes{};
    ~Key() { OPENSSL_cleanse(bytes.data(), bytes.size()); }
};

namespace {

struct ContextDeleter {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using Context = std::unique_ptr<EVP_CIPHER_CTX, ContextDeleter>;

// OpenSSL takes int lengths; large buffers go through in slices.
constexpr qsizetype kSlice = qsizetype(1) << 30;

CryptoLibraryError libraryError() {
    const unsigned long code = ERR_get_error();
    ERR_clear_error();
    if (code == 0) return {QStringLiteral("AES-GCM falhou.")};
    char text[256];
    ERR_error_string_n(code, text, sizeof text);
    return {QString::fromLatin1(text)};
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
    if (RAND_bytes(reinterpret_cast<unsigned char*>(key.data()), keyLength) != 1) {
        OPENSSL_cleanse(key.data(), key.size());
        ERR_clear_error();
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
    if (RAND_bytes(nonce, nonceLength) != 1) return std::unexpected(libraryError());

    Context ctx(EVP_CIPHER_CTX_new());
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, nonceLength, nullptr) != 1 ||
        EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, m_key->bytes.data(), nonce) != 1)
        return std::unexpected(libraryError());
    const auto* in = reinterpret_cast<const unsigned char*>(plaintext.data());
    qsizetype done = 0;
    while (done < plaintext.size()) {
        const int slice = static_cast<int>(std::min(kSlice, plaintext.size() - done));
        int written = 0;
        if (EVP_EncryptUpdate(ctx.get(), body + done, &written, in + done, slice) != 1)
            return std::unexpected(libraryError());
        done += written;
    }
    int tail = 0;
    if (EVP_EncryptFinal_ex(ctx.get(), body + done, &tail) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, tagLength, tag) != 1)
        return std::unexpected(libraryError());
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
    auto* plain = reinterpret_cast<unsigned char*>(out.data());
    auto fail = [&] {
        // The library's reason is dropped: every failure here means "cannot be opened".
        ERR_clear_error();
        OPENSSL_cleanse(out.data(), out.size());
        return std::unexpected(CipherError::unreadable);
    };
    Context ctx(EVP_CIPHER_CTX_new());
    if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, nonceLength, nullptr) != 1 ||
        EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, m_key->bytes.data(), nonce) != 1)
        return fail();
    qsizetype done = 0;
    while (done < length) {
        const int slice = static_cast<int>(std::min(kSlice, length - done));
        int written = 0;
        if (EVP_DecryptUpdate(ctx.get(), plain + done, &written, body + done, slice) != 1) return fail();
        done += written;
    }
    int tail = 0;
    if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, tagLength, const_cast<unsigned char*>(tag)) != 1 ||
        EVP_DecryptFinal_ex(ctx.get(), plain + done, &tail) != 1)
        return fail();
    return out;
}

}  // namespace velto
