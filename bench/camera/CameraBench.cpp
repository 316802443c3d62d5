// The camera beside the command-line tools a user would otherwise run, on the same input in one
// run: saving a 1280 × 720 photo as a JPEG of quality 90 against cjpeg at the same quality (wall
// time, median of runs taken in turns), and the preview's pipeline (open, decode, convert to the
// preview's size) over 300 pictures of FFmpeg's 720p30 test pattern against the ffmpeg tool
// reading the same pattern into its null output (processor time). Prints each figure and the
// ratio ours / theirs.
//
// Usage: bench_camera photo|preview <scratch folder>

#include "../BenchTiming.h"
#include "platform/CameraDevices.h"
#include "system/camera/CameraPipeline.h"
#include "system/camera/CameraService.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace velto;

namespace {

constexpr int kFrames = 300;

[[noreturn]] void fail(const QString& what) {
    std::fprintf(stderr, "%s\n", qPrintable(what));
    std::exit(1);
}

double cpu(int who) {
    rusage usage{};
    getrusage(who, &usage);
    auto s = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return s(usage.ru_utime) + s(usage.ru_stime);
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// FFmpeg's moving test pattern, 1280 × 720 at 30 a second.
CaptureInput pattern() {
    return CaptureInput{QStringLiteral("lavfi"), QStringLiteral("testsrc2=size=1280x720:rate=30"), {}, false};
}

// The whole first picture of the test pattern, as a photo is taken.
QImage photoOfThePattern() {
    CameraPipeline* pipeline = CameraPipeline::instance();
    if (!pipeline) fail(QStringLiteral("módulo da câmera indisponível"));
    auto stream = pipeline->open(pattern());
    if (!stream) fail(stream.error().message);
    if ((*stream)->read() != CameraStream::Read::frame) fail(QStringLiteral("sem imagem"));
    return (*stream)->image(QSize());
}

void photo(const QString& scratch) {
    const QImage image = photoOfThePattern();
    // The same picture for cjpeg, in the format it reads.
    const QString ppm = scratch + QStringLiteral("/foto.ppm");
    if (!image.convertToFormat(QImage::Format_RGB888).save(ppm, "PPM")) fail(QStringLiteral("PPM não gravado"));
    const QString theirs = scratch + QStringLiteral("/cjpeg.jpg");
    QString last;
    QDir().mkpath(CameraService::photoFolder());
    const QDateTime when = QDateTime::currentDateTime();
    const auto [ours, tools] = bench::medians(
        21,
        [&] {
            const auto saved = CameraService::save(image, when);
            if (!saved) fail(saved.error());
            last = *saved;
        },
        [&] { bench::runTool(QStringLiteral("cjpeg"), {"-quality", "90", "-outfile", theirs, ppm}); },
        [&] {
            if (!last.isEmpty()) QFile::remove(last);
            QFile::remove(theirs);
        });
    bench::report("photo 1280x720 to JPEG q90, vs cjpeg -quality 90", ours, tools, "cjpeg", 1.1,
                  QFileInfo(last).size(), QFileInfo(theirs).size());
}

// The preview's pipeline over the 720p30 pattern converting to `cover` pixels, against ffmpeg.
void preview(QSize cover, const char* what) {
    CameraPipeline* pipeline = CameraPipeline::instance();
    if (!pipeline) fail(QStringLiteral("módulo da câmera indisponível"));
    std::vector<double> a, b;
    for (int run = 0; run < 5; ++run) {
        const double before = cpu(RUSAGE_SELF);
        {
            auto stream = pipeline->open(pattern());
            if (!stream) fail(stream.error().message);
            for (int i = 0; i < kFrames; ++i) {
                if ((*stream)->read() != CameraStream::Read::frame) fail(QStringLiteral("sem imagem"));
                if ((*stream)->image(cover).isNull()) fail(QStringLiteral("conversão falhou"));
            }
        }
        a.push_back(cpu(RUSAGE_SELF) - before);
        const double childrenBefore = cpu(RUSAGE_CHILDREN);
        bench::runTool(QStringLiteral("ffmpeg"), {"-nostdin", "-loglevel", "error", "-f", "lavfi", "-i",
                                           "testsrc2=size=1280x720:rate=30", "-frames:v", QString::number(kFrames),
                                           "-f", "null", "-"});
        b.push_back(cpu(RUSAGE_CHILDREN) - childrenBefore);
    }
    bench::report(what, median(a), median(b), "ffmpeg", 1.3);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) fail(QStringLiteral("uso: bench_camera photo|preview <pasta>"));
    const QString what = QString::fromLocal8Bit(argv[1]), scratch = QString::fromLocal8Bit(argv[2]);
    // The photos go to the scratch folder's Pictures, never the user's.
    qputenv("HOME", QFile::encodeName(scratch));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(scratch + QStringLiteral("/.config")));
    QGuiApplication app(argc, argv);
    if (what == QLatin1String("photo")) photo(scratch);
    else if (what == QLatin1String("preview")) {
        // The picture box is 280 × 158 points: that many pixels on a screen of standard density,
        // twice as many each way on a dense one.
        preview(QSize(280, 158), "720p30 preview at 280x158 px, 300 pictures of testsrc2, processor time, vs ffmpeg -f null");
        preview(QSize(560, 316), "720p30 preview at 560x316 px (dense screen), same, vs ffmpeg -f null");
    }
    else fail(QStringLiteral("uso: bench_camera photo|preview <pasta>"));
    return 0;
}
