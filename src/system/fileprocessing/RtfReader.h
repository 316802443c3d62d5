#pragma once

#include <QByteArray>

class QTextDocument;

namespace velto::RtfReader {

// Reads an RTF document into `document` (cleared first): its text with paragraphs, line and page
// breaks, tabs, bold, italic, underline and font sizes, Unicode and code-page characters; tables,
// pictures, fields' instructions and the other destinations are left out or kept as their plain
// text. False when the bytes are not RTF. Pure apart from the document.
bool read(const QByteArray& rtf, QTextDocument& document);

}  // namespace velto::RtfReader
