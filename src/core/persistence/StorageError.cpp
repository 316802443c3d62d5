#include "core/persistence/StorageError.h"

#include "core/support/ByteCount.h"

#include <QFileInfo>

#include <sys/stat.h>

namespace velto {

QString description(CipherError error) {
    switch (error) {
    case CipherError::invalidKey: return QStringLiteral("Chave de criptografia inválida.");
    case CipherError::notSealed: return QStringLiteral("O arquivo não está criptografado.");
    case CipherError::unreadable:
        return QStringLiteral("Não foi possível descriptografar (chave diferente ou arquivo alterado).");
    }
    return {};
}

QString description(ProtectedFileError error) {
    switch (error) {
    case ProtectedFileError::locked:
        return QStringLiteral("Os dados estão criptografados e a chave não está disponível. Nada foi alterado.");
    }
    return {};
}

QString description(UnreadableFileError error) {
    switch (error) {
    case UnreadableFileError::inPlace:
        return QStringLiteral("Os dados salvos estão ilegíveis e não puderam ser isolados. Nada foi alterado.");
    }
    return {};
}

FileKind fileKindOf(unsigned int mode) {
    if (S_ISDIR(mode)) return FileKind::folder;
    if (S_ISFIFO(mode)) return FileKind::pipe;
    if (S_ISSOCK(mode)) return FileKind::socket;
    if (S_ISCHR(mode)) return FileKind::characterDevice;
    if (S_ISBLK(mode)) return FileKind::blockDevice;
    return FileKind::other;
}

namespace {
QString kindText(FileKind kind) {
    switch (kind) {
    case FileKind::folder: return QStringLiteral("uma pasta");
    case FileKind::pipe: return QStringLiteral("um pipe nomeado");
    case FileKind::socket: return QStringLiteral("um socket");
    case FileKind::characterDevice: return QStringLiteral("um dispositivo de caracteres");
    case FileKind::blockDevice: return QStringLiteral("um dispositivo de blocos");
    case FileKind::other: break;
    }
    return QStringLiteral("um item de tipo desconhecido");
}
}  // namespace

QString CodingFailure::description() const { return QStringLiteral("Os dados não estão no formato correto."); }

QString RefusedFile::description() const {
    const QString name = QFileInfo(path).fileName();
    switch (reason) {
    case Reason::notRegularFile:
        return QStringLiteral("%1 não é um arquivo comum (é %2) e não foi aberto.").arg(name, kindText(kind));
    case Reason::tooLarge:
        return QStringLiteral("%1 tem %2, acima do limite de %3 para arquivos de dados, e não foi lido.")
            .arg(name, byteCountText(size), byteCountText(limit));
    }
    return {};
}

QString StorageError::description() const {
    return std::visit(
        [](const auto& e) -> QString {
            using E = std::decay_t<decltype(e)>;
            if constexpr (std::is_enum_v<E>)
                return velto::description(e);
            else if constexpr (std::is_same_v<E, RefusedFile> || std::is_same_v<E, CodingFailure>)
                return e.description();
            else
                return e.description;
        },
        m_cause);
}

}  // namespace velto
