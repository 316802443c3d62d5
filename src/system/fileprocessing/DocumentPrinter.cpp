#include "system/fileprocessing/DocumentPrinter.h"

#include "core/persistence/OpenedFile.h"
#include "system/fileprocessing/ImageProcessor.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QDir>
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
    // A page may show what lies beside it and below, never the user's other files: a document
    // that is passed on would carry them away.
    const QUrl base = baseUrl();
    if (!base.isLocalFile()) return {};
    const QUrl url = name.isRelative() ? base.resolved(name) : name;
    if (!url.isLocalFile()) return {};
    const QString basePath = base.toLocalFile();
    const QString folder = QDir::cleanPath(basePath.endsWith(QLatin1Char('/')) ? basePath : QFileInfo(basePath).path());
    const QString path = QDir::cleanPath(url.toLocalFile());
    if (!path.startsWith(folder + QLatin1Char('/'))) return {};
    auto file = OpenedFile::openBeneath(folder, path.mid(folder.size() + 1));
    if (!file) return {};
    // A huge file is no page resource.
    auto bytes = file->read(kMaxResourceBytes);
    if (!bytes) return {};
    if (type == QTextDocument::StyleSheetResource) return QString::fromUtf8(*bytes);
    QBuffer buffer;
    buffer.setData(*bytes);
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
