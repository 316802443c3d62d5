#include "platform/memory/MemorySecretStore.h"
#include "support/TestEnvironment.h"
#include "system/security/DataProtectionStatus.h"
#include "system/security/KeychainKeyStore.h"

#include <QFile>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <deque>

#include <gtest/gtest.h>

using namespace velto;
using namespace std::chrono_literals;

namespace {

const QString& service = KeychainKeyStore::service;
const QString& account = KeychainKeyStore::account;

// A store whose reads answer from a script, standing for another process that writes between
// two reads of this one.
class ScriptedSecretStore final : public SecretStore {
public:
    std::deque<std::optional<QByteArray>> reads;
    int writes = 0;
    std::expected<std::optional<QByteArray>, SecretError> read(const QString&, const QString&) override {
        auto next = reads.front();
        if (reads.size() > 1) reads.pop_front();
        return next;
    }
    std::expected<void, SecretError> write(const QString&, const QString&, const QByteArray&) override {
        ++writes;
        return {};
    }
    std::expected<void, SecretError> remove(const QString&, const QString&) override { return {}; }
    std::expected<std::optional<QString>, SecretError> label(const QString&, const QString&) override {
        return std::optional<QString>(KeychainKeyStore::label);
    }
    std::expected<void, SecretError> setLabel(const QString&, const QString&, const QString&) override { return {}; }
};

class DataKey : public ::testing::Test {
protected:
    test::ScratchDir dir;
    MemorySecretStore secrets;
    QString lockFile() const { return dir.file("caches/data-key.lock"); }
};

}  // namespace

TEST_F(DataKey, TheFirstStartCreatesAKeyAndLaterStartsReuseIt) {
    KeychainKeyStore keys(secrets, lockFile());
    const auto first = keys.loadOrCreate();
    ASSERT_TRUE(first) << first.error().description().toStdString();
    EXPECT_TRUE(first->created);
    EXPECT_EQ(first->key.size(), 32);
    EXPECT_EQ(secrets.secret(service, account), first->key);
    EXPECT_EQ(*secrets.label(service, account).value(), "Velto Deck — chave dos dados");

    const auto second = KeychainKeyStore(secrets, lockFile()).loadOrCreate();
    ASSERT_TRUE(second);
    EXPECT_FALSE(second->created);
    EXPECT_EQ(second->key, first->key);
    EXPECT_EQ(secrets.writes(), 1);
    // The lock file holds nothing: the key lives only in the secret service.
    EXPECT_EQ(QFileInfo(lockFile()).size(), 0);
}

TEST_F(DataKey, AnItemThatIsNoKeyIsReportedAndLeftAlone) {
    secrets.seed(service, account, QByteArray(16, 'k'));
    const auto loaded = KeychainKeyStore(secrets, lockFile()).loadOrCreate();
    ASSERT_FALSE(loaded);
    EXPECT_EQ(loaded.error().description(), "O item da chave no chaveiro do sistema está inválido.");
    EXPECT_EQ(secrets.writes(), 0);
    EXPECT_EQ(secrets.secret(service, account), QByteArray(16, 'k'));
}

TEST_F(DataKey, AnItemUnderAnotherNameIsRenamedKeepingItsKey) {
    const QByteArray key(32, 'a');
    secrets.seed(service, account, key, QStringLiteral("Velto storage"));
    const auto loaded = KeychainKeyStore(secrets, lockFile()).loadOrCreate();
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->key, key);
    EXPECT_EQ(*secrets.label(service, account).value(), KeychainKeyStore::label);
    EXPECT_EQ(secrets.secret(service, account), key);
    EXPECT_EQ(secrets.writes(), 0);
}

TEST_F(DataKey, AKeyStoredByAnotherStartWhileWaitingForTheLockIsTaken) {
    ScriptedSecretStore scripted;
    const QByteArray theirs(32, 't');
    scripted.reads = {std::nullopt, theirs};
    const auto loaded = KeychainKeyStore(scripted, lockFile()).loadOrCreate();
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->key, theirs);
    EXPECT_FALSE(loaded->created);
    EXPECT_EQ(scripted.writes, 0);
}

TEST_F(DataKey, NoKeyIsCreatedWhileAnotherStartHoldsTheLock) {
    ASSERT_TRUE(AtomicFile::makeFolder(dir.file("caches")));
    const int held = ::open(QFile::encodeName(lockFile()).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);

    const auto loaded = KeychainKeyStore(secrets, lockFile(), 100ms).loadOrCreate();
    ::close(held);
    ASSERT_FALSE(loaded);
    EXPECT_EQ(loaded.error().kind, KeychainError::Kind::lock);
    EXPECT_EQ(secrets.writes(), 0);

    // Once the other start is gone, this one creates the key.
    EXPECT_TRUE(KeychainKeyStore(secrets, lockFile(), 100ms).loadOrCreate());
    EXPECT_EQ(secrets.writes(), 1);
}

TEST(KeychainErrorText, IsTheServiceMessageOrTheCode) {
    EXPECT_EQ(KeychainError::status({SecretError::Kind::denied, 3, QStringLiteral("Acesso negado")}).description(),
              "Acesso negado");
    EXPECT_EQ(KeychainError::status({SecretError::Kind::failed, -25300, {}}).description(), "Erro do chaveiro do sistema -25300.");
}

TEST_F(DataKey, ProtectionIsEnabledWithTheSameKeyAtEveryStart) {
    const auto first = DataProtectionStatus::fromKeychain(secrets, lockFile());
    ASSERT_EQ(first.kind(), DataProtectionStatus::Kind::enabled);
    EXPECT_TRUE(first.keyCreated());
    const auto sealed = first.cipher()->seal("dados");
    ASSERT_TRUE(sealed);

    const auto second = DataProtectionStatus::fromKeychain(secrets, lockFile());
    ASSERT_EQ(second.kind(), DataProtectionStatus::Kind::enabled);
    EXPECT_FALSE(second.keyCreated());
    EXPECT_EQ(second.cipher()->open(*sealed).value(), QByteArray("dados"));
    EXPECT_EQ(second.presentation().title, "Criptografia ativa");
    EXPECT_TRUE(second.presentation().text->endsWith(
        "A chave é única deste computador e fica no chaveiro do sistema (item “Velto Deck — chave dos dados”)."));
}

TEST_F(DataKey, ASecretServiceThatFailsMakesProtectionUnavailableWithItsText) {
    secrets.failWith(SecretError{SecretError::Kind::unavailable, SecretError::timeoutCode,
                                 QStringLiteral("O serviço de segredos não respondeu a tempo.")});
    test::LogCapture log;
    const auto status = DataProtectionStatus::fromKeychain(secrets, lockFile());
    EXPECT_EQ(status.kind(), DataProtectionStatus::Kind::unavailable);
    EXPECT_FALSE(status.cipher());
    EXPECT_EQ(status.text(), "O serviço de segredos não respondeu a tempo.");
    EXPECT_EQ(log.count("Chave de criptografia indisponível: O serviço de segredos não respondeu a tempo."), 1);
    const auto shown = status.presentation();
    EXPECT_EQ(shown.title, "Chave de criptografia indisponível");
    EXPECT_TRUE(shown.text->startsWith("O chaveiro do sistema não liberou a chave (O serviço de segredos não respondeu a tempo.). "));
    EXPECT_TRUE(shown.text->endsWith("reinicie o Velto Deck depois de desbloquear o chaveiro do sistema."));
    EXPECT_EQ(shown.tint, DataProtectionStatus::Tint::warning);
}

TEST(DataProtection, DisabledHasNoCipher) {
    const auto status = DataProtectionStatus::disabled();
    EXPECT_FALSE(status.cipher());
    EXPECT_EQ(status.presentation().title, "Criptografia desativada");
    EXPECT_FALSE(status.presentation().text);
}
