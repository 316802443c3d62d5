// "velto-pdf-pictures SOURCE FOLDER DPI QUALITY MAXPIXELS": draws every page of SOURCE through
// QtPdf into FOLDER/N.jpg (N from 0) and prints one line per page:
//   N drawn|blank WIDTH HEIGHT POINTWIDTH POINTHEIGHT   (blank: the picture is plain white)
//   N none                                            (the page cannot be drawn at that size)
// It runs as a process of its own because QtPdf can draw a damaged page for ever; the caller
// starts it under the helpers' memory and processor-time limits and ends it when its time is up.
// The caller hands the judged file over open: SOURCE is this process's own descriptor
// (/proc/self/fd/3). Exit status 0 when every page was tried, 1 when the file does not open, 2 on
// wrong arguments.

#include "codecs/documents/QtPdfView.h"
#include "system/fileprocessing/JpegBytes.h"

#include <QCoreApplication>
#include <QFile>
#include <QImage>

#include <cmath>
#include <cstdio>

namespace {

bool isWhite(const QImage& picture) {
    for (int y = 0; y < picture.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            if ((line[x] & 0xffffffu) != 0xffffffu) return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 6) return 2;
    bool dpiOk = false, qualityOk = false, capOk = false;
    const double dpi = args[3].toDouble(&dpiOk);
    const double quality = args[4].toDouble(&qualityOk);
    const qint64 cap = args[5].toLongLong(&capOk);
    if (!dpiOk || !qualityOk || !capOk || !(dpi > 0)) return 2;
    auto view = velto::pdfcodec::openView(args[1]);
    if (!view) return 1;
    const double scale = dpi / 72.0;
    for (int i = 0; i < view->pageCount(); ++i) {
        const QSizeF points = view->pagePointSize(i);
        const double w = std::trunc(points.width() * scale), h = std::trunc(points.height() * scale);
        QByteArray jpeg;
        QImage picture;
        if (w >= 1 && h >= 1 && w * h <= double(cap)) {
            picture = view->render(i, QSize(int(w), int(h)));
            if (!picture.isNull()) jpeg = velto::jpegBytes(picture, quality);
        }
        QFile out(args[2] + QStringLiteral("/%1.jpg").arg(i));
        if (jpeg.isEmpty() || !out.open(QIODevice::WriteOnly | QIODevice::NewOnly) || out.write(jpeg) != jpeg.size()) {
            std::printf("%d none\n", i);
        } else {
            // Numbers without the locale, which QCoreApplication has set.
            const QByteArray line = QByteArray::number(i) + (isWhite(picture) ? " blank " : " drawn ") +
                                    QByteArray::number(picture.width()) + ' ' + QByteArray::number(picture.height()) +
                                    ' ' + QByteArray::number(points.width(), 'f', 4) + ' ' +
                                    QByteArray::number(points.height(), 'f', 4) + '\n';
            std::fputs(line.constData(), stdout);
        }
        std::fflush(stdout);
    }
    return 0;
}
