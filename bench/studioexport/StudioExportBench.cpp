// The studio export of a 60 s 1080p60 recording with sound, zoomed every few seconds, at 1080p60
// and at 4K, beside ffmpeg doing the same crop, scale, overlay on the renderer's base and encode
// through a filter graph (zoompan, libx264 High at the same average bit rate and key-frame
// interval, AAC 256 kb/s). Prints both times, our real-time factor (goal >= 1x on 8 cores), the
// ratio (goal <= 1.1x), the 4K figures and one frame's cost.
//
// Usage: bench_studioexport <scratch folder>

#include "../StudioBenchClip.h"

#include "core/support/Clock.h"
#include "platform/Workspace.h"
#include "system/studio/StudioExport.h"
#include "system/studio/StudioMedia.h"
#include "system/studio/StudioRenderer.h"

#include <QApplication>
#include <QFile>

#include <cstdio>
#include <thread>

using namespace velto;

namespace {

constexpr double kSeconds = 60;

class NoTrash final : public Workspace {
public:
    bool reveal(const QList<QUrl>&) override { return false; }
    bool openItem(const QUrl&) override { return false; }
    bool openSettings(const QString&) override { return false; }
    std::expected<QString, QString> trash(const QString& path) override {
        QFile::remove(path);
        return path;
    }
};

StudioProject project(const QString& video, StudioResolution resolution) {
    StudioProject p = bench::studioProject(video, kSeconds);
    p.style.resolution = resolution;
    p.style.fps = 60;
    return p;
}

double exportOnce(const StudioProject& p, const QString& target) {
    NoTrash workspace;
    JobProgress progress(Clock::system(), [](std::optional<double>, std::optional<QString>) {});
    double taken = 0;
    taken = bench::seconds([&] {
        if (auto written = StudioExport::run(p, target, workspace, progress); !written) {
            std::fprintf(stderr, "export failed: %s\n", qPrintable(written.error().message));
            std::exit(1);
        }
    });
    return taken;
}

// The same frames by a filter graph: the camera's square by zoompan (scale 2 for two seconds
// every five), scaled into V and laid over the renderer's base.
double ffmpegOnce(const QString& clip, const QString& base, const Rect& v, QSize canvas, const QString& out) {
    const int fps = 60;
    const QString zoom = QStringLiteral("if(lt(mod(on/%1-1\\,5)\\,2)*gte(on/%1\\,1)\\,2\\,1)").arg(fps);
    const QString graph =
        QStringLiteral("[0:v]zoompan=z='%1':x='iw*0.3-iw/zoom/2':y='ih*0.4-ih/zoom/2':d=1:s=%2x%3:fps=%4[z];"
                       "[1:v][z]overlay=%5:%6:format=auto,format=yuv420p[o]")
            .arg(zoom)
            .arg(int(v.width))
            .arg(int(v.height))
            .arg(fps)
            .arg(int(v.x))
            .arg(int(canvas.height() - v.y - v.height));
    const QString rate = QString::number(qint64(double(canvas.width()) * canvas.height() * fps * 0.16));
    return bench::seconds([&] {
        bench::runTool("ffmpeg", {"-y", "-hide_banner", "-loglevel", "error", "-i", clip, "-loop", "1", "-framerate",
                                  QString::number(fps), "-i", base, "-filter_complex", graph, "-map", "[o]", "-map",
                                  "0:a", "-t", QString::number(kSeconds), "-c:v", "libx264", "-profile:v", "high",
                                  "-preset", "veryfast", "-b:v", rate, "-g", QString::number(2 * fps), "-colorspace",
                                  "bt709", "-color_primaries", "bt709", "-color_trc", "bt709", "-c:a", "aac", "-b:a",
                                  "256k", "-ar", "48000", "-ac", "2", out});
    });
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_studioexport <scratch folder>\n");
        return 2;
    }
    // Each figure as soon as it is known, also into a file.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QApplication app(argc, argv);
    const QString scratch = QString::fromLocal8Bit(argv[1]);
    const QString clip = scratch + "/gravacao.mp4";
    bench::makeStudioClip(clip, kSeconds);
    std::printf("%u processors\n", std::thread::hardware_concurrency());

    const StudioProject hd = project(clip, StudioResolution::fullHD);
    const StudioRenderer renderer(hd, 1);
    const QString base = scratch + "/base.png";
    renderer.render(QImage(), 0).save(base);
    const Rect v = renderer.plan(QSizeF(1920, 1080), 0).video;

    // One frame's cost on one thread, from a decoded picture.
    const auto frame = StudioMedia::instance()->frameAt(clip, 10);
    const QImage picture = StudioMedia::image(*frame);
    std::vector<double> costs;
    for (int i = 0; i < 30; ++i) costs.push_back(bench::seconds([&] { (void)renderer.render(picture, 1 + i * 0.2); }));
    std::sort(costs.begin(), costs.end());
    std::printf("one 1080p frame on one thread (median of 30): %.1f ms\n", costs[15] * 1000);

    const double ours = exportOnce(hd, scratch + "/ours.mp4");
    const double theirs = ffmpegOnce(clip, base, v, renderer.canvas(), scratch + "/ffmpeg.mp4");
    std::printf("1080p60: real-time factor %.2fx (goal >= 1x)\n", kSeconds / ours);
    bench::report("1080p60 export of 60 s", ours, theirs, "ffmpeg", 1.1, QFile(scratch + "/ours.mp4").size(),
                  QFile(scratch + "/ffmpeg.mp4").size());

    const StudioProject uhd = project(clip, StudioResolution::uhd);
    const StudioRenderer large(uhd, 2);
    const QString largeBase = scratch + "/base4k.png";
    large.render(QImage(), 0).save(largeBase);
    const double ours4k = exportOnce(uhd, scratch + "/ours4k.mp4");
    const double theirs4k =
        ffmpegOnce(clip, largeBase, large.plan(QSizeF(1920, 1080), 0).video, large.canvas(), scratch + "/ffmpeg4k.mp4");
    std::printf("4K60: real-time factor %.2fx\n", kSeconds / ours4k);
    bench::report("4K60 export of 60 s", ours4k, theirs4k, "ffmpeg", 1.1);
    return 0;
}
