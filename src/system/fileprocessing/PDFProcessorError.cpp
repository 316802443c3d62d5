#include "system/fileprocessing/PDFProcessorError.h"

#include "system/storage/StorageUsage.h"

namespace velto {

QString PDFProcessorError::description() const {
    switch (kind) {
    case Kind::unreadable: return QStringLiteral("Não foi possível abrir “%1” como PDF.").arg(name);
    case Kind::locked: return QStringLiteral("“%1” está protegido por senha.").arg(name);
    case Kind::notSmaller:
        if (strongest)
            return QStringLiteral("Este PDF já está no menor tamanho que esta ferramenta consegue (%1 → %2); o original "
                                  "foi mantido.")
                .arg(StorageInspector::format(original), StorageInspector::format(result));
        return QStringLiteral("Este PDF já está no menor tamanho com texto selecionável (%1 → %2). Tente “Máxima”; "
                              "o original foi mantido.")
            .arg(StorageInspector::format(original), StorageInspector::format(result));
    case Kind::writeFailed: return QStringLiteral("Não foi possível gravar o PDF.");
    case Kind::pageless: return QStringLiteral("Não foi possível ler as páginas de “%1”.").arg(name);
    case Kind::damaged: return QStringLiteral("O PDF está danificado e não pôde ser regravado.");
    case Kind::contentLost: return QStringLiteral("Não foi possível comprimir sem perder o conteúdo.");
    case Kind::tooSlow: return QStringLiteral("O PDF demorou demais para ser processado.");
    }
    return {};
}

}  // namespace velto
