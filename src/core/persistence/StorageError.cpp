#include "core/persistence/StorageError.h"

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

QString StorageError::description() const {
    return std::visit(
        [](const auto& e) -> QString {
            using E = std::decay_t<decltype(e)>;
            if constexpr (std::is_enum_v<E>)
                return velto::description(e);
            else
                return e.description;
        },
        m_cause);
}

}  // namespace velto
