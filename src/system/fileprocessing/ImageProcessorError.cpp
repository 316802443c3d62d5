#include "system/fileprocessing/ImageProcessorError.h"

namespace velto {

QString ImageProcessorError::description() const {
    switch (kind) {
    case Kind::unreadable: return QStringLiteral("Não foi possível ler a imagem “%1”.").arg(name);
    case Kind::unsupportedFormat: return QStringLiteral("O formato %1 não pode ser gravado neste computador.").arg(name);
    case Kind::writeFailed: return QStringLiteral("Não foi possível gravar “%1”.").arg(name);
    case Kind::notSmaller:
        return QStringLiteral("“%1” já está no menor tamanho nesta qualidade; o original foi mantido.").arg(name);
    case Kind::tooLarge:
        return format.isEmpty() ? QStringLiteral("A imagem “%1” é grande demais para ser convertida.").arg(name)
                                : QStringLiteral("A imagem “%1” é grande demais para ser convertida em %2.").arg(name, format);
    }
    return {};
}

QString description(WebPEncodeError) { return QStringLiteral("Não foi possível codificar a imagem em WebP."); }

QString ImageJobError::description() const {
    return std::visit(
        [](const auto& cause) -> QString {
            using T = std::decay_t<decltype(cause)>;
            if constexpr (std::is_same_v<T, ImageProcessorError>) return cause.description();
            else if constexpr (std::is_same_v<T, WebPEncodeError>) return velto::description(cause);
            else if constexpr (std::is_same_v<T, FileError>) return cause.description;
            else if constexpr (std::is_same_v<T, ModuleUnavailable>) return cause.description();
            else return QString();
        },
        m_cause);
}

JobError ImageJobError::toJobError() const {
    return isCancelled() ? JobError::cancelled() : JobError::failed(description());
}

}  // namespace velto
