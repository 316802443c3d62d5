#pragma once

#include "system/fileprocessing/DocumentConverterError.h"
#include "system/fileprocessing/PDFExportFormat.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <expected>
#include <optional>

namespace velto {

class JobProgress;
class TextRecognizer;

// Turns PDFs into page pictures or text documents, and documents into A4 PDFs. Outputs go beside
// the source or into `destination` under free names, created exclusively; sources are never
// changed. Stateless; every operation may run on any thread and blocks while it works.
namespace DocumentConverter {

// The 11 extensions of the files documentToPDF reads: docx, doc, rtf, rtfd, txt, md, markdown,
// html, htm, odt, webarchive.
const QSet<QString>& documentExtensions();

// Whether the file's extension, in any case, is one of them (Carta.DOCX is; notas.pdf and a name
// without extension are not). Pure.
bool isDocument(const QString& path);

// Page pictures: one file beside the PDF for a one-page document ("capa.png"), else a new folder
// "<base> (JPG)" holding "<base> 1.jpg" … and returned alone. A page too large to draw is skipped.
// Text formats: one document "<base>.<ext>" with the pages' text, pages without text read by
// `recognizer` from a picture at 144 dpi, pages separated by an empty line; noText when there is
// none at all. Reports "Página i de n" before each page and stops there when cancelled.
std::expected<QStringList, DocumentJobError> convertPDF(const QString& pdf, PDFExportFormat format, double dpi,
                                                        const std::optional<QString>& destination,
                                                        JobProgress& progress, TextRecognizer& recognizer);

// "<base>.pdf" on A4 paper with 56-point margins: plain text and Markdown as 12-point black text
// (Markdown not interpreted), HTML as QTextDocument lays it out (nothing fetched, no scripts), RTF
// and RTFD, Word and OpenDocument text with their paragraphs, emphasis and breaks, a web archive
// by its main page; a binary .doc only through LibreOffice when it is installed. A file that
// cannot be read: unreadable, and nothing is written.
std::expected<QString, DocumentJobError> documentToPDF(const QString& document,
                                                       const std::optional<QString>& destination);

}  // namespace DocumentConverter
}  // namespace velto
