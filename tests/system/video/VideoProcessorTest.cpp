#include "core/files/JobProgress.h"
#include "core/support/Clock.h"
#include "support/TestEnvironment.h"
#include "support/ToolRun.h"
#include "system/fileprocessing/VideoProcessor.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace velto;

namespace {

// A clip of FFmpeg's test pattern with a tone, made by the ffmpeg tool.
void makeClip(const QString& path, const QString& size, double seconds, bool audio = true) {
    QStringList args{"-v", "error", "-y", "-f", "lavfi", "-i",
                     QStringLiteral("testsrc=size=%1:rate=10:duration=%2").arg(size).arg(seconds)};
    if (audio) args << "-f" << "lavfi" << "-i" << QStringLiteral("sine=frequency=440:duration=%1").arg(seconds);
    args << "-c:v" << "libx264" << "-preset" << "ultrafast" << "-pix_fmt" << "yuv420p";
    if (audio) args << "-c:a" << "aac";
    args << path;
    test::runTool("ffmpeg", args);
}

struct StreamFacts {
    QString codec, tag;
    int width = 0, height = 0;
};

// "codec_type" → facts of the first stream of that type, by ffprobe.
std::map<QString, StreamFacts> probe(const QString& path) {
    const QString out = QString::fromUtf8(test::runTool("ffprobe", {"-v", "error", "-show_entries",
                                                          "stream=codec_type,codec_name,codec_tag_string,width,height",
                                                          "-of", "compact=p=0:nk=0", path}));
    std::map<QString, StreamFacts> facts;
    for (const QString& line : out.split('\n', Qt::SkipEmptyParts)) {
        std::map<QString, QString> kv;
        for (const QString& pair : line.split('|')) kv[pair.section('=', 0, 0)] = pair.section('=', 1);
        const QString type = kv["codec_type"];
        if (facts.count(type)) continue;
        facts[type] = {kv["codec_name"], kv["codec_tag_string"], kv["width"].toInt(), kv["height"].toInt()};
    }
    return facts;
}

// The top-level boxes of an MPEG-4 file, in order.
QStringList topLevelBoxes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    QStringList boxes;
    qint64 offset = 0;
    while (offset + 8 <= file.size()) {
        file.seek(offset);
        const QByteArray head = file.read(16);
        quint64 size = (quint64(quint8(head[0])) << 24) | (quint8(head[1]) << 16) | (quint8(head[2]) << 8) | quint8(head[3]);
        if (size == 1 && head.size() >= 16) {
            size = 0;
            for (int i = 8; i < 16; ++i) size = (size << 8) | quint8(head[i]);
        }
        boxes << QString::fromLatin1(head.mid(4, 4));
        if (size < 8) break;
        offset += qint64(size);
    }
    return boxes;
}

// Lets every report through: each reading of the time is a second later.
class SteppingClock final : public Clock {
public:
    QDateTime now() const override { return {}; }
    double elapsed() const override { return m_t += 1; }
    TimerId schedule(double, std::function<void()>) override { return 1; }
    void cancel(TimerId) override {}

private:
    mutable double m_t = 0;
};

class VideoProcessorTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_clips = new test::ScratchDir;
        makeClip(s_clips->file("wide.mov"), "2048x1152", 1.0);
        makeClip(s_clips->file("small.mp4"), "320x240", 0.5);
        // Stored landscape, shown portrait: a phone's upright recording.
        makeClip(s_clips->file("landscape.mp4"), "640x360", 0.5);
        test::runTool("ffmpeg", {"-v", "error", "-y", "-i", s_clips->file("landscape.mp4"), "-c", "copy", "-metadata:s:v:0",
                       "rotate=90", s_clips->file("turned.mp4")});
        test::runTool("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i", "sine=duration=0.5", "-c:a", "aac",
                       s_clips->file("tone.m4a")});
    }
    static void TearDownTestSuite() {
        delete s_clips;
        s_clips = nullptr;
    }

    // A copy of a clip in this test's own folder.
    QString clip(const QString& name, const QString& as) {
        const QString path = dir.file(as);
        EXPECT_TRUE(QFile::copy(s_clips->file(name), path));
        return path;
    }

    QStringList files() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

    static test::ScratchDir* s_clips;
    test::ScratchDir dir;
    SteppingClock clock;
    std::vector<double> fractions;
    JobProgress progress{clock, [this](std::optional<double> f, std::optional<QString>) {
                             if (f) fractions.push_back(*f);
                         }};
};
test::ScratchDir* VideoProcessorTest::s_clips = nullptr;

}  // namespace

TEST(VideoPreset, PresetsAreListedWithTheirTitles) {
    const std::pair<VideoPreset, const char*> rows[] = {
        {VideoPreset::hevc1080, "HEVC 1080p (menor, alta qualidade)"},
        {VideoPreset::h264_1080, "H.264 1080p (mais compatível)"},
        {VideoPreset::h264_720, "H.264 720p"},
        {VideoPreset::small, "Compacto (qualidade média)"},
    };
    for (std::size_t i = 0; i < allVideoPresets.size(); ++i) {
        EXPECT_EQ(allVideoPresets[i], rows[i].first);
        EXPECT_EQ(title(rows[i].first), QString::fromUtf8(rows[i].second));
        EXPECT_EQ(videoPreset(rawValue(rows[i].first)), rows[i].first);
    }
    EXPECT_EQ(rawValue(VideoPreset::h264_1080), "h264_1080");
    EXPECT_EQ(videoPreset("HEVC1080"), std::nullopt);
}

TEST_F(VideoProcessorTest, HevcFitsWithin1080pTaggedHvc1WithAacAndTheIndexFirst) {
    const QString source = clip("wide.mov", "clip.mov");
    auto output = VideoProcessor::exportVideo(source, VideoPreset::hevc1080, std::nullopt, progress);
    ASSERT_TRUE(output) << output.error().description().toStdString();
    EXPECT_EQ(*output, dir.file("clip (convertido).mp4"));

    auto facts = probe(*output);
    EXPECT_EQ(facts["video"].codec, "hevc");
    EXPECT_EQ(facts["video"].tag, "hvc1");
    EXPECT_EQ(facts["video"].width, 1920);
    EXPECT_EQ(facts["video"].height, 1080);
    EXPECT_EQ(facts["audio"].codec, "aac");
    const QStringList boxes = topLevelBoxes(*output);
    ASSERT_TRUE(boxes.contains("moov") && boxes.contains("mdat")) << boxes.join(' ').toStdString();
    EXPECT_LT(boxes.indexOf("moov"), boxes.indexOf("mdat"));

    // Progress follows the frames written, never backwards, up to about the end.
    ASSERT_GE(fractions.size(), 5u);
    EXPECT_TRUE(std::is_sorted(fractions.begin(), fractions.end()));
    EXPECT_GE(fractions.back(), 0.85);
    EXPECT_LE(fractions.back(), 1.0);

    // A second export never replaces the first.
    auto second = VideoProcessor::exportVideo(source, VideoPreset::small, std::nullopt, progress);
    ASSERT_TRUE(second);
    EXPECT_EQ(*second, dir.file("clip (convertido) 2.mp4"));
    EXPECT_EQ(probe(*second)["video"].width, 960);
    EXPECT_EQ(probe(*second)["video"].height, 540);
}

TEST_F(VideoProcessorTest, FramesAreFittedTurnedUprightAndNeverEnlarged) {
    struct Case {
        const char* clip;
        VideoPreset preset;
        int width, height;
        const char* codec;
    };
    const Case cases[] = {
        {"small.mp4", VideoPreset::h264_720, 320, 240, "h264"},
        {"small.mp4", VideoPreset::hevc1080, 320, 240, "hevc"},
        {"wide.mov", VideoPreset::h264_720, 1280, 720, "h264"},
        {"turned.mp4", VideoPreset::h264_1080, 360, 640, "h264"},
        {"wide.mov", VideoPreset::h264_1080, 1920, 1080, "h264"},
    };
    for (const Case& c : cases) {
        test::ScratchDir out;
        auto output = VideoProcessor::exportVideo(s_clips->file(c.clip), c.preset, out.path(), progress);
        ASSERT_TRUE(output) << c.clip << ": " << output.error().description().toStdString();
        EXPECT_EQ(QFileInfo(*output).absolutePath(), QFileInfo(out.path()).absoluteFilePath());
        auto facts = probe(*output);
        EXPECT_EQ(facts["video"].codec, c.codec) << c.clip;
        EXPECT_EQ(facts["video"].width, c.width) << c.clip << " " << rawValue(c.preset).toStdString();
        EXPECT_EQ(facts["video"].height, c.height) << c.clip << " " << rawValue(c.preset).toStdString();
        EXPECT_EQ(facts["audio"].codec, "aac");
    }
}

TEST_F(VideoProcessorTest, ACancelLeavesNoFileAndEndsCancelled) {
    const QString source = clip("wide.mov", "clip.mov");
    SteppingClock cancelClock;
    // The export sees the request right after its first progress report, in the middle of the video.
    JobProgress cancelling{cancelClock, [&cancelling](std::optional<double>, std::optional<QString>) {
                               cancelling.requestCancel();
                           }};
    auto output = VideoProcessor::exportVideo(source, VideoPreset::h264_1080, std::nullopt, cancelling);
    ASSERT_FALSE(output);
    EXPECT_EQ(output.error().kind, VideoError::Kind::cancelled);
    EXPECT_EQ(output.error().toJobError().kind, JobError::Kind::cancelled);
    EXPECT_EQ(files(), QStringList{"clip.mov"});
}

TEST_F(VideoProcessorTest, WithoutADecodableVideoStreamNothingIsWritten) {
    const QString tone = clip("tone.m4a", "tom.m4a");
    const QString text = dir.file("notas.mov");
    test::writeAll(text, "not a video at all");
    for (const QString& source : {tone, text}) {
        auto output = VideoProcessor::exportVideo(source, VideoPreset::hevc1080, std::nullopt, progress);
        ASSERT_FALSE(output) << source.toStdString();
        EXPECT_EQ(output.error().kind, VideoError::Kind::unsupported);
        EXPECT_EQ(output.error().description(), "Este vídeo não pode ser convertido com a predefinição escolhida.");
    }
    EXPECT_EQ(files(), (QStringList{"notas.mov", "tom.m4a"}));
}

namespace {
bool mapped(const char* library) { return test::readAll("/proc/self/maps").contains(library); }
}  // namespace

TEST_F(VideoProcessorTest, FFmpegIsMappedOnlyOnceAVideoIsExported) {
    // Linked in, FFmpeg's libraries would cost every idle process tens of megabytes.
    if (mapped("libavcodec")) GTEST_SKIP() << "an earlier test of this process loaded the module";
    EXPECT_FALSE(mapped("libx264"));
    auto output = VideoProcessor::exportVideo(s_clips->file("small.mp4"), VideoPreset::small, dir.path(), progress);
    ASSERT_TRUE(output);
    EXPECT_TRUE(mapped("libavcodec"));
}
