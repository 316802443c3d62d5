// The page organiser's thumbnails beside poppler's pdftoppm on the same 200-page PDF, in one run:
// ours opens the file and draws every page at 240 × 300 on the organiser's own thread (as the
// window does, until the last picture reached the main thread); pdftoppm draws each page with its
// longer side at 300 pixels (the same pixel size) into PNG files. Prints the median times and the
// ratio ours / theirs (goal ≤ 1.2).
//
// Usage: bench_organizer <scratch folder>

#include "system/fileprocessing/PDFProcessor.h"
#include "ui/editor/PageSlots.h"
#include "ui/editor/PageThumbnailer.h"

#include "../BenchTiming.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <cmath>
#include <cstdio>

using namespace velto;
using namespace velto::bench;

namespace {

// 200 A4 pages of running text with a drawing every few pages: what an ordinary report holds.
void samplePdf(const QString& path, int pages) {
    QPdfWriter writer(path);
    writer.setResolution(72);
    writer.setPageSize(QPageSize(QPageSize::A4));
    QPainter painter(&writer);
    painter.setFont(QFont(QStringLiteral("DejaVu Serif"), 9));
    for (int p = 0; p < pages; ++p) {
        if (p > 0) writer.newPage();
        if (p % 4 == 0) {
            painter.setBrush(QColor::fromHsv((p * 37) % 360, 160, 220));
            painter.drawEllipse(QRectF(60, 60, 200, 140));
            painter.drawRect(QRectF(300, 80, 220, 100));
        }
        for (int y = 240; y < 800; y += 12)
            painter.drawText(QPointF(60, y), QStringLiteral("Página %1, linha %2: um relatório com números 1234567890, "
                                                            "acentuação e pontuação.").arg(p + 1).arg(y));
    }
}

int thumbnails(const QString& pdf) {
    auto document = PDFProcessor::open(pdf);
    if (!document) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(pdf));
        std::exit(1);
    }
    int count = 0;
    PageThumbnailer thumbnailer(std::move(*document), QSize(240, 300), PageSlots::kThumbnailLimit);
    QEventLoop loop;
    QObject::connect(&thumbnailer, &PageThumbnailer::thumbnail, [&](int, const QImage&) { ++count; });
    QObject::connect(&thumbnailer, &PageThumbnailer::finished, &loop, &QEventLoop::quit);
    thumbnailer.start();
    loop.exec();
    return count;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_organizer <scratch folder>\n");
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    const QString pdf = dir.filePath("relatorio.pdf");
    samplePdf(pdf, 200);
    const QString out = dir.filePath("pdftoppm");
    int drawn = 0;
    // One warm-up of each, so that neither pays for loading its libraries in the timed runs.
    thumbnails(pdf);
    QDir(out).removeRecursively();
    QDir().mkpath(out);
    runTool("pdftoppm", {"-scale-to", "300", "-png", pdf, out + "/p"});
    const auto [ours, theirs] = medians(
        5, [&] { drawn = thumbnails(pdf); }, [&] { runTool("pdftoppm", {"-scale-to", "300", "-png", pdf, out + "/p"}); },
        [&] {
            QDir(out).removeRecursively();
            QDir().mkpath(out);
        });
    if (drawn != 200) {
        std::fprintf(stderr, "only %d of 200 thumbnails drawn\n", drawn);
        return 1;
    }
    report("organiser thumbnails, 200 pages", ours, theirs, "pdftoppm", 1.2);
    return 0;
}
