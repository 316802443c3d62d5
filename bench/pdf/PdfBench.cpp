// The PDF engine beside the command-line tools a user would otherwise run, on the same input in
// one run: merging and splitting beside qpdf, and Equilibrada compression beside Ghostscript's
// /ebook settings. Prints each median time, the ratio ours / theirs and, for compression, the
// output sizes.
//
// Usage: bench_pdf merge|split|compress <scratch folder>

#include "core/files/JobProgress.h"
#include "core/support/Clock.h"
#include "system/fileprocessing/PDFProcessor.h"

#include "../BenchTiming.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

using namespace velto;
using namespace velto::bench;

namespace {

// A photograph-like picture: smooth light and grain.
QImage photo(int w, int h, quint32 seed) {
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int n = int(seed >> 28);
            const double fx = double(x) / w, fy = double(y) / h;
            row[x] = qRgb(int(40 + 150 * fx + 30 * std::sin(fy * 9)) + n, int(60 + 150 * fy * fy) + n,
                          int(200 - 150 * fx * fy) + n);
        }
    }
    return image;
}

// `pages` A4 pages of running text, and on every `pictureEvery`-th page a photograph of
// `pictureSide` pixels drawn about 10 cm wide.
void samplePdf(const QString& path, int pages, int pictureEvery, int pictureSide) {
    QPdfWriter writer(path);
    writer.setResolution(72);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&writer);
    painter.setFont(QFont(QStringLiteral("DejaVu Serif"), 10));
    std::vector<QImage> pictures;
    for (int i = 0; i < 3 && pictureEvery > 0; ++i)
        pictures.push_back(photo(pictureSide, pictureSide * 2 / 3, quint32(i + 1)));
    for (int p = 0; p < pages; ++p) {
        if (p > 0) writer.newPage();
        int y = 60;
        if (pictureEvery > 0 && p % pictureEvery == 0) {
            painter.drawImage(QRectF(60, y, 290, 193), pictures[std::size_t(p / pictureEvery) % pictures.size()]);
            y += 220;
        }
        for (; y < 780; y += 14)
            painter.drawText(QPointF(60, y), QStringLiteral("Página %1, linha %2: texto corrido de um relatório com "
                                                            "acentuação, números 1234567890 e pontuação.")
                                                 .arg(p + 1)
                                                 .arg(y));
    }
}

int merge(const QDir& dir) {
    const QString a = dir.filePath("a.pdf"), b = dir.filePath("b.pdf"), out = dir.filePath("saida");
    samplePdf(a, 150, 10, 1200);
    samplePdf(b, 150, 0, 0);
    SystemClock clock;
    JobProgress progress(clock, {});
    const auto [ours, theirs] = medians(
        5,
        [&] {
            if (!PDFProcessor::merge({a, b}, out, progress)) std::exit(1);
        },
        [&] { runTool("qpdf", {"--empty", "--pages", a, b, "--", dir.filePath("qpdf.pdf")}); },
        [&] {
            QDir(out).removeRecursively();
            QDir().mkpath(out);
            QFile::remove(dir.filePath("qpdf.pdf"));
        });
    report("merge 2 × 150 pages", ours, theirs, "qpdf", 1.1);
    return 0;
}

int split(const QDir& dir) {
    const QString source = dir.filePath("livro.pdf"), out = dir.filePath("partes"), theirs = dir.filePath("qpdf");
    samplePdf(source, 300, 15, 1200);
    SystemClock clock;
    JobProgress progress(clock, {});
    const auto [ourTime, theirTime] = medians(
        5,
        [&] {
            if (!PDFProcessor::split(source, 1, out, progress)) std::exit(1);
        },
        [&] { runTool("qpdf", {"--split-pages=1", source, theirs + "/parte-%d.pdf"}); },
        [&] {
            QDir(out).removeRecursively();
            QDir(theirs).removeRecursively();
            QDir().mkpath(out);
            QDir().mkpath(theirs);
        });
    report("split 300 pages into single pages", ourTime, theirTime, "qpdf", 1.0);
    return 0;
}

int compress(const QDir& dir) {
    const QString source = dir.filePath("fotos.pdf"), out = dir.filePath("comprimido"), gs = dir.filePath("gs.pdf");
    samplePdf(source, 24, 2, 2400);
    qint64 ourSize = 0;
    const auto [ours, theirs] = medians(
        3,
        [&] {
            auto result = PDFProcessor::compress(source, PDFCompression::balanced, out);
            if (!result) std::exit(1);
            ourSize = result->result;
        },
        [&] {
            runTool("gs", {"-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=pdfwrite", "-dPDFSETTINGS=/ebook",
                           "-sOutputFile=" + gs, source});
        },
        [&] {
            QDir(out).removeRecursively();
            QDir().mkpath(out);
            QFile::remove(gs);
        });
    const qint64 original = QFileInfo(source).size(), theirSize = QFileInfo(gs).size();
    report("compress Equilibrada vs /ebook", ours, theirs, "gs", 0.5, ourSize, theirSize);
    std::printf("compress sizes: source %lld bytes, velto %lld, gs %lld%s\n", original, ourSize, theirSize,
                ourSize < theirSize ? " (smaller, as the goal asks)" : "  LARGER THAN GS");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_pdf merge|split|compress <scratch folder>\n");
        return 2;
    }
    const QString what = argv[1];
    const QDir dir(argv[2]);
    if (what == "merge") return merge(dir);
    if (what == "split") return split(dir);
    if (what == "compress") return compress(dir);
    return 2;
}
