// The camera service over the real pipeline (FFmpeg, in its module) reading FFmpeg's moving test
// pattern or a small MJPEG file made by the test in place of a device: only the input differs
// from a camera's. And the V4L2 side on a machine without cameras.

#include "core/support/Clock.h"
#include "platform/linux/V4L2CameraDevices.h"
#include "platform/memory/MemoryCameraDevices.h"
#include "platform/memory/MemoryCaptureUse.h"
#include "support/TestEnvironment.h"
#include "support/ToolRun.h"
#include "system/camera/CameraService.h"

#include <QCryptographicHash>
#include <QImageReader>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace velto;

namespace {

bool waitFor(const std::function<bool()>& condition, int ms = 10000) { return QTest::qWaitFor(condition, ms); }

// This user may open the cameras.
MemoryCaptureUse& allowed() {
    static MemoryCaptureUse access;
    access.access = CaptureUse::CameraAccess::granted;
    return access;
}

CameraDevice pattern(const QString& id, int w, int h) {
    return MemoryCameraDevices::testPattern(id, QStringLiteral("Padrão ") + id, w, h, 30);
}

std::expected<QImage, QString> takePhoto(CameraService& camera) {
    std::optional<std::expected<QImage, QString>> result;
    camera.capturePhoto([&](std::expected<QImage, QString> photo) { result = std::move(photo); });
    EXPECT_TRUE(waitFor([&] { return result.has_value(); }));
    return result.value_or(std::unexpected(QStringLiteral("nada")));
}

QByteArray sha(const QString& path) {
    return QCryptographicHash::hash(test::readAll(path), QCryptographicHash::Sha256);
}

}  // namespace

bool mapped(const char* library) { return test::readAll("/proc/self/maps").contains(library); }

// The camera's libraries map megabytes: an idle application never loads them.
TEST(CameraService, FFmpegIsMappedOnlyOnceACameraStarts) {
    if (mapped("libavdevice")) GTEST_SKIP() << "an earlier test of this process loaded the module";
    ManualClock clock;
    MemoryCameraDevices cameras({pattern("a", 320, 240)});
    CameraService camera(cameras, allowed(), clock);
    camera.reloadDevices();
    camera.stop();
    EXPECT_FALSE(mapped("libavdevice"));
    EXPECT_FALSE(mapped("libswscale"));
    bool done = false;
    camera.start([&] { done = true; });
    ASSERT_TRUE(waitFor([&] { return done; }));
    EXPECT_TRUE(mapped("libavdevice"));
}

TEST(CameraService, TheTestPatternRunsAndGivesPreviewsAndWholePhotos) {
    ManualClock clock;
    MemoryCameraDevices cameras({pattern("a", 640, 360)});
    CameraService camera(cameras, allowed(), clock);
    EXPECT_EQ(camera.authorization(), PermissionStatus::granted());
    EXPECT_FALSE(camera.isRunning());
    EXPECT_EQ(cameras.listings, 0) << "nothing is listed before the first start";
    camera.setPreviewSize({160, 90});

    bool done = false;
    camera.start([&] { done = true; });
    ASSERT_TRUE(waitFor([&] { return done; }));
    EXPECT_TRUE(camera.isRunning());
    EXPECT_EQ(camera.selectedID(), "a");
    EXPECT_EQ(camera.lastError(), std::nullopt);
    ASSERT_TRUE(waitFor([&] { return !camera.previewFrame().isNull(); }));
    EXPECT_EQ(camera.previewFrame().size(), QSize(160, 90)) << "scaled down to cover the preview";
    // The pictures keep coming.
    QSignalSpy frames(&camera, &CameraService::previewFrameChanged);
    ASSERT_TRUE(waitFor([&] { return frames.count() >= 3; }));

    const auto photo = takePhoto(camera);
    ASSERT_TRUE(photo) << photo.error().toStdString();
    EXPECT_EQ(photo->size(), QSize(640, 360)) << "a photo is the whole picture";
    EXPECT_TRUE(camera.isRunning()) << "the preview goes on";

    camera.stop();
    EXPECT_FALSE(camera.isRunning());
    EXPECT_TRUE(camera.previewFrame().isNull());
    ASSERT_TRUE(waitFor([&] { return !camera.holdsCamera(); }));
    const auto late = takePhoto(camera);
    EXPECT_FALSE(late) << "no photo while stopped";
}

TEST(CameraService, AStopDuringTheStartEndsNotRunningAndReleasesTheCamera) {
    ManualClock clock;
    MemoryCameraDevices cameras({pattern("a", 320, 240)});
    CameraService camera(cameras, allowed(), clock);
    bool done = false;
    camera.start([&] { done = true; });
    camera.stop();
    ASSERT_TRUE(waitFor([&] { return done; }));
    EXPECT_FALSE(camera.isRunning()) << "the start was overtaken by the stop";
    ASSERT_TRUE(waitFor([&] { return !camera.holdsCamera(); }));
    QTest::qWait(50);
    EXPECT_FALSE(camera.holdsCamera());
    EXPECT_TRUE(camera.previewFrame().isNull());

    // Two starts: the later one decides.
    int answered = 0;
    camera.start([&] { ++answered; });
    camera.start([&] { ++answered; });
    ASSERT_TRUE(waitFor([&] { return answered == 2; }));
    EXPECT_TRUE(camera.isRunning());
}

TEST(CameraService, APhotoOnItsWayFailsWhenTheCameraStops) {
    ManualClock clock;
    MemoryCameraDevices cameras({pattern("a", 320, 240)});
    CameraService camera(cameras, allowed(), clock);
    bool done = false;
    camera.start([&] { done = true; });
    ASSERT_TRUE(waitFor([&] { return done && camera.isRunning(); }));
    std::optional<std::expected<QImage, QString>> result;
    camera.capturePhoto([&](std::expected<QImage, QString> photo) { result = std::move(photo); });
    camera.stop();
    ASSERT_TRUE(result);
    EXPECT_FALSE(*result);
}

TEST(CameraService, ChoosingACameraSwitchesWhileRunningAndOnlyRecordsWhileStopped) {
    ManualClock clock;
    MemoryCameraDevices cameras({pattern("a", 320, 240), pattern("b", 640, 480)});
    CameraService camera(cameras, allowed(), clock);
    camera.setPreviewSize({1000, 1000});  // larger than both: whole pictures
    bool done = false;
    camera.start([&] { done = true; });
    ASSERT_TRUE(waitFor([&] { return done && !camera.previewFrame().isNull(); }));
    EXPECT_EQ(camera.previewFrame().size(), QSize(320, 240));

    done = false;
    camera.select("b", [&] { done = true; });
    ASSERT_TRUE(waitFor([&] { return done; }));
    EXPECT_TRUE(camera.isRunning());
    ASSERT_TRUE(waitFor([&] { return camera.previewFrame().size() == QSize(640, 480); }));

    camera.stop();
    camera.select("a");
    EXPECT_EQ(camera.selectedID(), "a");
    EXPECT_FALSE(camera.isRunning());

    // The chosen camera unplugged: the first one listed takes its place.
    cameras.list = {pattern("c", 320, 240), pattern("b", 640, 480)};
    camera.reloadDevices();
    EXPECT_EQ(camera.selectedID(), "c");
    camera.select("b");
    cameras.list = {pattern("c", 320, 240), pattern("b", 640, 480)};
    camera.reloadDevices();
    EXPECT_EQ(camera.selectedID(), "b") << "a listed choice stays";
}

TEST(CameraService, AnMjpegFileIsReadAsACameraWouldBeAndFromTheStartAgain) {
    test::ScratchDir dir;
    const QString clip = dir.file("camera.mjpeg");
    test::runTool("ffmpeg", {"-loglevel", "error", "-f", "lavfi", "-i", "testsrc2=size=320x240:rate=30", "-frames:v",
                             "6", "-c:v", "mjpeg", "-q:v", "3", "-f", "mjpeg", clip});
    ASSERT_TRUE(QFile::exists(clip));
    ManualClock clock;
    MemoryCameraDevices cameras({{"arquivo", "Arquivo MJPEG", CaptureInput{"mjpeg", clip, {}, false}}});
    CameraService camera(cameras, allowed(), clock);
    camera.setPreviewSize({1000, 1000});
    QSignalSpy frames(&camera, &CameraService::previewFrameChanged);
    camera.start();
    ASSERT_TRUE(waitFor([&] { return frames.count() >= 10; })) << "six pictures, then the first again";
    EXPECT_TRUE(camera.isRunning());
    EXPECT_EQ(camera.previewFrame().size(), QSize(320, 240));
    const auto photo = takePhoto(camera);
    ASSERT_TRUE(photo);
    EXPECT_EQ(photo->size(), QSize(320, 240));
}

TEST(CameraService, NoCameraAnInputThatFailsAndNoAccess) {
    ManualClock clock;
    MemoryCameraDevices none;
    CameraService camera(none, allowed(), clock);
    bool done = false;
    camera.start([&] { done = true; });
    EXPECT_TRUE(done) << "known at once";
    EXPECT_EQ(camera.lastError(), QStringLiteral("Nenhuma câmera encontrada."));
    EXPECT_EQ(camera.selectedID(), std::nullopt);
    EXPECT_FALSE(camera.isRunning());

    MemoryCameraDevices broken({{"x", "Quebrada", CaptureInput{"video4linux2", "/dev/velto-nenhuma", {}, true}}});
    CameraService failing(broken, allowed(), clock);
    done = false;
    failing.start([&] { done = true; });
    ASSERT_TRUE(waitFor([&] { return done; }));
    EXPECT_FALSE(failing.isRunning());
    EXPECT_EQ(failing.lastError(), QStringLiteral("Não foi possível iniciar a câmera. Ela pode estar em uso por outro app."));

    MemoryCameraDevices refused({pattern("a", 320, 240)});
    MemoryCaptureUse notInTheGroup;
    notInTheGroup.access = CaptureUse::CameraAccess::denied;
    CameraService denied(refused, notInTheGroup, clock);
    EXPECT_EQ(denied.authorization(), PermissionStatus::denied());
    done = false;
    denied.start([&] { done = true; });
    EXPECT_TRUE(done);
    EXPECT_FALSE(denied.isRunning());
    EXPECT_EQ(denied.lastError(), std::nullopt) << "no access shows as such, not as an error";
    EXPECT_EQ(refused.listings, 0);
}

// Starting is a state of its own, true only while an open is under way: it ends with the
// camera running, with a failure, with no camera at all, with a stop, and with the time limit
// when the camera never answers (a FIFO no one writes to holds the open, as a stuck driver would).
TEST(CameraService, StartingLastsOnlyWhileTheCameraOpens) {
    ManualClock clock;
    MemoryCameraDevices cameras({pattern("a", 320, 240)});
    CameraService camera(cameras, allowed(), clock);
    EXPECT_FALSE(camera.isStarting());
    bool done = false;
    camera.start([&] { done = true; });
    EXPECT_TRUE(camera.isStarting());
    ASSERT_TRUE(waitFor([&] { return done; }));
    EXPECT_FALSE(camera.isStarting());
    EXPECT_TRUE(camera.isRunning());
    camera.start();
    EXPECT_TRUE(camera.isStarting());
    camera.stop();
    EXPECT_FALSE(camera.isStarting()) << "a stop ends the start";

    MemoryCameraDevices none;
    CameraService empty(none, allowed(), clock);
    empty.start();
    EXPECT_FALSE(empty.isStarting()) << "no camera: nothing to wait for";

    MemoryCameraDevices broken({{"x", "Quebrada", CaptureInput{"video4linux2", "/dev/velto-nenhuma", {}, true}}});
    CameraService failing(broken, allowed(), clock);
    done = false;
    failing.start([&] { done = true; });
    ASSERT_TRUE(waitFor([&] { return done; }));
    EXPECT_FALSE(failing.isStarting());
    EXPECT_TRUE(failing.lastError().has_value());

    test::ScratchDir dir;
    const QString fifo = dir.file("camera.fifo");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    MemoryCameraDevices stuck({{"f", "Presa", CaptureInput{"mjpeg", fifo, {}, false}}});
    CameraService hanging(stuck, allowed(), clock);
    QSignalSpy starting(&hanging, &CameraService::isStartingChanged);
    hanging.start();
    EXPECT_TRUE(hanging.isStarting());
    QTest::qWait(200);
    EXPECT_TRUE(hanging.isStarting()) << "the open is still held";
    clock.advance(CameraService::kStartTimeout);
    EXPECT_FALSE(hanging.isStarting());
    EXPECT_FALSE(hanging.isRunning());
    EXPECT_EQ(hanging.lastError(), CameraService::startFailedText);
    EXPECT_EQ(starting.count(), 2);
    // A writer that comes and goes lets the open end; its late answer changes nothing.
    const int writer = ::open(QFile::encodeName(fifo).constData(), O_WRONLY);
    ASSERT_GE(writer, 0);
    ::close(writer);
    ASSERT_TRUE(waitFor([&] { return !hanging.holdsCamera(); }));
    QTest::qWait(100);
    EXPECT_FALSE(hanging.isRunning());
    EXPECT_FALSE(hanging.isStarting());
    EXPECT_EQ(starting.count(), 2);
}

TEST(CameraService, TwoPhotosInOneSecondGetTwoNamesAndNothingIsOverwritten) {
    QImage photo(320, 240, QImage::Format_RGB32);
    photo.fill(QColor(20, 140, 220));
    const QDateTime when(QDate(2025, 3, 7), QTime(14, 5, 9));
    EXPECT_EQ(CameraService::photoBaseName(when), QStringLiteral("Foto 2025-03-07 às 14.05.09"));
    const QString folder = CameraService::photoFolder();
    EXPECT_TRUE(folder.endsWith(QStringLiteral("/Pictures/Velto Deck")));
    QDir(folder).removeRecursively();  // created again when missing

    const auto first = CameraService::save(photo, when);
    ASSERT_TRUE(first) << first.error().toStdString();
    EXPECT_EQ(*first, folder + QStringLiteral("/Foto 2025-03-07 às 14.05.09.jpg"));
    const QByteArray firstBytes = sha(*first);
    const auto second = CameraService::save(photo, when);
    ASSERT_TRUE(second);
    EXPECT_EQ(*second, folder + QStringLiteral("/Foto 2025-03-07 às 14.05.09 2.jpg"));
    EXPECT_EQ(sha(*first), firstBytes) << "the first photo is untouched";
    const auto third = CameraService::save(photo, when);
    ASSERT_TRUE(third);
    EXPECT_TRUE(third->endsWith(QStringLiteral(" 3.jpg")));

    QImageReader reader(*second);
    EXPECT_EQ(reader.format(), "jpeg");
    EXPECT_EQ(reader.size(), QSize(320, 240));
    EXPECT_NEAR(reader.read().pixelColor(100, 100).blue(), 220, 6);

    // A name taken by a link to elsewhere is skipped, and nothing is written through it.
    test::ScratchDir elsewhere;
    const QString target = elsewhere.file("alvo");
    test::writeAll(target, "intocado");
    const QDateTime later = when.addSecs(1);
    ASSERT_TRUE(QFile::link(target, folder + QLatin1Char('/') + CameraService::photoBaseName(later) + ".jpg"));
    const auto linked = CameraService::save(photo, later);
    ASSERT_TRUE(linked);
    EXPECT_TRUE(linked->endsWith(QStringLiteral(" 2.jpg")));
    EXPECT_EQ(test::readAll(target), "intocado");

    EXPECT_FALSE(CameraService::save(QImage(), when));
}

TEST(V4L2Cameras, AMachineWithoutCamerasListsNoneAndTheCameraSaysSo) {
    test::ScratchDir dev;
    // Nodes that are no capture device are not listed.
    test::writeAll(dev.file("video0"), "não é um dispositivo");
    test::writeAll(dev.file("video-other"), "");
    V4L2CameraDevices devices(dev.path(), dev.file("v4l/by-id"));
    EXPECT_TRUE(devices.devices().empty());
    ManualClock clock;
    // Without a camera the access reads as none: the start says there is no camera.
    MemoryCaptureUse none;
    none.access = CaptureUse::CameraAccess::none;
    CameraService camera(devices, none, clock);
    EXPECT_EQ(camera.authorization(), PermissionStatus::granted());
    camera.start();
    EXPECT_EQ(camera.lastError(), QStringLiteral("Nenhuma câmera encontrada."));
    EXPECT_FALSE(camera.isRunning());

    // This machine's own /dev, which has no camera here, gives the same.
    V4L2CameraDevices real;
    if (real.devices().empty()) {
        CameraService onThisMachine(real, allowed(), clock);
        onThisMachine.start();
        EXPECT_EQ(onThisMachine.lastError(), QStringLiteral("Nenhuma câmera encontrada."));
    }
}

TEST(V4L2Cameras, MjpegUpTo720pAtTwentyFourFramesOrMore) {
    using Offer = V4L2CameraDevices::Offer;
    using Mode = V4L2CameraDevices::Mode;
    const Offer mjpeg{"mjpeg", {{1920, 1080, {30}}, {1280, 720, {30, 15}}, {640, 480, {30}}}};
    const Offer yuyv{"yuyv422", {{1280, 720, {10}}, {640, 480, {30}}}};
    const Offer slowMjpeg{"mjpeg", {{1280, 720, {15}}, {800, 600, {20}}}};
    const Offer fast{"mjpeg", {{1280, 720, {60, 30, 25}}}};
    const Offer onlyLarge{"mjpeg", {{1920, 1080, {30}}, {3840, 2160, {30}}}};
    const Offer h264{"h264", {{1280, 720, {30}}}};
    struct Case {
        std::vector<Offer> offers;
        std::optional<Mode> mode;
    };
    const std::vector<Case> cases = {
        {{yuyv, mjpeg}, Mode{"mjpeg", 1280, 720, 30}},
        {{yuyv}, Mode{"yuyv422", 640, 480, 30}},
        {{slowMjpeg}, Mode{"mjpeg", 1280, 720, 15}},
        {{fast}, Mode{"mjpeg", 1280, 720, 30}},
        {{onlyLarge}, Mode{"mjpeg", 1920, 1080, 30}},
        {{h264}, std::nullopt},
        {{h264, yuyv}, Mode{"yuyv422", 640, 480, 30}},
        {{}, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(V4L2CameraDevices::chooseMode(c.offers), c.mode);
    const CaptureInput input = V4L2CameraDevices::inputFor("/dev/video2", Mode{"mjpeg", 1280, 720, 30});
    EXPECT_EQ(input.format, "video4linux2");
    EXPECT_EQ(input.url, "/dev/video2");
    EXPECT_TRUE(input.live);
    EXPECT_EQ(input.options, (std::vector<std::pair<QString, QString>>{
                                 {"input_format", "mjpeg"}, {"video_size", "1280x720"}, {"framerate", "30"}}));
}
