#include "system/fileprocessing/PDFProcessorError.h"

#include "system/storage/StorageUsage.h"

namespace velto {

QString PDFProcessorError::description() const {
    switch (kind) {
    case Kind::unreadable: return QStringLiteral("Não foi possível abrir “%1” como PDF.").arg(name);
    case Kind::locked: return QStringLiteral("“%1” está protegido por senha.").arg(name);
    case Kind::notSmaller:
        return QStringLiteral("Este PDF já está no menor tamanho com texto selecionável (%1 → %2). Tente “Máxima”; "
                              "o original foi mantido.")
            .arg(StorageInspector::format(original), StorageInspector::format(result));
    case Kind::writeFailed: return QStringLiteral("Não foi possível gravar o PDF.");
    }
    return {};
}

}  // namespace velto
