#include "system/fileprocessing/ArchiveError.h"

#include "system/storage/StorageUsage.h"

namespace velto {

QString ArchiveError::description() const {
    switch (m_kind) {
    case Kind::unsupported: return QStringLiteral("Formato ou recurso não suportado: ") + m_detail;
    case Kind::failed: return m_detail.isEmpty() ? QStringLiteral("A extração falhou.") : m_detail;
    case Kind::tooLarge:
        return QStringLiteral("Extração interrompida: o conteúdo passou de ") + StorageInspector::format(m_limit) +
               QStringLiteral(". Pode ser um arquivo malicioso (zip bomb).");
    case Kind::unsafeEntry: return QStringLiteral("Entrada insegura recusada: ") + m_detail;
    case Kind::passwordRequired: return QStringLiteral("Este arquivo está protegido por senha.");
    case Kind::wrongPassword: return QStringLiteral("Senha incorreta.");
    case Kind::fileSystem: return m_detail;
    case Kind::cancelled: return QStringLiteral("Cancelado.");
    }
    return m_detail;
}

JobError ArchiveError::jobError() const {
    return m_kind == Kind::cancelled ? JobError::cancelled() : JobError::failed(description());
}

}  // namespace velto
