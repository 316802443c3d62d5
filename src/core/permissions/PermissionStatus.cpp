#include "core/permissions/PermissionStatus.h"

namespace velto {

QString PermissionStatus::label() const {
    switch (m_case) {
    case Case::notDetermined: return QStringLiteral("Não solicitada");
    case Case::granted: return QStringLiteral("Permitida");
    case Case::denied: return QStringLiteral("Negada");
    case Case::restricted: return QStringLiteral("Restrita");
    case Case::notGranted: return QStringLiteral("Não permitida");
    case Case::perApp: return QStringLiteral("Por aplicativo");
    case Case::partial: return m_text;
    }
    return {};
}

}  // namespace velto
