#include "core/files/FileFailure.h"

#include <cerrno>

namespace velto::FileFailure {

std::optional<QString> writeReason(int errnoCode) {
    switch (errnoCode) {
    case ENOSPC: return QStringLiteral("o disco ficou cheio");
    case EDQUOT: return QStringLiteral("a cota do disco acabou");
    case EROFS: return QStringLiteral("o disco passou a ser somente leitura");
    case EIO: return QStringLiteral("o disco falhou ao gravar");
    case EACCES:
    case EPERM: return QStringLiteral("sem permissão para gravar na pasta");
    case EEXIST: return QStringLiteral("outro arquivo já tem esse nome");
    case ENOENT:
    case ENOTDIR: return QStringLiteral("a pasta não existe mais");
    default: return std::nullopt;
    }
}

std::optional<QString> readReason(int errnoCode) {
    switch (errnoCode) {
    case EIO: return QStringLiteral("o disco falhou ao ler");
    case EACCES:
    case EPERM: return QStringLiteral("sem permissão para ler o arquivo");
    case ENOENT:
    case ENOTDIR: return QStringLiteral("o arquivo não existe mais");
    default: return std::nullopt;
    }
}

}  // namespace velto::FileFailure
