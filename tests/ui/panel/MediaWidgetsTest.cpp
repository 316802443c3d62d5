// The media widgets and where the notch shows them: the artwork square, the equalizer bars on the
// animation driver, the ears beside the collapsed notch and the preview's now-playing item.

#include "core/activity/ActivityCenter.h"
#include "core/settings/SettingsStore.h"
#include "platform/memory/MemoryPlayerBridge.h"
#include "support/FakeSmartContext.h"
#include "support/ManualMotion.h"
#include "support/Pixels.h"
#include "support/TestEnvironment.h"
#include "system/media/ArtworkFetcher.h"
#include "system/media/MediaService.h"
#include "ui/kit/NotchPalette.h"
#include "ui/kit/SymbolView.h"
#include "ui/kit/Text.h"
#include "ui/panel/Artwork.h"
#include "ui/panel/CollapsedContent.h"
#include "ui/panel/EqualizerBars.h"
#include "ui/panel/LiveEar.h"
#include "ui/panel/MediaWidgets.h"
#include "ui/panel/NowPlayingItem.h"
#include "ui/panel/PreviewContent.h"

#include <gtest/gtest.h>

using namespace velto;

namespace {

QImage thirds() {
    // Red, green and blue thirds side by side: filling a square shows only the green middle.
    QImage image(90, 30, QImage::Format_RGB32);
    for (int x = 0; x < 90; ++x)
        for (int y = 0; y < 30; ++y) image.setPixel(x, y, x < 30 ? qRgb(255, 0, 0) : x < 60 ? qRgb(0, 255, 0) : qRgb(0, 0, 255));
    return image;
}

// The media service with a player run by hand.
struct Playing {
    ManualClock clock;
    MemoryPlayerBridge bridge;
    ArtworkFetcher fetcher;
    MediaService media{bridge, fetcher, clock};
    const Player player{"org.mpris.MediaPlayer2.teste", "Teste"};
    Playing() {
        media.start();
        bridge.running = {player};
    }
    void notice(const QString& state, const QString& title = QStringLiteral("Canção"),
                const QString& artist = QStringLiteral("Artista")) {
        PlayerInfo info;
        info.strings[PlayerInfo::state] = state;
        info.strings[PlayerInfo::title] = title;
        info.strings[PlayerInfo::artist] = artist;
        bridge.notify(player, info);
    }
};

}  // namespace

TEST(Artwork, ANoteOnTheSurfaceWithoutAPictureElseThePictureFilledAndShadowed) {
    const kit::NotchPalette& palette = kit::NotchPalette::light();
    QWidget host;
    kit::installPalette(&host, palette);
    auto* art = new Artwork(QImage(), 30, &host);
    host.resize(60, 60);
    host.show();
    EXPECT_EQ(art->sizeHint(), QSize(30, 30));
    EXPECT_FALSE(art->castsShadow());
    QImage img = test::render(art);
    EXPECT_TRUE(test::near(test::pixel(img, 15, 3), palette.surface)) << "the surface fills the square";
    EXPECT_EQ(test::pixel(img, 0, 0).alpha(), 0) << "the corners are rounded off";
    bool note = false;
    for (int x = 10; x < 20; ++x)
        for (int y = 10; y < 20; ++y) note |= test::near(test::pixel(img, x, y), palette.tertiary, 40);
    EXPECT_TRUE(note) << "the note symbol in the middle";

    art->setImage(thirds());
    EXPECT_TRUE(art->castsShadow());
    // Drawn by its parent, as the screen draws it, the shadow included.
    art->move(10, 10);
    const QImage whole = test::render(&host, host.size());
    img = whole.copy(10, 10, 30, 30);
    EXPECT_GT(qAlpha(whole.pixel(25, 44)), 20) << "the shadow falls below the square";
    for (QPoint p : {QPoint(2, 15), QPoint(15, 15), QPoint(27, 15)})
        EXPECT_TRUE(test::near(test::pixel(img, p.x(), p.y()), Qt::green, 10)) << p.x();
    art->setImage(QImage());
    EXPECT_FALSE(art->castsShadow());
    EXPECT_EQ(qAlpha(test::render(&host, host.size()).pixel(25, 44)), 0);
}

TEST(EqualizerBars, EachBarRunsThroughItsKeyframesInItsOwnPeriod) {
    const double keys[4][4] = {{0.35, 1.0, 0.5, 0.85}, {0.8, 0.4, 1.0, 0.45}, {0.5, 0.9, 0.35, 1.0}, {1.0, 0.55, 0.75, 0.35}};
    for (int bar = 0; bar < 4; ++bar) {
        const double period = 0.9 + 0.17 * bar;
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(EqualizerBars::playingScale(bar, period * k / 4), keys[bar][k], 1e-9) << bar << " " << k;
        EXPECT_NEAR(EqualizerBars::playingScale(bar, period), keys[bar][0], 1e-9) << "the loop closes";
        for (double t = 0; t < 2 * period; t += 0.01) {
            const double s = EqualizerBars::playingScale(bar, t);
            EXPECT_GE(s, 0.35);
            EXPECT_LE(s, 1.0);
        }
    }
}

TEST(EqualizerBars, TickOnlyWhilePlayingAndShownAndSettleAtAQuarter) {
    test::ManualMotion motion;
    QWidget host;
    auto* bars = new EqualizerBars(false, QColor(Qt::white), &host);
    host.show();
    EXPECT_EQ(bars->scales(), (std::array<double, 4>{0.25, 0.25, 0.25, 0.25}));
    EXPECT_FALSE(bars->isMoving());
    EXPECT_EQ(motion.driver.runningCount(), 0);

    bars->setPlaying(true);
    EXPECT_TRUE(bars->isMoving());
    motion.advance(0.9 / 4);
    EXPECT_NEAR(bars->scales()[0], 1.0, 0.02);
    // The same state again keeps the bars in their step.
    bars->setPlaying(true);
    EXPECT_NEAR(bars->scales()[0], 1.0, 0.02);

    host.hide();
    EXPECT_FALSE(bars->isMoving()) << "nothing ticks for hidden bars";
    host.show();
    EXPECT_TRUE(bars->isMoving());

    bars->setPlaying(false);
    motion.advance(EqualizerBars::kSettleSeconds / 2);
    EXPECT_GT(bars->scales()[0], 0.25);
    motion.advance(EqualizerBars::kSettleSeconds);
    EXPECT_EQ(bars->scales(), (std::array<double, 4>{0.25, 0.25, 0.25, 0.25}));
    EXPECT_FALSE(bars->isMoving());
    EXPECT_EQ(motion.driver.runningCount(), 0);

    // 16 × 13 points whatever the state, the bars drawn in their colour.
    bars->setColor(QColor(0, 200, 0));
    const QImage img = test::render(bars);
    EXPECT_EQ(img.size(), QSize(16, 13));
    EXPECT_TRUE(test::near(test::pixel(img, 10, 6), QColor(0, 200, 0), 40));
    EXPECT_EQ(test::pixel(img, 10, 1).alpha(), 0) << "a resting bar is 3 points high";
}

// Held still (the radial dial open over the screen), playing bars tick no more and keep their
// heights; let go, they go on from the step where they stopped. Holds nest.
TEST(EqualizerBars, HeldStillTheyStopWhereTheyAreAndGoOnFromThere) {
    test::ManualMotion motion;
    QWidget host;
    auto* bars = new EqualizerBars(true, QColor(Qt::white), &host);
    host.show();
    ASSERT_TRUE(bars->isMoving());
    motion.advance(0.1);
    const auto before = bars->scales();

    EqualizerBars::holdStill(true);
    EqualizerBars::holdStill(true);
    EXPECT_FALSE(bars->isMoving());
    EXPECT_EQ(motion.driver.runningCount(), 0);
    motion.advance(0.37);
    EXPECT_EQ(bars->scales(), before);
    // Shown again or made while held, bars still keep still.
    host.hide();
    host.show();
    auto* later = new EqualizerBars(true, QColor(Qt::white), &host);
    later->show();
    EXPECT_FALSE(bars->isMoving());
    EXPECT_FALSE(later->isMoving());
    EqualizerBars::holdStill(false);
    EXPECT_FALSE(bars->isMoving()) << "one hold is left";
    EXPECT_EQ(bars->scales(), before);

    EqualizerBars::holdStill(false);
    EXPECT_TRUE(bars->isMoving());
    EXPECT_TRUE(later->isMoving());
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(bars->scales()[size_t(i)], before[size_t(i)], 1e-9) << "no jump on letting go";
    motion.advance(0.2);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(bars->scales()[size_t(i)], EqualizerBars::playingScale(i, 0.3), 1e-9) << "0.1 + 0.2 s into the loop";
}

TEST(MediaEars, MusicPlayingFillsTheEarsUnlessALiveActivityHasThem) {
    test::ManualMotion motion;
    Playing m;
    test::ScratchDir dir;
    SettingsStore settings(dir.file("settings.json"), 0.3, m.clock);
    ActivityCenter activity(std::nullopt, 7, m.clock);
    bool smart = false;
    test::FakeSmartContext front;
    front.current = [&] { return smart ? std::optional<SmartContext>(SmartContext{}) : std::nullopt; };
    CollapsedContent view(m.clock, &activity, nullptr, &settings, nullptr, &m.media, nullptr, &front);
    view.setNotchSize({190, 32});
    view.resize(270, 32);
    view.show();
    QObject::connect(&m.media, &MediaService::changed, &view, &CollapsedContent::refreshEars);

    EXPECT_EQ(view.currentEars(), CollapsedContent::Ears::none);
    m.notice("Playing");
    EXPECT_EQ(view.currentEars(), CollapsedContent::Ears::media);
    ASSERT_TRUE(view.leftEarView() && view.rightEarView());
    EXPECT_TRUE(view.leftEarView()->findChild<Artwork*>());
    auto* bars = view.rightEarView()->findChild<EqualizerBars*>();
    ASSERT_TRUE(bars);
    EXPECT_TRUE(bars->isPlaying());
    EXPECT_EQ(bars->color(), media_widgets::earBarsColor());
    motion.advance(1);
    // The ears sit in their 40-point frames on each side of the notch.
    const auto centre = [](QWidget* w) { return w->geometry().x() + w->geometry().width() / 2.0; };
    EXPECT_NEAR(centre(view.leftEarView()), 20, 0.5);
    EXPECT_NEAR(centre(view.rightEarView()), 270 - 20, 1);

    // With a smart context the bars point to it.
    smart = true;
    view.refreshEars();
    motion.advance(1);
    EXPECT_EQ(view.rightEarView()->findChildren<kit::SymbolView*>().size(), 1);

    LiveActivity job;
    job.id = "job";
    job.symbol = "doc.on.doc";
    job.title = "Convertendo";
    job.progress = 0.5;
    activity.upsert(job);
    EXPECT_EQ(view.currentEars(), CollapsedContent::Ears::liveActivity);
    EXPECT_TRUE(view.rightEar());
    activity.finish("job");
    EXPECT_EQ(view.currentEars(), CollapsedContent::Ears::media);

    m.notice("Stopped");
    EXPECT_EQ(view.currentEars(), CollapsedContent::Ears::none);
    motion.advance(1);
    EXPECT_FALSE(view.leftEarView());
}

TEST(NowPlaying, ThePreviewShowsTheTrackWhileOneIsKnownEvenPaused) {
    test::ManualMotion motion;
    Playing m;
    PreviewContent preview(m.clock, nullptr, nullptr, nullptr, &m.media);
    preview.resize(500, 86);
    EXPECT_EQ(preview.currentItem(), PreviewContent::Item::hint);

    m.notice("Paused", QString(600, QLatin1Char('x')), "Alguém");
    ASSERT_EQ(preview.currentItem(), PreviewContent::Item::nowPlaying);
    auto* item = qobject_cast<NowPlayingItem*>(preview.itemView());
    ASSERT_TRUE(item);
    EXPECT_FALSE(item->bars()->isPlaying());
    EXPECT_EQ(item->artistText()->text(), "Alguém");
    EXPECT_EQ(item->artwork()->side(), 30);
    // The bars take the secondary colour of whatever palette is above them.
    kit::installPalette(&preview, kit::NotchPalette::light());
    EXPECT_EQ(item->bars()->color(), kit::NotchPalette::light().secondary);
    kit::installPalette(&preview, kit::NotchPalette::dark());
    EXPECT_EQ(item->bars()->color(), kit::NotchPalette::dark().secondary);
    test::render(item);
    EXPECT_LE(item->titleText()->width(), 150) << "one line within 150 points";

    // The item follows the player without being rebuilt.
    m.notice("Playing", "Outra");
    EXPECT_EQ(preview.itemView(), item);
    EXPECT_EQ(item->titleText()->text(), "Outra");
    EXPECT_TRUE(item->bars()->isPlaying());

    m.notice("Stopped");
    EXPECT_EQ(preview.currentItem(), PreviewContent::Item::hint);
}
