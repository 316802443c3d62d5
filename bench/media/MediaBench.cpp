// The image and video engines beside the command-line tools a user would otherwise run, on the
// same input in one run: WebP against cwebp, halving a 24-megapixel JPEG against ImageMagick,
// and a video export against the ffmpeg tool with the same encoder settings. Prints each median
// time and the ratio ours / theirs.
//
// Usage: bench_media webp|resize|video <scratch folder>

#include "core/files/JobProgress.h"
#include "core/support/Clock.h"
#include "system/fileprocessing/ImageProcessor.h"
#include "system/fileprocessing/VideoProcessor.h"

#include "../BenchPictures.h"
#include "../BenchTiming.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace velto;
using namespace velto::bench;

namespace {

void clear(const QString& path) { QFile::remove(path); }

// WebP at quality 80 from a JPEG photograph of 2, 6 and 24 megapixels, beside cwebp -q 80 on the
// same file.
int webp(const QDir& dir) {
    struct Size {
        int width, height;
        const char* name;
    };
    const Size sizes[] = {{1800, 1200, "webp 2 MP q80"}, {3000, 2000, "webp 6 MP q80"}, {6000, 4000, "webp 24 MP q80"}};
    for (const Size& size : sizes) {
        const QString source = dir.filePath("foto.jpg");
        QFile::remove(source);
        photo(size.width, size.height).save(source, "jpeg", 92);
        const QString ours = dir.filePath("foto.webp");
        const QString theirs = dir.filePath("cwebp.webp");
        ImageJobOptions options;
        options.format = ImageFormat::webp;
        options.quality = 0.8;
        clear(ours);
        ImageProcessor::process(source, options);  // loads the codec module once, as a running app has
        clear(ours);
        const auto [a, b] = medians(
            5, [&] { ImageProcessor::process(source, options); },
            [&] { runTool("cwebp", {"-quiet", "-q", "80", source, "-o", theirs}); }, [&] { clear(ours); });
        report(size.name, a, b, "cwebp -q 80", 1.0, QFileInfo(ours).size(), QFileInfo(theirs).size());
        clear(ours);
    }
    return 0;
}

int resize(const QDir& dir) {
    const QString source = dir.filePath("foto.jpg");
    photo(6000, 4000).save(source, "jpeg", 92);
    const QString ours = dir.filePath("foto (otimizada).jpg");
    const QString theirs = dir.filePath("convert.jpg");
    ImageJobOptions options;
    options.format = ImageFormat::jpeg;
    options.quality = 0.8;
    options.resize = ImageJobOptions::Percent{50};
    ImageProcessor::process(source, options);
    clear(ours);
    const auto [a, b] = medians(
        5, [&] { ImageProcessor::process(source, options); },
        [&] { runTool("convert", {source, "-resize", "50%", "-quality", "80", theirs}); }, [&] { clear(ours); });
    report("24 MP JPEG to 50%", a, b, "convert -resize 50%", 0.8, QFileInfo(ours).size(), QFileInfo(theirs).size());
    return 0;
}

int video(const QDir& dir) {
    const QString source = dir.filePath("clip.mp4");
    runTool("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i", "testsrc2=size=1920x1080:rate=30:duration=6", "-f",
                       "lavfi", "-i", "sine=frequency=440:duration=6", "-c:v", "libx264", "-preset", "ultrafast",
                       "-pix_fmt", "yuv420p", "-c:a", "aac", source});
    const QString ours = dir.filePath("clip (convertido).mp4");
    const QString theirs = dir.filePath("ffmpeg.mp4");
    ManualClock clock;
    JobProgress progress(clock, nullptr);
    struct Case {
        VideoPreset preset;
        QStringList settings;
        const char* name;
    };
    const Case cases[] = {
        {VideoPreset::h264_720,
         {"-vf", "scale=1280:720:flags=bicubic,format=yuv420p,setsar=1", "-c:v", "libx264", "-crf", "21", "-preset",
          "medium"},
         "video 6 s 1080p to h264_720"},
        {VideoPreset::hevc1080,
         {"-vf", "scale=1920:1080:flags=bicubic,format=yuv420p,setsar=1", "-c:v", "libx265", "-crf", "26", "-preset",
          "medium", "-x265-params", "log-level=error", "-tag:v", "hvc1"},
         "video 6 s 1080p to hevc1080"},
    };
    for (const Case& c : cases) {
        QStringList args{"-v", "error", "-y", "-i", source};
        args << c.settings << "-c:a" << "aac" << "-b:a" << "128k" << "-ac" << "2" << "-movflags" << "+faststart"
             << theirs;
        const auto [a, b] = medians(
            3,
            [&] {
                if (!VideoProcessor::exportVideo(source, c.preset, std::nullopt, progress)) std::exit(1);
            },
            [&] { runTool("ffmpeg", args); }, [&] { clear(ours); });
        report(c.name, a, b, "ffmpeg", 1.05, QFileInfo(ours).size(), QFileInfo(theirs).size());
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_media webp|resize|video <scratch folder>\n");
        return 2;
    }
    const QString what = argv[1];
    QDir dir(argv[2]);
    if (what == "webp") return webp(dir);
    if (what == "resize") return resize(dir);
    if (what == "video") return video(dir);
    return 2;
}
