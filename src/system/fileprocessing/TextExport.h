#pragma once

#include <QByteArray>
#include <QString>

#include <utility>
#include <vector>

namespace velto::TextExport {

// A text read out of a PDF written as a document. Blocks separated by an empty line become
// paragraphs; single line feeds stay line breaks inside them. Pure.

QByteArray plainText(const QString& text);  // UTF-8
// RTF in Windows-1252 with \u escapes beyond it, Helvetica 12 pt.
QByteArray rtf(const QString& text);
// An HTML 5 page in UTF-8 with the title given.
QByteArray html(const QString& text, const QString& title);
// The members of a minimal WordprocessingML package, in the order a zip of it lists them.
std::vector<std::pair<QString, QByteArray>> docxPackage(const QString& text);

// The paragraphs of a text: its blocks between empty lines, each a list of lines.
std::vector<QStringList> paragraphs(const QString& text);

}  // namespace velto::TextExport
