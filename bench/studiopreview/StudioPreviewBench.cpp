// The studio preview's worker on a 20 s 1080p60 recording with sound, zoomed every few seconds:
// every picture read and drawn by the frame renderer, and the sound mixed, as fast as one thread
// goes, beside ffmpeg decoding the same file to nothing (what any player must do at least, with
// one thread as ours). Prints both times, the pictures per second the preview can show (goal >= 60,
// else it skips pictures) and the ratio.
//
// Usage: bench_studiopreview <scratch folder>

#include "../BenchTiming.h"

#include "platform/AudioPlayback.h"
#include "system/studio/StudioMedia.h"
#include "system/studio/StudioRenderer.h"

#include <QApplication>

#include <cstdio>

using namespace velto;

namespace {

constexpr double kSeconds = 20;

StudioProject project(const QString& video) {
    CursorTrack track;
    for (int i = 0; i <= int(kSeconds * 60); ++i)
        track.samples.push_back({i / 60.0, 0.5 + 0.3 * std::sin(i / 200.0), 0.5 + 0.2 * std::cos(i / 300.0)});
    StudioProject p(QUuid::createUuid(), video, kSeconds, std::move(track), StudioStyle(),
                    QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC));
    p.sourceSize = Size{1920, 1080};
    p.zooms.clear();
    for (double s = 1; s + 2 < kSeconds; s += 5)
        p.zooms.push_back({QUuid::createUuid(), s, s + 2, 2, false, false, Point{0.3, 0.4}, std::nullopt});
    return p;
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
    bench::runTool("ffmpeg", {"-y", "-hide_banner", "-loglevel", "error", "-f", "lavfi", "-i",
                              QStringLiteral("testsrc2=s=1920x1080:r=60:d=%1").arg(kSeconds), "-f", "lavfi", "-i",
                              QStringLiteral("sine=f=440:d=%1").arg(kSeconds), "-c:v", "libx264", "-preset",
                              "ultrafast", "-pix_fmt", "yuv420p", "-c:a", "aac", clip});
    const StudioProject p = project(clip);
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
