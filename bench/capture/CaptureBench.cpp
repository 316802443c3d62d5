// A 1080p screenshot to PNG: the root window read through MIT-SHM, encoded and written under a
// fresh name, beside `import -window root x.png` on the same screen. One run of each.
// Usage: bench_capture <scratch folder>   (inside a desktop session)

#include "../BenchTiming.h"
#include "platform/linux/XcbScreenGrabber.h"
#include "system/capture/ScreenshotService.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QRasterWindow>
#include <QEventLoop>
#include <QTimer>

#include <cstdio>

using namespace velto;

namespace {

// Something to encode: a full-screen window of bands and text, as a busy desktop would show.
class Busy : public QRasterWindow {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        for (int y = 0; y < height(); y += 24) {
            p.fillRect(0, y, width(), 24, QColor::fromHsv((y / 24 * 37) % 360, 90, 230));
            p.drawText(8, y + 17, QStringLiteral("Relatório de ação — linha %1 de uma área de trabalho ocupada").arg(y / 24));
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_capture <scratch folder>\n");
        return 2;
    }
    const QString scratch = QString::fromLocal8Bit(argv[1]);
    Busy busy;
    busy.showFullScreen();
    // Shown and painted before the clock starts.
    QEventLoop settle;
    QTimer::singleShot(1500, &settle, &QEventLoop::quit);
    settle.exec();

    XcbScreenGrabber grabber;
    const QDateTime when(QDate(2025, 3, 4), QTime(10, 20, 30));
    QString ours;
    const double oursTime = bench::seconds([&] {
        const auto image = grabber.grab(QRect(0, 0, 1920, 1080));
        if (!image) std::exit(1);
        auto saved = ScreenshotService::save(*image, ScreenshotFileFormat::png, scratch, when, nullptr);
        if (!saved) std::exit(1);
        ours = *saved;
    });
    const QString theirs = scratch + QStringLiteral("/import.png");
    const double theirsTime = bench::seconds([&] { bench::runTool("import", {"-window", "root", theirs}); });
    bench::report("1080p screenshot to PNG", oursTime, theirsTime, "import", 0.5, QFileInfo(ours).size(),
                  QFileInfo(theirs).size());
    return 0;
}
