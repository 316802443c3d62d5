// The studio's self-check: its made-up track, where it writes its frame, and the real binary
// headless: the editor's snapshot beside the frame of a clip, the snapshot alone for a file that
// is no video, and the project left in its private container's studio.json.

#include "app/selfcheck/StudioProbe.h"
#include "core/persistence/JsonCoding.h"
#include "core/studio/StudioProject.h"
#include "support/TestEnvironment.h"
#include "support/ToolRun.h"

#include <QProcess>

#include <gtest/gtest.h>

using namespace velto;

namespace {

// Runs the real binary's studio self-check headless on `video`, writing beside out/studio.png.
int probeStudio(const test::ScratchDir& dir, const QString& video) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("TMPDIR", dir.file("tmp"));
    environment.remove("DISPLAY");
    environment.remove("WAYLAND_DISPLAY");
    environment.remove("QT_QPA_PLATFORM");
    process.setProcessEnvironment(environment);
    process.start(test::veltoBinary(), {"--probe-studio", dir.file("out/studio.png"), video});
    if (!process.waitForFinished(120000)) {
        process.kill();
        return -1;
    }
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

}  // namespace

TEST(StudioProbe, TheMadeUpTrackCoversTheRecordingAndItsFrameGoesBesideTheOutput) {
    const CursorTrack ten = StudioProbe::madeUpTrack(10);
    ASSERT_EQ(ten.samples.size(), 301u);
    EXPECT_EQ(ten.samples.back().t, 10);
    EXPECT_NEAR(ten.samples[45].x, 0.3 + 0.1 * std::sin(1.5), 1e-12);
    EXPECT_NEAR(ten.samples[45].y, 0.4 + 0.05 * std::cos(1.5), 1e-12);
    EXPECT_EQ(ten.clicks, (std::vector<ClickEvent>{{1.2, 0.4, 0.4, false}, {2.0, 0.42, 0.42, false}}));
    EXPECT_TRUE(ten.keys.empty());

    const StudioProject unreadable = StudioProbe::project("/v/x.mov", std::nullopt, std::nullopt, QDateTime());
    EXPECT_EQ(unreadable.duration, 4);
    EXPECT_EQ(unreadable.track->samples.size(), 121u);
    EXPECT_EQ(unreadable.style.background, StudioBackground::wallpaper(StudioProbe::wallpaper));
    EXPECT_FALSE(unreadable.zooms.empty());

    for (const auto& [output, frame] : {std::pair{"out/studio.png", "out/studio.quadro.png"},
                                       std::pair{"/tmp/a/studio", "/tmp/a/studio.quadro.png"},
                                       std::pair{"/tmp/a.b/c.d.png", "/tmp/a.b/c.d.quadro.png"},
                                       std::pair{"/tmp/a.b/c", "/tmp/a.b/c.quadro.png"}})
        EXPECT_EQ(StudioProbe::framePath(output), frame) << output;
}

namespace {

// The projects the runs left in their private containers under `tmp`.
std::vector<StudioProject> probeProjects(const QString& tmp) {
    std::vector<StudioProject> all;
    for (const QString& folder : QDir(tmp).entryList({"VeltoDeckStudioProbe-*"}, QDir::Dirs)) {
        QFile file(tmp + "/" + folder + "/support/studio.json");
        if (!file.open(QIODevice::ReadOnly)) continue;
        for (StudioProject& p : json::decode<std::vector<StudioProject>>(json::parse(file.readAll().toStdString())))
            all.push_back(std::move(p));
    }
    return all;
}

}  // namespace

TEST(StudioProbe, TheBinaryWritesTheSnapshotBesideTheFrameAndTheSnapshotAloneForAFileThatIsNoVideo) {
    test::ScratchDir dir;
    QDir(dir.path()).mkpath("out");
    QDir(dir.path()).mkpath("tmp");
    const auto velto = [&](const QString& video) { return probeStudio(dir, video); };
    struct Case {
        const char* size;
        QSize frame;
    };
    for (const Case& c : {Case{"1920x1080", QSize(1920, 1140)}, Case{"2880x1800", QSize(1920, 1256)}}) {
        SCOPED_TRACE(c.size);
        const QString clip = dir.file(QStringLiteral("clip-%1.mp4").arg(c.size));
        test::runTool("ffmpeg", {"-hide_banner", "-loglevel", "error", "-f", "lavfi", "-i",
                                 QStringLiteral("color=c=0x3060c0:s=%1:r=30:d=3").arg(c.size), "-c:v", "libx264",
                                 "-preset", "ultrafast", "-pix_fmt", "yuv420p", clip});
        QFile::remove(dir.file("out/studio.quadro.png"));
        QFile::remove(dir.file("out/studio.png"));
        EXPECT_EQ(velto(clip), 0);
        EXPECT_EQ(QImage(dir.file("out/studio.png")).size(), QSize(1240, 800));
        const QImage frame(dir.file("out/studio.quadro.png"));
        ASSERT_FALSE(frame.isNull());
        EXPECT_EQ(frame.size(), c.frame);
        // The wallpaper path names no file here: a black canvas around the blue video.
        EXPECT_EQ(frame.pixel(4, 4) & 0xffffff, 0u);
        const QColor middle = frame.pixelColor(frame.width() / 2, frame.height() / 2);
        EXPECT_GT(middle.blue(), 150);
        EXPECT_LT(middle.red(), 80);
    }
    QDir(dir.file("out")).removeRecursively();
    QDir(dir.file("tmp")).removeRecursively();
    QDir(dir.path()).mkpath("out");
    QDir(dir.path()).mkpath("tmp");
    const QString text = dir.file("notas.mp4");
    test::writeAll(text, "not a movie");
    EXPECT_EQ(velto(text), 0);
    EXPECT_EQ(QDir(dir.file("out")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{"studio.png"});
    const QImage snapshot(dir.file("out/studio.png"));
    EXPECT_EQ(snapshot.size(), QSize(1240, 800));
    // The editor's last save: the project over 4 s, its track sampled 121 times.
    const auto projects = probeProjects(dir.file("tmp"));
    ASSERT_EQ(projects.size(), 1u);
    EXPECT_EQ(projects.front().videoPath, text);
    EXPECT_DOUBLE_EQ(projects.front().duration, 4);
    EXPECT_EQ(projects.front().track->samples.size(), 121u);
}

TEST(StudioProbe, AnOutputWithoutAnExtensionKeepsItsNameAndTheFrameGoesBesideIt) {
    test::ScratchDir dir;
    QDir(dir.path()).mkpath("out");
    const QString clip = dir.file("clip.mp4");
    test::runTool("ffmpeg", {"-hide_banner", "-loglevel", "error", "-f", "lavfi", "-i", "testsrc=s=1280x720:r=30:d=3",
                             "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", clip});
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("TMPDIR", dir.path());
    environment.remove("DISPLAY");
    environment.remove("WAYLAND_DISPLAY");
    environment.remove("QT_QPA_PLATFORM");
    process.setProcessEnvironment(environment);
    process.start(test::veltoBinary(), {"--probe-studio", dir.file("out/studio"), clip});
    ASSERT_TRUE(process.waitForFinished(120000));
    EXPECT_EQ(QDir(dir.file("out")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
              (QStringList{"studio", "studio.quadro.png"}));
    EXPECT_EQ(QImage(dir.file("out/studio"), "PNG").size(), QSize(1240, 800));
}

// A clip the file says to turn (as phones write them) gives the frame of the same clip written upright.
TEST(StudioProbe, ATurnedClipGivesTheFrameOfItsUprightCopy) {
    test::ScratchDir dir;
    QDir(dir.path()).mkpath("out");
    QDir(dir.path()).mkpath("tmp");
    const QString lying = dir.file("deitado.mp4"), turned = dir.file("girado.mp4"), upright = dir.file("em-pe.mp4");
    test::runTool("ffmpeg", {"-hide_banner", "-loglevel", "error", "-f", "lavfi", "-i",
                             "color=c=0x3060c0:s=640x400:r=30:d=3,drawbox=x=0:y=0:w=200:h=120:color=white:t=fill",
                             "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", lying});
    test::runTool("ffmpeg", {"-hide_banner", "-loglevel", "error", "-i", lying, "-c", "copy", "-metadata:s:v:0",
                             "rotate=90", turned});
    // FFmpeg's command line turns it as it shows it.
    test::runTool("ffmpeg", {"-hide_banner", "-loglevel", "error", "-i", turned, "-c:v", "libx264", "-preset",
                             "ultrafast", "-pix_fmt", "yuv420p", upright});
    const auto frameOf = [&](const QString& clip) {
        QFile::remove(dir.file("out/studio.quadro.png"));
        EXPECT_EQ(probeStudio(dir, clip), 0);
        return QImage(dir.file("out/studio.quadro.png")).convertToFormat(QImage::Format_RGB32);
    };
    const QImage fromTurned = frameOf(turned), fromUpright = frameOf(upright), fromLying = frameOf(lying);
    ASSERT_FALSE(fromTurned.isNull());
    ASSERT_FALSE(fromUpright.isNull());
    EXPECT_EQ(fromTurned.size(), fromUpright.size());
    EXPECT_NE(fromTurned.size(), fromLying.size());
    ASSERT_EQ(fromTurned.size(), fromUpright.size());
    double difference = 0;
    for (int y = 0; y < fromTurned.height(); y += 4)
        for (int x = 0; x < fromTurned.width(); x += 4)
            difference += std::abs(qGreen(fromTurned.pixel(x, y)) - qGreen(fromUpright.pixel(x, y)));
    EXPECT_LT(difference / (fromTurned.width() / 4.0 * fromTurned.height() / 4.0), 2.0);
}
