#pragma once

#include <QByteArray>

class QTextDocument;

namespace velto::OfficeXmlReader {

// The text of Word and OpenDocument files, read from the XML of their body into `document`
// (cleared first): paragraphs and headings, bold, italic and underlined runs, tabs, line and page
// breaks; tables give their cells' paragraphs in order. False when the XML is not well formed or
// has no body. Pure apart from the document.

// word/document.xml of a .docx package.
bool readDocx(const QByteArray& documentXml, QTextDocument& document);

// content.xml of an .odt package, with the text styles of its automatic styles.
bool readOdt(const QByteArray& contentXml, QTextDocument& document);

}  // namespace velto::OfficeXmlReader
