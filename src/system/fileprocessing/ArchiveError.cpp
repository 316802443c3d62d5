#include "system/fileprocessing/ArchiveError.h"

#include "core/files/FileNaming.h"
#include "system/storage/StorageUsage.h"

namespace velto {

namespace {

// The members an incomplete extraction names: the first few, then how many more.
constexpr qsizetype kNamedProblems = 5;

QString problemList(const QString& detail) {
    const QStringList lines = detail.split(QLatin1Char('\n'));
    QStringList shown;
    for (const QString& line : lines.mid(0, kNamedProblems)) shown << ArchiveError::shortened(line);
    if (lines.size() > kNamedProblems)
        shown << QStringLiteral("… e mais %1.").arg(lines.size() - kNamedProblems);
    return shown.join(QLatin1Char('\n'));
}

}  // namespace

ArchiveError ArchiveError::nothingExtracted(const QStringList& problems) {
    const QString text = QStringLiteral("Nenhum item pôde ser extraído do arquivo.");
    if (problems.isEmpty()) return failed(text);
    return failed(text.chopped(1) + QStringLiteral(":\n") + problemList(problems.join(QLatin1Char('\n'))));
}

QString ArchiveError::shortened(const QString& text) {
    constexpr qsizetype head = 60, tail = 100;
    return text.size() <= head + tail ? text : text.left(head) + QStringLiteral("…") + text.right(tail);
}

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
    case Kind::exhausted: return QStringLiteral("O arquivo parece danificado ou é grande demais para abrir.");
    case Kind::limitReached:
        return reachedLimit() == Limit::memory
                   ? QStringLiteral("A leitura do arquivo atingiu o limite de memória e foi interrompida; nada foi mantido.")
                   : QStringLiteral("A leitura do arquivo atingiu o limite de tempo e foi interrompida; nada foi mantido.");
    case Kind::incomplete:
        return QStringLiteral("Alguns itens não foram extraídos (o restante está em “%1”):\n%2")
            .arg(FileNaming::fileNameOf(m_result), problemList(m_detail));
    }
    return m_detail;
}

JobError ArchiveError::jobError() const {
    return m_kind == Kind::cancelled ? JobError::cancelled() : JobError::failed(description());
}

}  // namespace velto
