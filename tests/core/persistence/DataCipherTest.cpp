#include "core/persistence/DataCipher.h"
#include "support/DataKeys.h"
#include "support/TestEnvironment.h"

#include <openssl/evp.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace velto;
using velto::test::ScratchDir;

namespace {

using test::cipherFor;
using test::keyBytes;

// AES-256-GCM straight through OpenSSL's EVP interface, to check the format against.
QByteArray evpSeal(const QByteArray& key, const QByteArray& nonce, const QByteArray& plain) {
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    QByteArray body(plain.size(), '\0');
    unsigned char tag[16];
    int n = 0, tail = 0;
    EXPECT_EQ(EVP_EncryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, reinterpret_cast<const unsigned char*>(key.data()),
                                 reinterpret_cast<const unsigned char*>(nonce.data())), 1);
    EXPECT_EQ(EVP_EncryptUpdate(ctx, reinterpret_cast<unsigned char*>(body.data()), &n,
                                reinterpret_cast<const unsigned char*>(plain.data()), int(plain.size())), 1);
    EXPECT_EQ(EVP_EncryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(body.data()) + n, &tail), 1);
    EXPECT_EQ(EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_GET_TAG, 16, tag), 1);
    EVP_CIPHER_CTX_free(ctx);
    return "VLTO1" + nonce + body + QByteArray(reinterpret_cast<const char*>(tag), 16);
}

std::optional<QByteArray> evpOpen(const QByteArray& key, const QByteArray& sealed) {
    if (!sealed.startsWith("VLTO1") || sealed.size() < 33) return std::nullopt;
    const QByteArray nonce = sealed.mid(5, 12);
    const QByteArray body = sealed.mid(17, sealed.size() - 33);
    QByteArray tag = sealed.right(16);
    QByteArray plain(body.size(), '\0');
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    int n = 0, tail = 0;
    EVP_DecryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, reinterpret_cast<const unsigned char*>(key.data()),
                       reinterpret_cast<const unsigned char*>(nonce.data()));
    EVP_DecryptUpdate(ctx, reinterpret_cast<unsigned char*>(plain.data()), &n,
                      reinterpret_cast<const unsigned char*>(body.data()), int(body.size()));
    EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_TAG, 16, tag.data());
    const bool ok = EVP_DecryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(plain.data()) + n, &tail) == 1;
    EVP_CIPHER_CTX_free(ctx);
    if (!ok) return std::nullopt;
    return plain;
}

}  // namespace

TEST(DataCipher, KeysMustHaveExactly32BytesWhateverTheyAre) {
    for (int size : {0, 16, 31, 33, 64}) {
        const auto made = DataCipher::create(QByteArray(size, 'k'));
        ASSERT_FALSE(made) << size;
        EXPECT_EQ(made.error(), CipherError::invalidKey);
    }
    for (char fill : {'\0', '\xff'}) {
        const auto made = DataCipher::create(QByteArray(32, fill));
        ASSERT_TRUE(made);
        EXPECT_EQ(made->keyData(), QByteArray(32, fill));
    }
    EXPECT_EQ(description(CipherError::invalidKey), "Chave de criptografia inválida.");
    EXPECT_EQ(description(CipherError::notSealed), "O arquivo não está criptografado.");
    EXPECT_EQ(description(CipherError::unreadable),
              "Não foi possível descriptografar (chave diferente ou arquivo alterado).");
}

TEST(DataCipher, GeneratedKeysAreFreshAndUsable) {
    const auto a = DataCipher::generateKeyData();
    const auto b = DataCipher::generateKeyData();
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->size(), 32);
    EXPECT_NE(*a, *b);
    EXPECT_TRUE(DataCipher::create(*a));
}

TEST(DataCipher, SealedBuffersFollowTheFormatWithAFreshNonceEachTime) {
    const DataCipher cipher = cipherFor(1);
    const auto empty = cipher.seal({});
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->size(), 33);
    EXPECT_TRUE(empty->startsWith("VLTO1"));
    EXPECT_EQ(cipher.open(*empty), QByteArray());

    const QByteArray text = "{\"title\":\"Lista\"}";
    const auto first = cipher.seal(text);
    const auto second = cipher.seal(text);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->size(), text.size() + 33);
    EXPECT_NE(first->mid(5, 12), second->mid(5, 12));
    EXPECT_NE(*first, *second);
    EXPECT_EQ(cipher.open(*first), text);
    EXPECT_EQ(cipher.open(*second), text);
}

TEST(DataCipher, AnyDamageOrAnotherKeyFailsAsUnreadable) {
    const DataCipher cipher = cipherFor(1);
    const QByteArray sealed = *cipher.seal("segredo");
    for (qsizetype i = 5; i < sealed.size(); ++i) {
        QByteArray damaged = sealed;
        damaged[i] = static_cast<char>(damaged[i] ^ 0x01);
        EXPECT_EQ(cipher.open(damaged), std::unexpected(CipherError::unreadable)) << "byte " << i;
    }
    for (qsizetype length = 5; length < sealed.size(); ++length)
        EXPECT_EQ(cipher.open(sealed.left(length)), std::unexpected(CipherError::unreadable)) << length;
    EXPECT_EQ(cipher.open("VLTO1" + QByteArray(27, 'x')), std::unexpected(CipherError::unreadable));
    EXPECT_EQ(cipherFor(2).open(sealed), std::unexpected(CipherError::unreadable));
    EXPECT_EQ(cipher.open("{\"plain\":true}"), std::unexpected(CipherError::notSealed));
    EXPECT_EQ(cipher.open("VLT"), std::unexpected(CipherError::notSealed));
}

// The cipher went from OpenSSL to libgcrypt: what either sealed, the other opens, at lengths around
// the block size and across many blocks.
TEST(DataCipher, InteroperatesWithAesGcmThroughEvp) {
    const QByteArray key = keyBytes(7);
    const DataCipher cipher = *DataCipher::create(key);
    const QByteArray nonce = QByteArray::fromHex("0102030405060708090a0b0c");
    for (qsizetype length : {0, 1, 15, 16, 17, 31, 32, 33, 70000}) {
        SCOPED_TRACE(length);
        QByteArray text = QByteArray("Notas de reunião: \xc3\xa7\xc3\xa3o ") + QByteArray(70000, 'z');
        text.truncate(length);

        const auto ours = cipher.seal(text);
        ASSERT_TRUE(ours);
        EXPECT_EQ(ours->size(), length + 33);
        EXPECT_EQ(evpOpen(key, *ours), text);

        const QByteArray theirs = evpSeal(key, nonce, text);
        EXPECT_EQ(theirs.size(), length + 33);
        EXPECT_EQ(cipher.open(theirs), text);
        QByteArray altered = theirs;
        altered[altered.size() - 1] = static_cast<char>(altered.back() ^ 0x80);
        EXPECT_EQ(cipher.open(altered), std::unexpected(CipherError::unreadable));
    }
}

// A store sealed by the program while it sealed through OpenSSL (key 0..31) still opens.
TEST(DataCipher, OpensWhatTheOpenSslBuildSealed) {
    const QByteArray sealed = test::readAll(test::fixture("persistence/note.sealed-openssl.json"));
    const QByteArray plain = test::readAll(test::fixture("persistence/note.json"));
    ASSERT_FALSE(plain.isEmpty());
    EXPECT_EQ(cipherFor(0).open(sealed), plain);
    EXPECT_EQ(evpOpen(keyBytes(0), sealed), plain);
    EXPECT_EQ(cipherFor(1).open(sealed), std::unexpected(CipherError::unreadable));
}

TEST(DataCipher, SealedFilesAreRecognisedByTheirFirstFiveBytes) {
    ScratchDir dir;
    const std::vector<std::pair<QByteArray, bool>> rows = {
        {"VLTO1", true}, {"VLTO1 and more", true}, {"VLT", false}, {"", false}, {"{\"VLTO1\":1}", false},
    };
    for (const auto& [content, sealed] : rows) {
        test::writeAll(dir.file("f"), content);
        EXPECT_EQ(DataCipher::isSealedFile(dir.file("f")), sealed) << content.toStdString();
        EXPECT_EQ(DataCipher::isSealed(content), sealed) << content.toStdString();
    }
    EXPECT_FALSE(DataCipher::isSealedFile(dir.file("missing")));
    EXPECT_FALSE(DataCipher::isSealedFile(dir.path()));

    // A pipe is no file, whatever it would yield: nothing is read from it.
    const QByteArray pipe = QFile::encodeName(dir.file("pipe"));
    ASSERT_EQ(::mkfifo(pipe.constData(), 0600), 0);
    const int fd = ::open(pipe.constData(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "VLTO1rest", 9), 9);
    EXPECT_FALSE(DataCipher::isSealedFile(dir.file("pipe")));
    char left[16];
    EXPECT_EQ(::read(fd, left, sizeof left), 9);
    ::close(fd);
}
