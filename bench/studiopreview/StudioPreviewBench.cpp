// The studio preview's worker on a 20 s 1080p60 recording with sound, zoomed every few seconds:
// every picture read and drawn by the frame renderer, and the sound mixed, as fast as one thread
// goes, beside ffmpeg decoding the same file to nothing (what any player must do at least, with
// one thread as ours). Prints both times, the pictures per second the preview can show (goal >= 60,
// else it skips pictures) and the ratio.
//
// Usage: bench_studiopreview <scratch folder>

#include "../StudioBenchClip.h"

#include "platform/AudioPlayback.h"
#include "system/studio/StudioMedia.h"
#include "system/studio/StudioRenderer.h"

#include <QApplication>

#include <cstdio>

using namespace velto;

constexpr double kSeconds = 20;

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
    const StudioRenderer renderer(p, 1);
    StudioMedia* media = StudioMedia::instance();
    int pictures = 0;
    const double ours = bench::seconds([&] {
        auto reader = media->open(clip);
        if (!reader) {
            std::fprintf(stderr, "open failed: %s\n", qPrintable(reader.error()));
            std::exit(1);
        }
        std::vector<float> sound;
        for (;;) {
            auto next = (*reader)->next();
            if (!next || !*next) break;
            const StudioMedia::Frame& f = **next;
            const QImage source(reinterpret_cast<const uchar*>(f.pixels.constData()), f.width, f.height, f.width * 4,
                                QImage::Format_RGB32);
            (void)renderer.render(source, f.time);
            sound.clear();
            (*reader)->sound(sound, PlaybackStream::rate / 60);
            ++pictures;
        }
    });
    const double theirs = bench::seconds([&] {
        bench::runTool("ffmpeg", {"-hide_banner", "-loglevel", "error", "-threads", "1", "-i", clip, "-f", "null", "-"});
    });
    std::printf("%d pictures drawn: %.1f a second on the preview's worker (goal >= 60)\n", pictures, pictures / ours);
    bench::report("20 s of 1080p60 read and drawn", ours, theirs, "ffmpeg decode only", 4.0);
    return 0;
}
