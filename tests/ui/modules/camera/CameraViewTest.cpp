// The Camera module's view over the camera service reading FFmpeg's test pattern: the screens by
// access, the camera choice, the live mirrored preview, the shutter and what a photo offers, and
// the results it reports.

#include "core/activity/ActivityCenter.h"
#include "core/permissions/PermissionKind.h"
#include "core/support/Clock.h"
#include "platform/memory/MemoryCameraDevices.h"
#include "platform/memory/MemoryCaptureUse.h"
#include "support/TestEnvironment.h"
#include "system/camera/CameraService.h"
#include "support/ManualMotion.h"
#include "support/Pixels.h"
#include "ui/kit/ModuleMessage.h"
#include "ui/kit/NotchActionButton.h"
#include "ui/kit/NotchLinkButton.h"
#include "ui/kit/NotchPalette.h"
#include "ui/kit/PopUpPicker.h"
#include "ui/kit/Text.h"
#include "ui/kit/ToggleSwitch.h"
#include "ui/modules/camera/CameraListing.h"
#include "ui/modules/camera/CameraModule.h"
#include "ui/modules/camera/CameraPreview.h"
#include "ui/modules/camera/CameraView.h"
#include "ui/notch/ModuleContext.h"
#include "ui/support/AppCommands.h"

#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

using namespace velto;

namespace {

bool waitFor(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, 10000); }

// The mean difference of two pictures of one size, per channel, in 0...255.
double difference(const QImage& a, const QImage& b) {
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    return sum / (3.0 * a.width() * a.height());
}

struct CameraWorld {
    ManualClock clock{QDateTime(QDate(2025, 3, 7), QTime(14, 5, 9))};
    ActivityCenter activity{std::nullopt, 30, clock};
    MemoryCameraDevices cameras;
    MemoryCaptureUse access;
    std::unique_ptr<CameraService> camera;
    QWidget host;
    CameraView* view = nullptr;
    QList<QImage> copied;

    explicit CameraWorld(std::vector<CameraDevice> list,
                         CaptureUse::CameraAccess allowed = CaptureUse::CameraAccess::granted) {
        cameras.list = std::move(list);
        access.access = allowed;
        camera = std::make_unique<CameraService>(cameras, access, clock);
        kit::installPalette(&host, kit::NotchPalette::dark());
        view = new CameraView(*camera, activity, clock, &host);
        view->copyImage = [this](const QImage& image) { copied << image; };
        host.resize(600, 180);
        view->resize(600, 180);
    }
    void show() {
        host.show();
        ASSERT_TRUE(waitFor([&] { return camera->isRunning() && !camera->previewFrame().isNull(); }));
    }
};

CameraDevice pattern(const QString& id, const QString& name) {
    return MemoryCameraDevices::testPattern(id, name, 640, 360, 30);
}

}  // namespace

TEST(CameraListing, ScreensChoicesAndResults) {
    EXPECT_EQ(cameraScreen(PermissionStatus::denied()), CameraScreen::noAccess);
    EXPECT_EQ(cameraScreen(PermissionStatus::restricted()), CameraScreen::noAccess);
    EXPECT_EQ(cameraScreen(PermissionStatus::notDetermined()), CameraScreen::firstUse);
    EXPECT_EQ(cameraScreen(PermissionStatus::granted()), CameraScreen::camera);
    EXPECT_EQ(cameraChoice(0), CameraChoice::none);
    EXPECT_EQ(cameraChoice(1), CameraChoice::name);
    EXPECT_EQ(cameraChoice(3), CameraChoice::picker);

    ManualClock clock;
    struct Case {
        ActivityEvent event;
        QString symbol, title;
        std::optional<QString> detail;
        FeedbackStyle style;
    };
    const std::vector<Case> cases = {
        {photoCopiedEvent(clock), "doc.on.doc", "Foto copiada", std::nullopt, FeedbackStyle::success},
        {photoSavedEvent(clock, "Foto.jpg"), "photo", "Foto salva em Imagens › Velto Deck", "Foto.jpg",
         FeedbackStyle::success},
        {saveFailedEvent(clock, "disco cheio"), "exclamationmark.triangle.fill", "Falha ao salvar a foto",
         "disco cheio", FeedbackStyle::error},
        {photoFailedEvent(clock), "exclamationmark.triangle.fill", "Não foi possível tirar a foto", std::nullopt,
         FeedbackStyle::error},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.event.symbol, c.symbol);
        EXPECT_EQ(c.event.title, c.title);
        EXPECT_EQ(c.event.detail, c.detail);
        EXPECT_EQ(c.event.style, c.style);
        EXPECT_EQ(c.event.source, "camera");
        EXPECT_FALSE(c.event.fileURLs);
    }

    CameraWorld w({});
    CameraModule module(*w.camera, w.activity, w.clock);
    EXPECT_EQ(module.id(), "camera");
    EXPECT_EQ(module.title(), "Câmera");
    EXPECT_EQ(module.symbol(), "camera");
    EXPECT_EQ(module.contentWidth(), 600.0);
    EXPECT_EQ(module.permissions(), std::vector<PermissionKind>{PermissionKind::camera});
}

TEST(CameraView, ShownItRunsThePreviewMirroredAndHiddenItStops) {
    CameraWorld w({pattern("a", "Câmera de teste")});
    EXPECT_FALSE(w.camera->isRunning()) << "nothing runs before the view is shown";
    w.host.show();
    // While starting: a spinner, no badge, the shutter disabled.
    EXPECT_TRUE(w.view->preview()->showsSpinner());
    EXPECT_FALSE(w.view->preview()->showsLiveBadge());
    EXPECT_FALSE(w.view->shutterButton()->isEnabled());
    ASSERT_TRUE(waitFor([&] { return w.camera->isRunning() && !w.camera->previewFrame().isNull(); }));
    EXPECT_TRUE(w.view->preview()->showsLiveBadge());
    EXPECT_FALSE(w.view->preview()->showsSpinner());
    EXPECT_TRUE(w.view->shutterButton()->isEnabled());
    EXPECT_EQ(w.view->cameraName()->text(), "Câmera de teste") << "one camera: its name, no picker";
    EXPECT_FALSE(w.view->picker());
    EXPECT_TRUE(w.view->mirrorSwitch()->isOn());

    // Mirrored, the picture is the unmirrored one turned left to right (below the badge).
    auto picture = [&] { return test::render(w.view->preview()).copy(0, 40, CameraPreview::kWidth, 100); };
    const QImage mirrored = picture();
    w.view->mirrorSwitch()->click();
    EXPECT_FALSE(w.camera->isMirrored());
    const QImage plain = picture();
    // Equal up to the sampling of a half-pixel offset; a real difference is tens of levels.
    EXPECT_LT(difference(mirrored, plain.mirrored(true, false)), 4);
    EXPECT_GT(difference(mirrored, plain), 20);

    w.host.hide();
    EXPECT_FALSE(w.camera->isRunning());
    EXPECT_TRUE(waitFor([&] { return !w.camera->holdsCamera(); }));
}

TEST(CameraView, APhotoReplacesThePreviewAndIsSavedOrCopied) {
    CameraWorld w({pattern("a", "Câmera de teste")});
    w.show();
    w.view->shutterButton()->click();
    EXPECT_TRUE(w.view->isBusy());
    EXPECT_FALSE(w.view->shutterButton()->isEnabled());
    ASSERT_TRUE(waitFor([&] { return !w.view->photo().isNull(); }));
    EXPECT_FALSE(w.view->isBusy());
    EXPECT_EQ(w.view->photo().size(), QSize(640, 360));
    EXPECT_FALSE(w.view->preview()->showsLiveBadge());
    EXPECT_FALSE(w.view->shutterButton()->isVisibleTo(&w.host));
    EXPECT_TRUE(w.view->saveButton()->isVisibleTo(&w.host));
    EXPECT_TRUE(w.view->copyButton()->isVisibleTo(&w.host));
    EXPECT_TRUE(w.view->backButton()->isVisibleTo(&w.host));
    EXPECT_TRUE(w.camera->isRunning()) << "the camera keeps running while the photo shows";

    // Copying: the clipboard and a toast that stays out of the history; the photo stays.
    w.view->copyButton()->click();
    ASSERT_EQ(w.copied.size(), 1);
    EXPECT_EQ(w.copied.front(), w.view->photo());
    ASSERT_TRUE(w.activity.feedback());
    EXPECT_EQ(w.activity.feedback()->title, "Foto copiada");
    EXPECT_TRUE(w.activity.history().isEmpty());
    EXPECT_FALSE(w.view->photo().isNull());

    // Saving: the history names the file, the preview comes back.
    w.view->saveButton()->click();
    ASSERT_EQ(w.activity.history().size(), 1);
    EXPECT_EQ(w.activity.history().front().title, "Foto salva em Imagens › Velto Deck");
    const QString name = w.activity.history().front().detail.value_or(QString());
    EXPECT_TRUE(name.startsWith("Foto ") && name.endsWith(".jpg")) << name.toStdString();
    EXPECT_TRUE(QFile::exists(CameraService::photoFolder() + "/" + name));
    EXPECT_TRUE(w.view->photo().isNull());
    EXPECT_TRUE(w.view->shutterButton()->isVisibleTo(&w.host));

    // "Voltar à prévia" drops a photo without restarting the camera.
    w.view->shutterButton()->click();
    ASSERT_TRUE(waitFor([&] { return !w.view->photo().isNull(); }));
    w.view->backButton()->click();
    EXPECT_TRUE(w.view->photo().isNull());
    EXPECT_TRUE(w.view->preview()->showsLiveBadge());
}

TEST(CameraView, APhotoThatNeverComesIsReported) {
    CameraWorld w({pattern("a", "Câmera de teste")});
    w.show();
    w.camera->stop();  // the camera goes while the view still shows
    w.view->capture();
    EXPECT_FALSE(w.view->isBusy());
    ASSERT_EQ(w.activity.history().size(), 1);
    EXPECT_EQ(w.activity.history().front().title, "Não foi possível tirar a foto");
    EXPECT_EQ(w.activity.history().front().detail, std::nullopt);
}

TEST(CameraView, SeveralCamerasGetAPickerThatSwitchesTheRunningCamera) {
    CameraWorld w({pattern("a", "Primeira"), pattern("b", "Segunda")});
    w.show();
    ASSERT_TRUE(w.view->picker());
    EXPECT_EQ(w.view->picker()->shownTitle(), "Primeira");
    QMenu* menu = w.view->picker()->makeMenu();
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_TRUE(menu->actions()[0]->isChecked());
    menu->actions()[1]->trigger();
    delete menu;
    EXPECT_EQ(w.camera->selectedID(), "b");
    EXPECT_EQ(w.view->picker()->shownTitle(), "Segunda");
    EXPECT_TRUE(waitFor([&] { return w.camera->isRunning(); }));
}

TEST(CameraView, NoCameraSaysSoAndNoAccessOffersNoButton) {
    CameraWorld none({});
    none.host.show();
    ASSERT_TRUE(waitFor([&] { return none.camera->lastError().has_value(); }));
    EXPECT_EQ(none.view->errorText()->text(), "Nenhuma câmera encontrada.");
    EXPECT_TRUE(none.view->errorText()->isVisibleTo(&none.host));
    EXPECT_EQ(none.view->errorText()->color(), CameraView::errorColor());
    EXPECT_FALSE(none.view->picker());
    EXPECT_FALSE(none.view->cameraName() && none.view->cameraName()->isVisibleTo(&none.host));
    EXPECT_FALSE(none.view->shutterButton()->isEnabled());
    // Nothing is opening: no spinner turns beside the answer, the box shows there is no picture.
    EXPECT_FALSE(none.view->preview()->showsSpinner());
    EXPECT_TRUE(none.view->preview()->showsNoCamera());
    {
        const QImage box = test::render(none.view->preview());
        // The crossed-out camera stands in the middle of the black box, lighter than it.
        int light = 0;
        for (int y = box.height() / 2 - 12; y < box.height() / 2 + 12; ++y)
            for (int x = box.width() / 2 - 12; x < box.width() / 2 + 12; ++x) light += qGray(box.pixel(x, y)) > 80;
        EXPECT_GT(light, 20);
    }

    // A camera that fails to start shows its failure, not a spinner.
    CameraWorld broken({{"x", "Quebrada", CaptureInput{"video4linux2", "/dev/velto-nenhuma", {}, true}}});
    broken.host.show();
    EXPECT_TRUE(broken.view->preview()->showsSpinner()) << "while it opens";
    ASSERT_TRUE(waitFor([&] { return broken.camera->lastError().has_value(); }));
    EXPECT_FALSE(broken.view->preview()->showsSpinner());
    EXPECT_TRUE(broken.view->preview()->showsNoCamera());
    EXPECT_TRUE(broken.view->errorText()->isVisibleTo(&broken.host));

    CameraWorld denied({pattern("a", "Câmera")}, CaptureUse::CameraAccess::denied);
    denied.host.show();
    EXPECT_EQ(denied.view->screen(), CameraScreen::noAccess);
    ASSERT_TRUE(denied.view->message());
    EXPECT_FALSE(denied.view->message()->actionButton());
    EXPECT_EQ(denied.view->message()->messageText()->text(),
              "Seu usuário não tem permissão para usar a câmera (grupo video).");
    EXPECT_FALSE(denied.view->preview());
    EXPECT_FALSE(denied.camera->isRunning());
    EXPECT_EQ(denied.cameras.listings, 0);
}
