#pragma once

#include <QImage>
#include <QJsonObject>
#include <QList>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <optional>
#include <ostream>

// Test failures show texts as text.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace velto::test {

// Small PDFs the tests make, and what qpdf's own command line reads back from PDFs.

// One page per text, each drawing its text in 24 pt Helvetica near the top; 72 units per point.
void writeTextPdf(const QString& path, const QStringList& pageTexts, QSizeF pageSize = QSizeF(595, 842),
                  const QString& title = {});

// `pages` pages, each showing `picture` scaled into `drawn` points at the top left, with a line of
// text under it.
void writePicturePdf(const QString& path, int pages, const QImage& picture, QSizeF drawn,
                     QSizeF pageSize = QSizeF(595, 842));

// A deterministic photograph-like picture: smooth colour fields with fine grain, which JPEG and
// downsampling both shrink as they would a real photo.
QImage photo(QSize size, int seed = 1);

// Runs qpdf's command line; a failure fails the test.
void qpdf(const QStringList& arguments);

// The objects of a PDF as qpdf's JSON (version 2) shows them.
QJsonObject pdfObjects(const QString& path);

// The pixel sizes of the image XObjects, in object order, and the stream filters of each.
struct PdfImageFacts {
    int width = 0;
    int height = 0;
    QString filter;
};
QList<PdfImageFacts> pdfImages(const QString& path);

// The /Rotate of each page in page order (0 when absent), and the MediaBox sizes.
QList<int> pageRotations(const QString& path);
QList<QSizeF> mediaBoxes(const QString& path);

// The text QtPdf reads on each page, trimmed.
QStringList pageTexts(const QString& path);

// A PDF 1.7 written byte by byte: `objects` are the bodies of objects 1, 2, … (object 1 the
// catalog), followed by a cross-reference table and the trailer. With `brokenXref` every offset in
// the table is wrong, so that a reader must rebuild it.
void writeRawPdf(const QString& path, const QList<QByteArray>& objects, bool brokenXref = false);
// A stream object's body holding `data`, with `dict` entries besides its length.
QByteArray rawStream(const QByteArray& dict, const QByteArray& data);

// The form fields as qpdf's JSON shows them: full name and value ("u:" before text values).
QList<std::pair<QString, QString>> formFields(const QString& path);

}  // namespace velto::test
