#include "system/fileprocessing/DocumentPrinter.h"

#include "system/fileprocessing/ImageProcessor.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

namespace velto {

namespace {

constexpr qint64 kMaxResourceBytes = 64LL * 1024 * 1024;

}  // namespace

QVariant OfflineTextDocument::loadResource(int type, const QUrl& name) {
    if (name.scheme().compare(QLatin1String("data"), Qt::CaseInsensitive) == 0)
        return QTextDocument::loadResource(type, name);
    if (type != QTextDocument::ImageResource && type != QTextDocument::StyleSheetResource) return {};
    const QUrl url = name.isRelative() ? baseUrl().resolved(name) : name;
    if (!url.isLocalFile()) return {};
    const QFileInfo file(url.toLocalFile());
    // A pipe or a device would block the read; a huge file is no page resource.
    if (!file.isFile() || file.size() > kMaxResourceBytes) return {};
    QFile in(file.filePath());
    if (!in.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = in.readAll();
    if (type == QTextDocument::StyleSheetResource) return QString::fromUtf8(bytes);
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (!size.isValid() || qint64(size.width()) * size.height() > ImageProcessor::kMaxPixels) return {};
    const QImage image = reader.read();
    if (image.isNull()) return {};
    return image;
}

namespace DocumentPrinter {

bool print(QTextDocument& document, const QString& output, const QString& title) {
    QPdfWriter writer(output);
    writer.setResolution(72);  // one device unit per point
    writer.setCreator(QStringLiteral("Velto Deck"));
    writer.setTitle(title);
    if (!writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4),
                                          QPageLayout::Portrait,
                                          QMarginsF(kMargin, kMargin, kMargin, kMargin), QPageLayout::Point)))
        return false;
    const QSizeF body(kPaperWidth - 2 * kMargin, kPaperHeight - 2 * kMargin);

    document.documentLayout()->setPaintDevice(&writer);
    document.setDocumentMargin(0);
    document.setPageSize(body);

    QPainter painter;
    if (!painter.begin(&writer)) return false;
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette.setColor(QPalette::Text, Qt::black);
    const int pages = std::max(1, document.pageCount());
    for (int page = 0; page < pages; ++page) {
        if (page > 0 && !writer.newPage()) return false;
        painter.save();
        const QRectF area(QPointF(0, page * body.height()), body);
        painter.translate(0, -area.top());
        painter.setClipRect(area);
        // Lines are picked by the clip with their edges included: a line that ends where the page
        // ends would also be drawn, clipped, on the next page, and its text found there twice.
        context.clip = area.adjusted(0, 0.5, 0, -0.5);
        document.documentLayout()->draw(&painter, context);
        painter.restore();
    }
    return painter.end();
}

}  // namespace DocumentPrinter
}  // namespace velto
