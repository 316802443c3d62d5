#include "core/persistence/JSONFileStore.h"

#include "core/logging/Log.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace velto::jsonstore {

namespace {
QString fileName(const QString& path) { return QFileInfo(path).fileName(); }
}  // namespace

bool JSONFileStoreCore::nothingAtUrl() const {
    struct stat st {};
    return ::stat(QFile::encodeName(m_url).constData(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR);
}

JSONFileStoreCore::Failure JSONFileStoreCore::fail(const StorageError& error) {
    const QString name = fileName(m_url);
    if (error.is<ProtectedFileError>()) {
        Log::error(Log::storage(), QStringLiteral("Arquivo criptografado sem chave: %1").arg(name));
        return {LoadKind::locked, std::nullopt, std::nullopt};
    }
    if (const auto* cipher = error.as<CipherError>(); cipher && *cipher == CipherError::unreadable) {
        Log::error(Log::storage(), QStringLiteral("Arquivo criptografado com outra chave: %1").arg(name));
        return {LoadKind::locked, std::nullopt, std::nullopt};
    }
    Log::error(Log::storage(), QStringLiteral("Arquivo de dados ilegível (%1): %2").arg(name, error.description()));
    if (const auto* coding = error.as<CodingFailure>())
        Log::debug(Log::storage(), QStringLiteral("%1: %2").arg(name, coding->detail));
    // What was never read is never moved: a refused item or an unreadable file stays as it is.
    if (error.is<RefusedFile>()) {
        m_keptInPlace = error;
        return {LoadKind::recovered, std::nullopt, error};
    }
    if (error.is<FileError>()) {
        m_keptInPlace = StorageError(UnreadableFileError::inPlace);
        return {LoadKind::recovered, std::nullopt, error};
    }
    auto moved = AtomicFile::quarantine(m_url, m_clock->now());
    if (!moved) m_keptInPlace = StorageError(UnreadableFileError::inPlace);
    return {LoadKind::recovered, moved, std::nullopt};
}

void JSONFileStoreCore::reportSealedAtLoad(const std::expected<void, StorageError>& saved) const {
    const QString name = fileName(m_url);
    if (saved)
        Log::info(Log::storage(), QStringLiteral("Arquivo convertido para criptografado: %1").arg(name));
    else
        Log::error(Log::storage(), QStringLiteral("Falha ao criptografar %1: %2").arg(name, saved.error().description()));
}

std::optional<StorageError> JSONFileStoreCore::refusal() {
    if (!m_keptInPlace) return std::nullopt;
    struct stat st {};
    // Once the file is gone (the user moved or removed it) saving is safe again; anything else
    // at the url has not been read either.
    if (::lstat(QFile::encodeName(m_url).constData(), &st) != 0 && errno == ENOENT) {
        m_keptInPlace.reset();
        return std::nullopt;
    }
    return m_keptInPlace;
}

std::expected<void, StorageError> JSONFileStoreCore::saveEncoded(std::string_view compactJson) {
    if (auto refused = refusal()) return std::unexpected(*refused);
    return m_file.write(QByteArrayView(compactJson.data(), static_cast<qsizetype>(compactJson.size())), m_url);
}

std::expected<void, StorageError> JSONFileStoreCore::writeJson(const Json& value) {
    const std::string text = json::dumpCompact(value);
    return m_file.write(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())), m_url);
}

std::optional<QString> loadIssue(LoadKind kind, const std::optional<QString>& quarantinedAt,
                                 const std::optional<StorageError>& keptInPlace, const QString& label) {
    static const QString kStartedEmpty =
        QStringLiteral(" A lista recomeçou vazia; nada será gravado enquanto ele estiver no lugar.");
    switch (kind) {
    case LoadKind::loaded:
    case LoadKind::missing: return std::nullopt;
    case LoadKind::recovered:
        if (quarantinedAt)
            return label + QStringLiteral(": os dados salvos estavam ilegíveis e foram isolados em ") +
                   fileName(*quarantinedAt) + QStringLiteral(". A lista recomeçou vazia.");
        if (keptInPlace) {
            if (const auto* refused = keptInPlace->as<RefusedFile>())
                return label + QStringLiteral(": ") + refused->description() + kStartedEmpty;
            if (const auto* file = keptInPlace->as<FileError>()) {
                if (file->code != 0 && !file->path.isEmpty())
                    return label +
                           QStringLiteral(": não foi possível ler %1 (%2).")
                               .arg(fileName(file->path), QString::fromLocal8Bit(std::strerror(file->code))) +
                           kStartedEmpty;
                return label + QStringLiteral(": não foi possível ler os dados salvos (%1).").arg(file->description) +
                       kStartedEmpty;
            }
        }
        // The file is still in place: say so, and that it will not be written over.
        return label + QStringLiteral(": os dados salvos estão ilegíveis e não puderam ser isolados. "
                                      "A lista recomeçou vazia; nada será gravado enquanto o arquivo "
                                      "estiver no lugar.");
    case LoadKind::locked:
        return label + QStringLiteral(": os dados estão criptografados e a chave não está disponível. "
                                      "Nada foi alterado nem será gravado.");
    }
    return std::nullopt;
}

std::optional<QString> saveIssue(const StorageError& error, const QString& label,
                                 const std::optional<QString>& loadIssue) {
    // A refusal that protects the file is what the load issue already tells.
    if (loadIssue && error.isRefusal()) return std::nullopt;
    return label + QStringLiteral(": não foi possível salvar (") + error.description() + QStringLiteral(").");
}

std::expected<void, FileError> JSONFileStoreCore::deleteFile() {
    const QByteArray native = QFile::encodeName(m_url);
    struct stat st {};
    if (::stat(native.constData(), &st) != 0) return {};
    if (::unlink(native.constData()) != 0) return std::unexpected(FileError::fromErrno(errno, m_url));
    return {};
}

}  // namespace velto::jsonstore
