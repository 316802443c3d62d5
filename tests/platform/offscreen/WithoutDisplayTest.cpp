#include "platform/OverlayWindow.h"
#include "platform/TrustProbe.h"
#include "platform/linux/LinuxTrustProbe.h"
#include "platform/linux/X11DragMonitor.h"
#include "platform/linux/X11FixedSpace.h"
#include "platform/linux/X11HotKeyGrabber.h"
#include "platform/linux/X11PointerMonitor.h"
#include "platform/linux/X11ScreenList.h"
#include "platform/linux/X11WindowList.h"
#include "support/TestEnvironment.h"

#include <QGuiApplication>
#include <QWindow>

#include <gtest/gtest.h>

using namespace velto;

// Under the offscreen platform there is no X server: every X11 service must come up, say it is
// unavailable and answer with nothing, never crash.
TEST(WithoutDisplay, X11ServicesReportUnavailable) {
    ASSERT_NE(QGuiApplication::platformName(), "xcb");

    X11PointerMonitor pointer;
    EXPECT_FALSE(pointer.isAvailable());
    EXPECT_FALSE(pointer.start());
    EXPECT_FALSE(pointer.isRunning());
    pointer.stop();

    X11DragMonitor drag;
    EXPECT_FALSE(drag.isAvailable());
    EXPECT_EQ(drag.changeCount(), 0u);
    EXPECT_TRUE(drag.offeredTypes().isEmpty());

    X11HotKeyGrabber hotKeys;
    EXPECT_FALSE(hotKeys.isAvailable());
    const auto grabbed = hotKeys.grab(45, hotkeys::control | hotkeys::option);
    ASSERT_FALSE(grabbed);
    EXPECT_EQ(grabbed.error(), (HotKeyFailure{HotKeyFailure::Kind::failed, hotkeys::noWindowSystemCode}));
    EXPECT_EQ(hotKeys.grab(46, hotkeys::control).error().code, hotkeys::noWindowSystemCode);
    hotKeys.ungrab(1);

    X11WindowList windows;
    EXPECT_FALSE(windows.isAvailable());
    EXPECT_TRUE(windows.windows().empty());
    EXPECT_FALSE(windows.activeWindow());

    LinuxTrustProbe probe;
    EXPECT_FALSE(LinuxTrustProbe::canReadScreen());
    EXPECT_FALSE(LinuxTrustProbe::canListenToInput());

    QWindow window;
    overlay::prepare(&window);
    window.resize(200, 40);
    window.show();
    EXPECT_TRUE(window.flags() & Qt::WindowDoesNotAcceptFocus);
    EXPECT_FALSE(overlay::setInputRegion(&window, QRegion(0, 0, 10, 10)));
    EXPECT_FALSE(overlay::clearInputRegion(&window));
    EXPECT_FALSE(overlay::applyWindowManagerHints(&window));
    EXPECT_FALSE(overlay::hasCompositor());
}

TEST(WithoutDisplay, ScreensStillComeFromQtInWindowSystemCoordinates) {
    X11ScreenList list;
    const auto screens = list.screens();
    ASSERT_FALSE(screens.empty());
    EXPECT_TRUE(screens.front().isPrimary);
    EXPECT_EQ(screens.front().frame.topLeft(), QPointF(0, 0));
    EXPECT_EQ(screens.front().id, displayNumber(screens.front().outputName));
}

TEST(WithoutDisplay, FixedSpaceIsUnavailableAndSaysSoOnce) {
    test::LogCapture log;
    X11FixedSpace space;
    QWindow window;
    window.show();
    EXPECT_FALSE(space.isAvailable());
    space.place(&window);
    EXPECT_FALSE(space.isAvailable());
    EXPECT_EQ(log.count("Mesa fixa indisponível: notch no modo padrão"), 1);
}

TEST(TrustReportText, ThreePairsSeparatedBySingleSpaces) {
    EXPECT_EQ(formatTrustReport({true, false, true}), "acessibilidade=true tela=false teclado=true");
    EXPECT_EQ(formatTrustReport({}), "acessibilidade=false tela=false teclado=false");
    EXPECT_EQ(formatTrustReport({false, true, false}), "acessibilidade=false tela=true teclado=false");
}
