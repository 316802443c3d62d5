#include "system/security/KeychainKeyStore.h"

#include "core/persistence/DataCipher.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <thread>

namespace velto {

const QString KeychainKeyStore::service = QStringLiteral("app.velto.Velto.storage");
const QString KeychainKeyStore::account = QStringLiteral("data-key-v1");
const QString KeychainKeyStore::label = QStringLiteral("Velto Deck — chave dos dados");

QString KeychainError::description() const {
    switch (kind) {
    case Kind::invalidItem: return QStringLiteral("O item da chave no chaveiro do sistema está inválido.");
    case Kind::lock: return file.description;
    case Kind::status: break;
    }
    if (!secret.message.isEmpty()) return secret.message;
    return QStringLiteral("Erro do chaveiro do sistema %1.").arg(secret.code);
}

namespace {

// An exclusive flock held for the life of the object.
class FileLock {
public:
    static std::expected<FileLock, FileError> take(const QString& path, std::chrono::milliseconds timeout) {
        if (auto folder = AtomicFile::makeFolder(QFileInfo(path).absolutePath()); !folder)
            return std::unexpected(folder.error());
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) return std::unexpected(FileError::fromErrno(errno, path));
        // The holder's secret-service calls are time-boxed, so the wait is bounded too.
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            if ((error != EWOULDBLOCK && error != EINTR) || std::chrono::steady_clock::now() >= deadline) {
                ::close(fd);
                return std::unexpected(FileError::fromErrno(error, path));
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return FileLock(fd);
    }
    FileLock(FileLock&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    FileLock& operator=(FileLock&&) = delete;
    ~FileLock() {
        if (m_fd >= 0) ::close(m_fd);  // closing releases the lock
    }

private:
    explicit FileLock(int fd) : m_fd(fd) {}
    int m_fd;
};

}  // namespace

KeychainKeyStore::KeychainKeyStore(SecretStore& store, QString lockFile, std::chrono::milliseconds lockTimeout)
    : m_store(store), m_lockFile(std::move(lockFile)), m_lockTimeout(lockTimeout) {}

std::expected<std::optional<QByteArray>, KeychainError> KeychainKeyStore::load() {
    auto read = m_store.read(service, account);
    if (!read) return std::unexpected(KeychainError::status(read.error()));
    if (!*read) return std::optional<QByteArray>();
    if ((*read)->size() != keyLength) return std::unexpected(KeychainError::invalidItem());
    return *read;
}

std::expected<KeychainKeyStore::LoadedKey, KeychainError> KeychainKeyStore::loadOrCreate() {
    auto found = load();
    if (!found) return std::unexpected(found.error());
    if (*found) {
        renameLegacyItem();
        return LoadedKey{**found, false};
    }

    auto lock = FileLock::take(m_lockFile, m_lockTimeout);
    if (!lock) return std::unexpected(KeychainError::lock(lock.error()));
    // Another start may have stored its key while this one waited for the lock.
    found = load();
    if (!found) return std::unexpected(found.error());
    if (*found) {
        renameLegacyItem();
        return LoadedKey{**found, false};
    }

    auto fresh = DataCipher::generateKeyData();
    if (!fresh)
        return std::unexpected(KeychainError::status(
            SecretError{SecretError::Kind::failed, 0, QStringLiteral("Não foi possível gerar a chave.")}));
    if (auto stored = m_store.write(service, account, *fresh); !stored) {
        fresh->fill('\0');
        return std::unexpected(KeychainError::status(stored.error()));
    }
    (void)m_store.setLabel(service, account, label);
    return LoadedKey{*fresh, true};
}

void KeychainKeyStore::renameLegacyItem() {
    const auto current = m_store.label(service, account);
    if (!current || !*current || **current == label) return;
    (void)m_store.setLabel(service, account, label);
}

}  // namespace velto
