#include "core/files/JobProgress.h"
#include "core/support/Clock.h"
#include "support/ObeyFilePermissions.h"
#include "support/OddFiles.h"
#include "support/TestEnvironment.h"
#include "support/ToolRun.h"
#include "system/fileprocessing/VideoProcessor.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace velto;

namespace velto {
void PrintTo(const VideoLosses& l, std::ostream* os) {
    *os << "{endedEarly " << l.endedEarly << ", otherAudioTracks " << l.otherAudioTracks << ", subtitles "
        << l.subtitles << "}";
}
}  // namespace velto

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
    QString sampleAspect;  // "1:1", or "N/A" / "0:1" when none is written (square)
    double duration = 0;
    int count = 0;  // streams of this type
};

// "codec_type" → facts of the first stream of that type, by ffprobe.
std::map<QString, StreamFacts> probe(const QString& path) {
    const QString out = QString::fromUtf8(test::runTool(
        "ffprobe", {"-v", "error", "-show_entries",
                    "stream=codec_type,codec_name,codec_tag_string,width,height,sample_aspect_ratio,duration", "-of",
                    "compact=p=0:nk=0", path}));
    std::map<QString, StreamFacts> facts;
    for (const QString& line : out.split('\n', Qt::SkipEmptyParts)) {
        std::map<QString, QString> kv;
        for (const QString& pair : line.split('|')) kv[pair.section('=', 0, 0)] = pair.section('=', 1);
        const QString type = kv["codec_type"];
        if (facts.count(type)) {
            ++facts[type].count;
            continue;
        }
        facts[type] = {kv["codec_name"],         kv["codec_tag_string"],       kv["width"].toInt(), kv["height"].toInt(),
                       kv["sample_aspect_ratio"], kv["duration"].toDouble(), 1};
    }
    return facts;
}

bool squarePixels(const StreamFacts& video) {
    return video.sampleAspect == "1:1" || video.sampleAspect == "0:1" || video.sampleAspect == "N/A" ||
           video.sampleAspect.isEmpty();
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

// Sources as other programs leave them, made by the ffmpeg tool: pixels that are not square with
// the shape stated by the container only, an MPEG-4 file cut after its index, extra tracks.
void makeOddSources(const test::ScratchDir& d) {
    const QStringList quiet{"-v", "error", "-y"};
    // PAL DVD pictures shown 16:9: 720 × 576 stored, 1024 × 576 shown.
    makeClip(d.file("pal.mp4"), "720x576", 0.5, false);
    test::runTool("ffmpeg", quiet + QStringList{"-i", d.file("pal.mp4"), "-c", "copy", "-aspect", "16:9", d.file("anamorphic.mkv")});
    test::runTool("ffmpeg", quiet + QStringList{"-i", d.file("pal.mp4"), "-c", "copy", "-aspect", "16:9", d.file("anamorphic.mov")});
    // 4097 × 3 stored, about 768 × 3 shown.
    test::runTool("ffmpeg", quiet + QStringList{"-f", "lavfi", "-i", "testsrc=size=4097x3:rate=10:duration=0.5", "-vf",
                                                "setsar=3/16", "-c:v", "ffv1", d.file("sliver.mkv")});
    // Four seconds with the index first, cut at 60 %: samples past the end are listed.
    makeClip(d.file("whole.mp4"), "320x240", 4.0);
    test::runTool("ffmpeg", quiet + QStringList{"-i", d.file("whole.mp4"), "-c", "copy", "-movflags", "+faststart",
                                                d.file("indexed.mp4")});
    const QByteArray whole = test::readAll(d.file("indexed.mp4"));
    test::writeAll(d.file("cut.mp4"), whole.first(whole.size() * 6 / 10));
    // Cut without re-encoding, between key frames: an edit list hides what precedes the cut.
    makeClip(d.file("keyed.mp4"), "320x240", 3.0);
    test::runTool("ffmpeg", quiet + QStringList{"-ss", "0.7", "-i", d.file("keyed.mp4"), "-t", "1.5", "-c", "copy",
                                                d.file("trimmed.mp4")});
    // Two sound tracks; a sound track and subtitles.
    test::runTool("ffmpeg", quiet + QStringList{"-f", "lavfi", "-i", "testsrc=size=320x240:rate=10:duration=0.5", "-f",
                                                "lavfi", "-i", "sine=frequency=440:duration=0.5", "-f", "lavfi", "-i",
                                                "sine=frequency=880:duration=0.5", "-map", "0", "-map", "1", "-map", "2",
                                                "-c:v", "libx264", "-preset", "ultrafast", "-c:a", "aac",
                                                d.file("dubbed.mkv")});
    test::writeAll(d.file("lines.srt"), "1\n00:00:00,000 --> 00:00:00,400\nOlá\n");
    test::runTool("ffmpeg", quiet + QStringList{"-i", d.file("small.mp4"), "-i", d.file("lines.srt"), "-map", "0", "-map",
                                                "1", "-c", "copy", "-c:s", "srt", d.file("subtitled.mkv")});
}

class VideoProcessorTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_clips = new test::ScratchDir;
        makeClip(s_clips->file("wide.mov"), "2048x1152", 1.0);
        makeClip(s_clips->file("small.mp4"), "320x240", 0.5);
        makeOddSources(*s_clips);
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
    EXPECT_EQ(output->path, dir.file("clip (convertido).mp4"));

    auto facts = probe(output->path);
    EXPECT_EQ(facts["video"].codec, "hevc");
    EXPECT_EQ(facts["video"].tag, "hvc1");
    EXPECT_EQ(facts["video"].width, 1920);
    EXPECT_EQ(facts["video"].height, 1080);
    EXPECT_EQ(facts["audio"].codec, "aac");
    const QStringList boxes = topLevelBoxes(output->path);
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
    EXPECT_EQ(second->path, dir.file("clip (convertido) 2.mp4"));
    EXPECT_EQ(probe(second->path)["video"].width, 960);
    EXPECT_EQ(probe(second->path)["video"].height, 540);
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
        EXPECT_EQ(QFileInfo(output->path).absolutePath(), QFileInfo(out.path()).absoluteFilePath());
        auto facts = probe(output->path);
        EXPECT_EQ(facts["video"].codec, c.codec) << c.clip;
        EXPECT_EQ(facts["video"].width, c.width) << c.clip << " " << rawValue(c.preset).toStdString();
        EXPECT_EQ(facts["video"].height, c.height) << c.clip << " " << rawValue(c.preset).toStdString();
        EXPECT_EQ(facts["audio"].codec, "aac");
    }
}

// Each source converts to square pixels at its displayed shape, and the result names what the
// output lacks of it.
TEST_F(VideoProcessorTest, OddSourcesKeepTheirShapeAndTheResultSaysWhatWasLeftOut) {
    struct Case {
        const char* clip;
        int width, height;
        VideoLosses losses;
        bool audio;
    };
    const Case cases[] = {
        {"small.mp4", 320, 240, {}, true},
        {"anamorphic.mkv", 1024, 576, {}, false},
        {"anamorphic.mov", 1024, 576, {}, false},
        // Shown 768 × 3: the height is the nearest even number, never 1920 wide.
        {"sliver.mkv", 768, 4, {}, false},
        {"cut.mp4", 320, 240, {.endedEarly = true}, true},
        {"trimmed.mp4", 320, 240, {}, true},
        {"dubbed.mkv", 320, 240, {.otherAudioTracks = true}, true},
        {"subtitled.mkv", 320, 240, {.subtitles = true}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clip);
        test::ScratchDir out;
        auto output = VideoProcessor::exportVideo(s_clips->file(c.clip), VideoPreset::h264_1080, out.path(), progress);
        if (!output) {
            ADD_FAILURE() << output.error().description().toStdString();
            continue;
        }
        EXPECT_EQ(output->losses, c.losses);
        auto facts = probe(output->path);
        EXPECT_EQ(facts["video"].width, c.width);
        EXPECT_EQ(facts["video"].height, c.height);
        EXPECT_TRUE(squarePixels(facts["video"])) << facts["video"].sampleAspect.toStdString();
        EXPECT_EQ(facts.count("audio"), c.audio ? 1u : 0u);
        EXPECT_EQ(facts.count("subtitle"), 0u);
        EXPECT_EQ(facts["audio"].count, c.audio ? 1 : 0);
    }

    // What was there of the cut file: about 60 % of its four seconds, not a fragment.
    auto cut = VideoProcessor::exportVideo(s_clips->file("cut.mp4"), VideoPreset::small, dir.path(), progress);
    ASSERT_TRUE(cut);
    const double seconds = probe(cut->path)["video"].duration;
    EXPECT_GT(seconds, 1.5);
    EXPECT_LT(seconds, 3.5);
}

TEST(VideoLosses, TheRemarkNamesEachLossInTurn) {
    const std::pair<VideoLosses, const char*> rows[] = {
        {{}, ""},
        {{.endedEarly = true}, " · o original termina antes do previsto"},
        {{.otherAudioTracks = true}, " · só a primeira faixa de áudio"},
        {{.subtitles = true}, " · legendas não incluídas"},
        {{true, true, true},
         " · o original termina antes do previsto · só a primeira faixa de áudio · legendas não incluídas"},
    };
    for (const auto& [losses, remark] : rows) EXPECT_EQ(losses.remark(), QString::fromUtf8(remark));
    VideoLosses some{.subtitles = true};
    some |= VideoLosses{.endedEarly = true};
    EXPECT_EQ(some, (VideoLosses{true, false, true}));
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

// A named pipe dropped on the tray as a movie: FFmpeg is never handed it (it would wait for a
// writer for ever), the result names it, and nothing is written.
TEST_F(VideoProcessorTest, APipeNamedLikeAMovieIsRefusedByName) {
    const QString pipe = dir.file("filme.mov");
    test::makeOddFile(test::OddFile::pipe, pipe, 0);
    std::optional<std::expected<VideoExport, VideoError>> output;
    ASSERT_TRUE(test::finishesBeside(pipe, [&] {
        output = VideoProcessor::exportVideo(pipe, VideoPreset::small, std::nullopt, progress);
    }));
    ASSERT_FALSE(*output);
    EXPECT_EQ(output->error().kind, VideoError::Kind::failed);
    EXPECT_EQ(output->error().description(), "filme.mov não é um arquivo comum (é um pipe nomeado) e não foi aberto.");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot), QStringList{"filme.mov"});
}

// A source that cannot be read says so, and what it is, never that the preset does not suit it;
// nothing is written beside it.
TEST_F(VideoProcessorTest, ASourceThatCannotBeReadSaysWhy) {
    test::makeOddFile(test::OddFile::unreadable, dir.file("trancado.mov"), 0);
    test::makeOddFile(test::OddFile::folder, dir.file("pasta.mov"), 0);
    test::makeOddFile(test::OddFile::deviceLink, dir.file("zero.mov"), 0);
    const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    struct Row {
        const char* name;
        const char* text;
    };
    const Row rows[] = {
        {"ausente.mov", "O vídeo “ausente.mov” não foi encontrado."},
        {"trancado.mov/filme.mov", "O vídeo “filme.mov” não foi encontrado."},
        {"trancado.mov", "Não foi possível ler o vídeo “trancado.mov”."},
        {"pasta.mov", "pasta.mov não é um arquivo comum (é uma pasta) e não foi aberto."},
        {"zero.mov", "zero.mov não é um arquivo comum (é um dispositivo de caracteres) e não foi aberto."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::expected<VideoExport, VideoError> output;
        {
            test::ObeyFilePermissions obey;
            output = VideoProcessor::exportVideo(dir.file(row.name), VideoPreset::small, std::nullopt, progress);
        }
        ASSERT_FALSE(output);
        EXPECT_EQ(output.error().kind, VideoError::Kind::failed);
        EXPECT_EQ(output.error().description(), QString::fromUtf8(row.text));
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot), before);
}
