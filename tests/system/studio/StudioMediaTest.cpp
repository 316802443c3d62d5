// Exactly the picture shown at a time, from clips whose pictures' brightness tells their number.

#include "system/capture/ScreenStream.h"
#include "system/studio/StudioMedia.h"
#include "NumberedClips.h"
#include "support/TestEnvironment.h"
#include "support/ToolRun.h"

#include <gtest/gtest.h>

#include <cstring>
#include <mutex>

using namespace velto;

namespace {

int pictureNumber(const QImage& image) { return test::pictureNumber(image.pixel(image.width() / 2, image.height() / 2)); }

}  // namespace

TEST(StudioMedia, GivesThePictureShownAtEachTime) {
    StudioMedia* media = StudioMedia::instance();
    ASSERT_TRUE(media);
    test::ScratchDir dir;
    const QString clip = test::numberedClip(dir);
    // The recorder's module answers for its other entry point as well, whichever was asked first.
    ScreenStream* stream = ScreenStream::instance();
    ASSERT_TRUE(stream);
    const auto info = stream->inspect(clip);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->videoSize, QSize(64, 36));
    EXPECT_NEAR(info->seconds, 3, 0.05);
    struct Case {
        double t;
        int picture;
    };
    for (const Case& c : {Case{0, 0}, Case{0.05, 0}, Case{0.1, 1}, Case{0.99, 9}, Case{1.0, 10}, Case{1.25, 12},
                          Case{1.3, 13}, Case{2.4, 24}, Case{2.95, 29}, Case{7, 29}, Case{-1, 0}}) {
        SCOPED_TRACE(c.t);
        const auto frame = media->frameAt(clip, c.t);
        ASSERT_TRUE(frame) << frame.error().toStdString();
        const QImage image = StudioMedia::image(*frame);
        ASSERT_EQ(image.size(), QSize(64, 36));
        EXPECT_EQ(pictureNumber(image), c.picture);
        EXPECT_NEAR(frame->time, c.picture / 10.0, 1e-6);
    }
}

TEST(StudioMedia, ColoursFollowTheHdMatrixAndNonVideosFail) {
    StudioMedia* media = StudioMedia::instance();
    ASSERT_TRUE(media);
    test::ScratchDir dir;
    // Untagged HD red (BT.709 limited range: Y 63, Cb 102, Cr 240): read with the BT.601 matrix it
    // would come out orange-pink with green near 50.
    const QString clip = dir.file("vermelho.mp4");
    test::runTool("ffmpeg", {"-hide_banner", "-loglevel", "error", "-f", "lavfi", "-i",
                             "color=c=black:s=1280x720:r=5:d=1,format=yuv420p,geq=lum=63:cb=102:cr=240", "-c:v",
                             "libx264", "-qp", "0", clip});
    const auto frame = media->frameAt(clip, 0.5);
    ASSERT_TRUE(frame) << frame.error().toStdString();
    const QColor c = StudioMedia::image(*frame).pixelColor(640, 360);
    EXPECT_GT(c.red(), 245);
    EXPECT_LT(c.green(), 12);
    EXPECT_LT(c.blue(), 12);

    const QString text = dir.file("texto.mp4");
    test::writeAll(text, "not a movie");
    EXPECT_FALSE(media->frameAt(text, 1));
    EXPECT_FALSE(media->frameAt(dir.file("nada.mp4"), 1));
}

// A picture with a white corner, in a file that says to show it turned (as a phone writes it):
// FFmpeg's own command line shows it 36 × 64 with the corner at the bottom left.
TEST(StudioMedia, PicturesStandAsTheFileSaysInFramesInspectionPlaybackAndExport) {
    StudioMedia* media = StudioMedia::instance();
    ScreenStream* stream = ScreenStream::instance();
    ASSERT_TRUE(media && stream);
    test::ScratchDir dir;
    const QString plain = dir.file("deitado.mp4"), turned = dir.file("girado.mp4");
    test::runTool("ffmpeg", {"-hide_banner", "-loglevel", "error", "-f", "lavfi", "-i",
                             "color=c=black:s=64x36:r=10:d=1,drawbox=x=0:y=0:w=16:h=12:color=white:t=fill", "-c:v",
                             "libx264", "-pix_fmt", "yuv420p", plain});
    test::runTool("ffmpeg", {"-hide_banner", "-loglevel", "error", "-i", plain, "-c", "copy", "-metadata:s:v:0",
                             "rotate=90", turned});
    const auto info = stream->inspect(turned);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->videoSize, QSize(36, 64));
    EXPECT_EQ(stream->inspect(plain)->videoSize, QSize(64, 36));

    const auto cornerAtBottomLeft = [](const QImage& image) {
        return image.size() == QSize(36, 64) && qGreen(image.pixel(2, 61)) > 230 && qGreen(image.pixel(2, 2)) < 25 &&
               qGreen(image.pixel(33, 61)) < 25 && qGreen(image.pixel(33, 2)) < 25;
    };
    const auto frame = media->frameAt(turned, 0.5);
    ASSERT_TRUE(frame);
    EXPECT_TRUE(cornerAtBottomLeft(StudioMedia::image(*frame)));

    auto reader = media->open(turned);
    ASSERT_TRUE(reader) << reader.error().toStdString();
    const auto first = (*reader)->next();
    ASSERT_TRUE(first && *first);
    EXPECT_TRUE(cornerAtBottomLeft(StudioMedia::image(**first)));
    std::vector<float> sound;
    EXPECT_EQ((*reader)->sound(sound, 4800), 0);  // no audio stream, no sound
    EXPECT_TRUE(sound.empty());
    EXPECT_EQ((*reader)->audioStreams(), 0);

    // The export's renderers receive the pictures upright.
    StudioMedia::ExportPlan plan;
    plan.source = turned;
    plan.output = dir.file("saida.mp4");
    plan.width = 64;
    plan.height = 64;
    plan.fps = 24;
    plan.end = 0.5;
    plan.renderThreads = 2;
    std::mutex lock;
    int upright = 0, sideways = 0;
    StudioMedia::ExportCallbacks callbacks;
    callbacks.render = [&](const StudioMedia::Frame& source, double, uchar* pixels) {
        std::memset(pixels, 0, 64 * 64 * 4);
        std::lock_guard guard(lock);
        ++(cornerAtBottomLeft(StudioMedia::image(source)) ? upright : sideways);
    };
    ASSERT_TRUE(media->exportMovie(plan, callbacks));
    EXPECT_EQ(upright, 12);
    EXPECT_EQ(sideways, 0);
}
