// What plays and the camera in the running application, reached as a user reaches them: a
// player on the session's bus (python3-dbusmock serving MPRIS) whose track has a picture file
// puts its artwork and moving bars beside the collapsed notch and its title in the hover
// preview, until it stops; the Camera tab (a click on the notch, then on the tab) shows FFmpeg's
// test pattern live, takes a photo, copies and saves it. The pictures are written beside the
// test binary (tests/media_x11/), in the dark and the light theme.

#include "MediaSession.h"

#include "core/activity/ActivityCenter.h"
#include "support/MprisPlayerMock.h"
#include "system/camera/CameraService.h"
#include "system/media/MediaService.h"
#include "ui/kit/NotchActionButton.h"
#include "ui/kit/Text.h"
#include "ui/modules/camera/CameraPreview.h"
#include "ui/modules/camera/CameraView.h"
#include "ui/panel/Artwork.h"
#include "ui/panel/CollapsedContent.h"
#include "ui/panel/EqualizerBars.h"
#include "ui/panel/MediaWidgets.h"
#include "ui/panel/NowPlayingItem.h"
#include "ui/panel/PreviewContent.h"

#include <gtest/gtest.h>

using namespace velto;
using test::MprisPlayerMock;

namespace {

// Whether a colour close to `color` shows anywhere in a rectangle of the screen.
bool shows(const QImage& img, const QRect& area, const QColor& color, int tolerance = 40) {
    for (int y = std::max(0, area.top()); y <= std::min(img.height() - 1, area.bottom()); ++y)
        for (int x = std::max(0, area.left()); x <= std::min(img.width() - 1, area.right()); ++x) {
            const QColor c = img.pixelColor(x, y);
            if (std::abs(c.red() - color.red()) <= tolerance && std::abs(c.green() - color.green()) <= tolerance &&
                std::abs(c.blue() - color.blue()) <= tolerance)
                return true;
        }
    return false;
}

QRect onScreen(QWidget* widget) { return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size()); }

const QColor kArt(235, 120, 30);

}  // namespace

class MediaInNotch : public ::testing::TestWithParam<const char*> {};

TEST_P(MediaInNotch, APlayersArtAndBarsBesideTheNotchAndItsTrackInThePreviewUntilItStops) {
    const QString theme = QString::fromLatin1(GetParam());
    ASSERT_EQ(test::run("xdotool", {"mousemove", "300", "600"}), 0);
    test::ScratchDir scratch;
    QImage art(200, 200, QImage::Format_RGB32);
    art.fill(kArt);
    ASSERT_TRUE(art.save(scratch.file("capa.png")));
    MprisPlayerMock player("veltosessao", "Tocador da Sessão");
    player.play(MprisPlayerMock::metadata("Canção do Teste", {"Banda de Teste"}, "Disco", 215000000,
                                          QUrl::fromLocalFile(scratch.file("capa.png")).toString()));

    test::Application app(theme, {});
    MediaService& media = app.services().media();
    ASSERT_TRUE(test::waitFor([&] { return media.isPlaying() && !media.artwork().isNull(); }));
    EXPECT_EQ(media.player()->name, "Tocador da Sessão");
    EXPECT_EQ(media.track()->duration, 215.0);

    CollapsedContent* collapsed = nullptr;
    ASSERT_TRUE(test::waitFor([&] {
        collapsed = qobject_cast<CollapsedContent*>(app.root()->content());
        return collapsed && collapsed->currentEars() == CollapsedContent::Ears::media && app.settled();
    }));
    auto* bars = collapsed->rightEarView()->findChild<EqualizerBars*>();
    ASSERT_TRUE(bars);
    EXPECT_TRUE(bars->isMoving());
    QTest::qWait(600);
    QImage img = test::shot(theme + "-1-collapsed-playing");
    EXPECT_TRUE(shows(img, onScreen(collapsed->leftEarView()), kArt)) << "the artwork in the left ear";
    EXPECT_TRUE(shows(img, onScreen(collapsed->rightEarView()), media_widgets::earBarsColor())) << "the bars";

    // The hover preview names the track.
    test::pointerTo(960, 5);
    PreviewContent* preview = nullptr;
    ASSERT_TRUE(test::waitFor([&] {
        preview = qobject_cast<PreviewContent*>(app.root()->content());
        return preview && preview->currentItem() == PreviewContent::Item::nowPlaying && app.settled();
    }));
    auto* item = qobject_cast<NowPlayingItem*>(preview->itemView());
    ASSERT_TRUE(item);
    EXPECT_EQ(item->titleText()->text(), "Canção do Teste");
    EXPECT_EQ(item->artistText()->text(), "Banda de Teste");
    QTest::qWait(700);
    img = test::shot(theme + "-2-preview");
    EXPECT_TRUE(shows(img, onScreen(item->artwork()), kArt));

    // Stopped: the ears go.
    test::pointerTo(300, 600);
    ASSERT_TRUE(test::waitFor([&] { return qobject_cast<CollapsedContent*>(app.root()->content()) != nullptr; }));
    player.stop();
    ASSERT_TRUE(test::waitFor([&] {
        collapsed = qobject_cast<CollapsedContent*>(app.root()->content());
        return !media.player() && collapsed && collapsed->currentEars() == CollapsedContent::Ears::none &&
               !collapsed->leftEarView() && app.settled();
    }));
    QTest::qWait(600);
    img = test::shot(theme + "-3-stopped");
    const QSize notch = app.notchSize();
    EXPECT_FALSE(shows(img, QRect(960 - notch.width() / 2 - 60, 0, notch.width() + 120, notch.height()), kArt));
}

class CameraInNotch : public ::testing::TestWithParam<const char*> {};

TEST_P(CameraInNotch, TheTestSourceLiveThenAPhotoCopiedAndSaved) {
    const QString theme = QString::fromLatin1(GetParam());
    ASSERT_EQ(test::run("xdotool", {"mousemove", "300", "600"}), 0);
    test::Application app(theme, {MemoryCameraDevices::testPattern()});
    CameraService& camera = app.services().camera();
    ASSERT_TRUE(app.openModule(QStringLiteral("camera")));
    CameraView* view = nullptr;
    ASSERT_TRUE(test::waitFor([&] {
        view = test::find<CameraView>(app.root());
        return view && view->isVisible() && camera.isRunning() && !camera.previewFrame().isNull() && app.settled();
    }));
    EXPECT_TRUE(view->preview()->showsLiveBadge());
    EXPECT_TRUE(view->shutterButton()->isEnabled());
    QTest::qWait(700);
    QImage img = test::shot(theme + "-4-camera-live");
    EXPECT_TRUE(shows(img, onScreen(view->preview()).adjusted(8, 8, -200, -120), QColor(51, 199, 89), 60))
        << "the green 'Ao vivo' badge";

    test::click(view->shutterButton());
    ASSERT_TRUE(test::waitFor([&] { return !view->photo().isNull(); }));
    EXPECT_EQ(view->photo().size(), QSize(1280, 720));
    EXPECT_FALSE(view->preview()->showsLiveBadge());
    QTest::qWait(500);
    test::shot(theme + "-5-camera-photo");

    ActivityCenter& activity = app.services().activity();
    test::click(view->copyButton());
    ASSERT_TRUE(test::waitFor([&] { return activity.feedback() && activity.feedback()->title == "Foto copiada"; }));
    EXPECT_TRUE(activity.history().isEmpty()) << "a copy is not kept in the history";
    QTest::qWait(400);
    test::shot(theme + "-6-camera-copied");

    test::click(view->saveButton());
    ASSERT_TRUE(test::waitFor([&] { return !activity.history().isEmpty(); }));
    EXPECT_EQ(activity.history().front().title, "Foto salva em Imagens › Velto Deck");
    const QString file = CameraService::photoFolder() + "/" + activity.history().front().detail.value_or("?");
    EXPECT_TRUE(QFile::exists(file)) << file.toStdString();
    EXPECT_TRUE(test::waitFor([&] { return view->photo().isNull() && view->preview()->showsLiveBadge(); }));
    QTest::qWait(500);
    test::shot(theme + "-7-camera-saved");

    // Leaving the tab stops the camera: for the bar's first tab, which stays in the bar however
    // many modules join (the later ones go to the overflow menu at the camera's width).
    auto* bar = test::find<ExpandedContent>(app.root());
    ASSERT_TRUE(bar && !bar->leftTabs().empty());
    const QString first = bar->leftTabs().front()->module()->id();
    ASSERT_NE(first, "camera");
    ASSERT_TRUE(app.openModule(first));
    EXPECT_TRUE(test::waitFor([&] { return !camera.isRunning() && !camera.holdsCamera(); }));
}

INSTANTIATE_TEST_SUITE_P(Themes, MediaInNotch, ::testing::Values("dark", "light"));
INSTANTIATE_TEST_SUITE_P(Themes, CameraInNotch, ::testing::Values("dark", "light"));
