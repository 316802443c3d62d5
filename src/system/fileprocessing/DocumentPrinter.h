#pragma once

#include <QString>
#include <QTextDocument>
#include <QUrl>

namespace velto {

// A text document that never reaches the network: pictures and style sheets load only from data:
// addresses and from regular files in the folder of the document's base address or below it (no
// "..", no link leading out), within size and pixel limits; everything else is left out, as a
// browser leaves out a missing picture. Without a local base address no file is read.
// QTextDocument runs no scripts.
class OfflineTextDocument : public QTextDocument {
public:
    using QTextDocument::QTextDocument;

protected:
    QVariant loadResource(int type, const QUrl& name) override;
};

namespace DocumentPrinter {

// A4 paper, 56-point margins: the text is laid out 483 points wide and broken into pages 730
// points high.
inline constexpr double kPaperWidth = 595;
inline constexpr double kPaperHeight = 842;
inline constexpr double kMargin = 56;

// Lays the document out on A4 pages and writes them to the existing (empty) file `output` through
// QPdfWriter; text and lines default to black. False when nothing could be written.
bool print(QTextDocument& document, const QString& output, const QString& title);

}  // namespace DocumentPrinter
}  // namespace velto
