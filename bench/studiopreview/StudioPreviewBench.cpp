// The studio preview's worker on a 20 s 1080p60 recording with sound, zoomed every few seconds,
// drawn at the size of the editor's preview (not the export's canvas): every picture decoded,
// drawn by the frame renderer at the view's size and the sound mixed, as fast as the player's
// worker goes, beside ffmpeg decoding the same file to nothing (what any player must do at
// least, with one thread). Prints both times, the pictures per second the preview can show
// (goal >= 60, else it skips pictures), the ratio, the processor time, and what drawing one
// picture costs at the view's size and at the full canvas.
//
// Usage: bench_studiopreview <scratch folder>

#include "../StudioBenchClip.h"

#include "platform/AudioPlayback.h"
#include "system/studio/StudioMedia.h"
#include "system/studio/StudioPlayer.h"
#include "system/studio/StudioRenderer.h"

#include <QApplication>

#include <cstdio>
#include <ctime>
#include <limits>

using namespace velto;

constexpr double kSeconds = 20;
// About the editor's preview surface in a 1440 × 900 window at scale 1 (814 × 484 in the default 1240 × 800).
constexpr QSize kView{960, 570};

namespace {

double processorSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

QImage wrap(const StudioMedia::Frame& f) {
    return QImage(reinterpret_cast<const uchar*>(f.pixels.constData()), f.width, f.height, f.width * 4,
                  QImage::Format_RGB32);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_studiopreview <scratch folder>\n");
        return 2;
    }
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QApplication app(argc, argv);
    const QString clip = QString::fromLocal8Bit(argv[1]) + "/gravacao.mp4";
    bench::makeStudioClip(clip, kSeconds);
    const StudioProject p = bench::studioProject(clip, kSeconds);
    const double factor = StudioPlayer::previewFactor(p, kView);
    const StudioRenderer renderer(p, factor);
    const StudioRenderer full(p, 1);
    std::printf("preview view %d x %d device pixels (about the editor's preview in a 1440 x 900 window): canvas drawn at "
                "%d x %d (factor %.3f) instead of %d x %d\n",
                kView.width(), kView.height(), renderer.canvas().width(), renderer.canvas().height(), factor,
                full.canvas().width(), full.canvas().height());
    StudioMedia* media = StudioMedia::instance();
    const auto open = [&] {
        auto reader = media->open(clip);
        if (!reader) {
            std::fprintf(stderr, "open failed: %s\n", qPrintable(reader.error()));
            std::exit(1);
        }
        return std::move(*reader);
    };

    // The worker's work from `from` for at most `most` pictures: read, draw, mix the sound.
    struct Run {
        int pictures = 0;
        double drawing = 0;
        double seconds = 0;
    };
    const auto play = [&](const StudioRenderer& drawer, double from, int most) {
        Run run;
        run.seconds = bench::seconds([&] {
            auto reader = open();
            reader->seek(from);
            std::vector<float> sound;
            for (; run.pictures < most; ++run.pictures) {
                auto next = reader->next();
                if (!next || !*next) break;
                const StudioMedia::Frame& f = **next;
                run.drawing += bench::seconds([&] { (void)drawer.render(wrap(f), f.time); });
                sound.clear();
                reader->sound(sound, PlaybackStream::rate / 60);
            }
        });
        return run;
    };
    // What the preview cost before, at the export's canvas: the two seconds of the first zoom, in
    // the fresh process as the preview starts (drawing there is far slower than once warmed).
    const Run whole = play(full, 1.0, 120);
    const double processorBefore = processorSeconds();
    const Run view = play(renderer, 0, std::numeric_limits<int>::max());
    const double processor = processorSeconds() - processorBefore;
    const int pictures = view.pictures;
    const double ours = view.seconds;
    const double theirs = bench::seconds([&] {
        bench::runTool("ffmpeg", {"-hide_banner", "-loglevel", "error", "-threads", "1", "-i", clip, "-f", "null", "-"});
    });
    std::printf("%d pictures read and drawn at the view's size: %.1f a second on the preview's worker (goal >= 60)\n",
                pictures, pictures / ours);
    std::printf("processor time of the preview (worker and decoder threads): %.2f s, %.1f ms a picture\n", processor,
                1000 * processor / std::max(pictures, 1));
    std::printf("at the full canvas instead: %.1f pictures a second\n", whole.pictures / whole.seconds);
    std::printf("drawing one picture: %.1f ms at the view's size; %.1f ms at the full canvas\n",
                1000 * view.drawing / std::max(pictures, 1), 1000 * whole.drawing / std::max(whole.pictures, 1));
    bench::report("20 s of 1080p60 read and drawn for a 960 x 570 preview", ours, theirs, "ffmpeg decode only", 4.0);
    return 0;
}
