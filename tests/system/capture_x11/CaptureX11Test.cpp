#include "core/activity/ActivityCenter.h"
#include "core/files/CaptureStore.h"
#include "core/settings/SettingsStore.h"
#include "core/support/Clock.h"
#include "platform/linux/LinuxPasteboard.h"
#include "platform/linux/LinuxTrustProbe.h"
#include "platform/linux/X11ScreenList.h"
#include "platform/linux/XcbScreenGrabber.h"
#include "support/CaptureParts.h"
#include "support/TestEnvironment.h"
#include "support/X11Client.h"
#include "system/capture/CaptureActions.h"
#include "system/permissions/PermissionsCenter.h"

#include <QPainter>
#include <QProcess>
#include <QRasterWindow>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace velto;

namespace {

class Bands : public QRasterWindow {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        for (int x = 0; x < width(); x += 16) p.fillRect(x, 0, 16, height(), QColor::fromHsv((x * 7) % 360, 200, 220));
        painted = true;
    }

public:
    bool painted = false;
};

}  // namespace

TEST(CaptureX11, AScreenShotIsTheScreenAsImportReadsItAndOnTheClipboard) {
    Bands window;
    window.setGeometry(200, 150, 500, 300);
    window.show();
    ASSERT_TRUE(test::waitFor([&] { return window.painted && window.isExposed(); }));
    // Activation redraws the window manager's frame: the screen is still only once it is done.
    window.requestActivate();
    test::waitFor([&] { return window.isActive(); });
    QTest::qWait(500);

    ManualClock clock;
    test::ScratchDir dir;
    ActivityCenter activity{std::nullopt, 7, clock};
    SettingsStore settings{dir.file("settings.json"), 0.3, clock};
    CaptureStore captures{std::nullopt, std::nullopt, clock};
    LinuxTrustProbe trust;
    PermissionsCenter permissions{nullptr, nullptr, nullptr, nullptr, &trust, nullptr};
    LinuxPasteboard pasteboard;
    X11ScreenList screens;
    XcbScreenGrabber grabber;
    test::CaptureParts parts;  // no image module, no cursor
    settings.update([&](AppSettings& a) { a.capturesFolderPath = dir.file("Capturas"); });
    CaptureActions actions(captures, activity, settings, permissions, pasteboard, screens, grabber, nullptr, clock,
                           parts.modules, nullptr, parts.tracking);

    QSignalSpy ended(&actions, &CaptureActions::screenshotEnded);
    actions.screenshot(ScreenshotMode::screen, {});
    clock.advance(CaptureActions::kSettleSeconds);
    ASSERT_TRUE(ended.count() == 1 || ended.wait(10000));
    ASSERT_EQ(captures.items().size(), 1);
    const QImage saved = QImage(captures.items().front().path).convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(saved.size(), QSize(1920, 1080));
    ASSERT_EQ(activity.history().size(), 1);
    EXPECT_EQ(activity.history().front().title, "Captura salva e copiada");

    const QString file = dir.file("import.png");
    ASSERT_EQ(test::run("import", {"-window", "root", file}), 0);
    const QImage imported = QImage(file).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(imported.size(), saved.size());
    QRect differing;
    for (int y = 0; y < saved.height(); ++y)
        for (int x = 0; x < saved.width(); ++x)
            if (imported.pixel(x, y) != saved.pixel(x, y)) differing |= QRect(x, y, 1, 1);
    EXPECT_TRUE(differing.isEmpty()) << differing.x() << "," << differing.y() << " " << differing.width() << "x"
                                     << differing.height();

    // Another client reads the picture off the clipboard (we keep offering it meanwhile).
    QProcess xclip;
    xclip.start("xclip", {"-selection", "clipboard", "-t", "image/png", "-o"});
    ASSERT_TRUE(test::waitFor([&] { return xclip.state() == QProcess::NotRunning; }, 10000));
    EXPECT_TRUE(QImage::fromData(xclip.readAllStandardOutput()).convertToFormat(QImage::Format_RGB32) == saved);
}
