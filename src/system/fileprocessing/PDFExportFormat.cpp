#include "system/fileprocessing/PDFExportFormat.h"

namespace velto::pdfExportFormat {

QString title(PDFExportFormat format) {
    switch (format) {
    case PDFExportFormat::jpeg: return QStringLiteral("JPG");
    case PDFExportFormat::png: return QStringLiteral("PNG");
    case PDFExportFormat::docx: return QStringLiteral("Word");
    case PDFExportFormat::txt: return QStringLiteral("Texto");
    case PDFExportFormat::rtf: return QStringLiteral("RTF");
    case PDFExportFormat::html: return QStringLiteral("HTML");
    }
    return {};
}

QString fileExtension(PDFExportFormat format) {
    return format == PDFExportFormat::jpeg ? QStringLiteral("jpg") : rawValue(format);
}

}  // namespace velto::pdfExportFormat
