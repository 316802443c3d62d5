// An image job whose source moves, seen where its result stays: the Activity module's row says
// that only the first frame was converted, in the dark and the light palette. The pictures are
// written beside the test binary (tests/activity_x11/).

#include "app/AppDelegate.h"
#include "app/AppServices.h"
#include "core/activity/ActivityCenter.h"
#include "core/files/JobCenter.h"
#include "core/settings/SettingsStore.h"
#include "support/AnimationSettle.h"
#include "support/DesktopLaunch.h"
#include "support/TestEnvironment.h"
#include "support/X11Client.h"
#include "system/fileprocessing/ImageProcessor.h"
#include "system/tools/ToolJobs.h"
#include "ui/kit/Text.h"
#include "ui/modules/activity/ActivityModule.h"
#include "ui/modules/activity/ActivityRow.h"
#include "ui/modules/activity/ActivityView.h"
#include "ui/notch/NotchContainerView.h"
#include "ui/notch/NotchCoordinator.h"
#include "ui/notch/NotchPanel.h"
#include "ui/notch/NotchWindowController.h"
#include "ui/panel/NotchRootView.h"

#include <QFileInfo>
#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace velto;

namespace {

// Two frames of one pixel on a 4 × 4 screen.
QByteArray movingGif() {
    QByteArray gif("GIF89a\x04\x00\x04\x00\x80\x00\x00\x00\x00\x00\xff\xff\xff", 19);
    for (int i = 0; i < 2; ++i) {
        gif += QByteArray("\x21\xf9\x04\x00\x0a\x00\x00\x00", 8);
        gif += QByteArray("\x2c\x00\x00\x00\x00\x01\x00\x01\x00\x00", 10);
        gif += QByteArray("\x02\x02\x4c\x01\x00", 5);
    }
    return gif + '\x3b';
}

}  // namespace

TEST(MovingPictureResult, TheFeedSaysOnlyTheFirstFrameWasConverted) {
    test::writeAll(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                       QStringLiteral("/Velto Deck/settings.json"),
                   R"({"hasCompletedOnboarding": true})");
    ASSERT_EQ(test::run("xdotool", {"mousemove", "300", "600"}), 0);
    LaunchEnvironment env = test::desktopLaunch();
    AppDelegate delegate(env);
    ASSERT_EQ(delegate.applicationDidFinishLaunching({QStringLiteral("/usr/bin/velto")}), std::nullopt);
    AppServices& services = *delegate.services();
    NotchCoordinator& notch = *delegate.notch();
    ASSERT_TRUE(test::waitFor([&] { return !notch.controllers().empty(); }));
    NotchWindowController& window = *notch.controllers().front();
    auto root = [&] { return qobject_cast<NotchRootView*>(window.container().rootView()); };
    ASSERT_TRUE(test::waitFor([&] { return root() && window.panel().isVisible(); }));

    test::ScratchDir dir;
    const QString gif = dir.file("aceno.gif");
    test::writeAll(gif, movingGif());
    services.jobs().run(QStringLiteral("Convertendo imagens"), QStringLiteral("photo"), QStringLiteral("tools"),
                        [gif](JobProgress& progress) -> JobResult {
                            ImageJobOptions options;
                            options.format = ImageFormat::png;
                            return ToolJobs::images({gif}, options, QFileInfo(gif).size(), progress);
                        });
    ASSERT_TRUE(test::waitFor([&] { return !services.activity().history().isEmpty(); }, 20000));
    const auto& event = services.activity().history().front();
    EXPECT_EQ(event.title, "Imagem pronta");
    ASSERT_TRUE(event.detail);
    EXPECT_TRUE(event.detail->endsWith(QStringLiteral(" · só o primeiro quadro"))) << event.detail->toStdString();

    for (const bool dark : {true, false}) {
        services.settings().update(
            [dark](AppSettings& s) { s.theme = dark ? ThemePreference::dark : ThemePreference::light; });
        services.commands().openModule(ActivityModule::moduleID);
        ActivityView* view = nullptr;
        ASSERT_TRUE(test::waitFor([&] {
            view = root() ? root()->findChild<ActivityView*>() : nullptr;
            return view && !view->resultRows().isEmpty();
        }));
        ActivityRow* row = view->resultRows().front();
        EXPECT_EQ(row->detailText()->text(), *event.detail);
        EXPECT_TRUE(row->detailText()->isVisible());
        ASSERT_TRUE(test::waitFor([&] { return !root()->isShapeAnimating(); }));
        ASSERT_TRUE(test::waitForAnimationsToSettle());
        const QImage shot = test::screenshot(QStringLiteral("activity_x11"),
                                             dark ? QStringLiteral("moving-picture-dark") : QStringLiteral("moving-picture-light"));
        EXPECT_FALSE(shot.isNull());
        window.model().send(NotchEvent::escape);
        ASSERT_TRUE(test::waitFor([&] { return !services.commands().isPanelOpen(); }));
    }
    delegate.applicationWillTerminate();
}
