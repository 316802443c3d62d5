#include "system/fileprocessing/DocumentConverterError.h"

namespace velto {

QString DocumentConverterError::description() const {
    switch (kind) {
    case Kind::unreadable: return QStringLiteral("Não foi possível abrir “%1”.").arg(name);
    case Kind::noText: return QStringLiteral("Não foi encontrado texto neste arquivo.");
    }
    return {};
}

QString DocumentJobError::description() const {
    return std::visit(
        [](const auto& e) -> QString {
            using E = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<E, DocumentConverterError>) return e.description();
            else if constexpr (std::is_same_v<E, Cancelled>) return {};
            else return e.description;
        },
        m_cause);
}

JobError DocumentJobError::toJobError() const {
    return isCancelled() ? JobError::cancelled() : JobError::failed(description());
}

}  // namespace velto
