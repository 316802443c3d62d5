#include "system/fileprocessing/PDFCompression.h"

namespace velto::pdfCompression {

QString title(PDFCompression level) {
    switch (level) {
    case PDFCompression::light: return QStringLiteral("Leve");
    case PDFCompression::balanced: return QStringLiteral("Equilibrada");
    case PDFCompression::strong: return QStringLiteral("Forte");
    case PDFCompression::maximum: return QStringLiteral("Máxima");
    }
    return {};
}

QString detail(PDFCompression level) {
    switch (level) {
    case PDFCompression::light: return QStringLiteral("Imagens até 2400 px, qualidade alta");
    case PDFCompression::balanced: return QStringLiteral("Imagens até 1600 px, qualidade média");
    case PDFCompression::strong: return QStringLiteral("Imagens até 1000 px, qualidade baixa");
    case PDFCompression::maximum:
        return QStringLiteral("Cada página vira uma imagem (150 dpi): o texto deixa de ser selecionável");
    }
    return {};
}

bool keepsText(PDFCompression level) { return level != PDFCompression::maximum; }

Settings settings(PDFCompression level) {
    switch (level) {
    case PDFCompression::light: return {150, 2400, 0.75, false, false};
    case PDFCompression::balanced: return {110, 1600, 0.55, true, false};
    case PDFCompression::strong: return {72, 1000, 0.35, true, false};
    case PDFCompression::maximum: return {72, 1000, 0.35, true, true};
    }
    return {150, 2400, 0.75, false, false};
}

}  // namespace velto::pdfCompression
