// The radial menu over this desktop session's X server. The real binary: holding right Ctrl draws
// the dial at the pointer (244 px inside near a corner), a release over "Clipboard" fires it, a
// release in the centre fires nothing, the wheel switches rings while a client below sees no
// button, and Escape closes the menu without reaching the focused client (and reaches it once the
// menu is closed); --probe-radial played beside it. In the test's own process: the notch's button
// opens the menu in click mode and a click fires, the looks (classic and glass at three sizes,
// labels under and outside, satellites, a disabled item's tooltip, the music face) and the
// settings pane under the desktop's dark and light styles. The pictures are written beside the
// test binary, tests/radial_x11/.

#include "app/AppCommandCenter.h"
#include "app/AppServices.h"
#include "app/AppSurfaces.h"
#include "core/settings/SettingsStore.h"
#include "support/SessionApplication.h"
#include "support/VeltoMachine.h"
#include "support/X11Client.h"
#include "ui/kit/NotchIconButton.h"
#include "ui/radial/RadialActions.h"
#include "ui/radial/RadialMenuController.h"
#include "ui/radial/RadialPanel.h"
#include "ui/radial/RadialView.h"
#include "system/images/Blur.h"
#include "ui/kit/NotchPalette.h"
#include "ui/kit/WindowBackdrop.h"
#include "app/SettingsWindowController.h"
#include "ui/settings/SettingsWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QtMath>
#include <QTest>

#include <X11/keysym.h>
#include <algorithm>
#include <gtest/gtest.h>

using namespace velto;

namespace {

bool inPrivateSession() { return !qEnvironmentVariableIsEmpty("VELTO_DESKTOP_SESSION"); }

QImage shot(const QString& name) {
    QImage img = test::screenshot(QStringLiteral("radial_x11"), name);
    EXPECT_FALSE(img.isNull()) << name.toStdString();
    return img;
}

// How many pixels of a square around a point are lighter than the dark dial.
int lightPixels(const QImage& img, QPoint c, int r) {
    int n = 0;
    for (int y = c.y() - r; y <= c.y() + r; y += 2)
        for (int x = c.x() - r; x <= c.x() + r; x += 2)
            if (img.rect().contains(x, y) && qGray(img.pixel(x, y)) > 150) ++n;
    return n;
}

// Another application's window covering the screen, with the keyboard focus: it reports the keys
// and buttons that reach it.
struct ClientBelow {
    test::XClient x;
    xcb_window_t window = 0;

    ClientBelow() {
        window = x.window(0, 0, 1920, 1080);
        const uint32_t mask[] = {XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_EXPOSURE};
        xcb_change_window_attributes(x.c, window, XCB_CW_EVENT_MASK, mask);
        const uint32_t grey[] = {0x6a6f78};
        xcb_change_window_attributes(x.c, window, XCB_CW_BACK_PIXEL, grey);
        xcb_map_window(x.c, window);
        x.sync();
        QTest::qWait(200);
        takeFocus();
        drain();
    }
    void takeFocus() {
        xcb_set_input_focus(x.c, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
        x.sync();
    }
    struct Seen {
        std::vector<xcb_keycode_t> keys;
        std::vector<xcb_button_t> buttons;
    };
    Seen drain() {
        Seen seen;
        x.sync();
        while (xcb_generic_event_t* e = xcb_poll_for_event(x.c)) {
            const uint8_t type = e->response_type & 0x7f;
            if (type == XCB_KEY_PRESS) seen.keys.push_back(reinterpret_cast<xcb_key_press_event_t*>(e)->detail);
            if (type == XCB_BUTTON_PRESS) seen.buttons.push_back(reinterpret_cast<xcb_button_press_event_t*>(e)->detail);
            std::free(e);
        }
        return seen;
    }
    xcb_window_t focus() {
        auto* reply = xcb_get_input_focus_reply(x.c, xcb_get_input_focus(x.c), nullptr);
        const xcb_window_t focused = reply ? reply->focus : 0;
        std::free(reply);
        return focused;
    }
    xcb_keycode_t escapeCode() const {
        xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(x.c);
        xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, XK_Escape);
        const xcb_keycode_t code = codes ? codes[0] : 0;
        std::free(codes);
        xcb_key_symbols_free(symbols);
        return code;
    }
};

void pointerTo(int x, int y) { test::SessionApplication::pointerTo(x, y); }

void wheel(int button) {
    test::XClient x;
    xcb_test_fake_input(x.c, XCB_BUTTON_PRESS, uint8_t(button), XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_test_fake_input(x.c, XCB_BUTTON_RELEASE, uint8_t(button), XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    x.sync();
}

void key(xcb_keysym_t sym, bool down) {
    test::XClient x;
    ASSERT_TRUE(x.key(sym, down));
}

QProcessEnvironment debugLog(const test::Machine& machine) {
    QProcessEnvironment env = machine.environment();
    env.insert("QT_LOGGING_RULES", "app.veltodeck.VeltoDeck.input.debug=true;app.veltodeck.VeltoDeck.notch.debug=true");
    return env;
}

}  // namespace

TEST(RadialSession, TheHeldTriggerDrawsTheDialAtThePointerAndItsReleaseFires) {
    if (!inPrivateSession()) GTEST_SKIP() << "needs scripts/desktop-session";
    test::Machine machine;
    test::writeAll(machine.support() + "/settings.json", R"({"hasCompletedOnboarding": true, "radialStartRing": "general"})");
    ClientBelow below;
    test::VeltoRun velto(machine, {}, debugLog(machine));
    ASSERT_TRUE(velto.waitForLog("Velto Deck iniciado")) << velto.log().toStdString();
    QTest::qWait(800);
    const auto opens = [&] { return velto.log().count("Radial Actions aberto"); };
    const auto closes = [&] { return velto.log().count("Radial Actions fechado"); };

    // Held at the middle of the screen: the dial is drawn around the pointer.
    pointerTo(960, 540);
    QTest::qWait(150);
    key(XK_Control_R, true);
    ASSERT_TRUE(test::waitFor([&] { return opens() == 1; }, 3000)) << velto.log().toStdString();
    EXPECT_TRUE(velto.log().contains("Radial Actions aberto (segurar) em 960,540 no anel general"));
    QTest::qWait(500);
    const QImage open = shot("dial-classic-regular");
    EXPECT_GT(lightPixels(open, QPoint(960, 540 - 105), 20), 10) << "the item up top";
    EXPECT_EQ(lightPixels(open, QPoint(960 - 400, 540), 30), 0) << "beside the dial, the client";

    // Up to "Clipboard", then released: it fires.
    pointerTo(960, 540 - 110);
    QTest::qWait(300);
    shot("dial-classic-selected");
    key(XK_Control_R, false);
    EXPECT_TRUE(test::waitFor([&] { return velto.log().contains("Radial Actions disparou clipboard"); }, 3000))
        << velto.log().toStdString();
    EXPECT_TRUE(test::waitFor([&] { return closes() == 1; }, 3000));
    QTest::qWait(800);
    shot("after-clipboard");

    // Near a corner the centre stays 244 px inside; released in the centre nothing fires.
    pointerTo(30, 30);
    QTest::qWait(300);
    below.drain();
    key(XK_Control_R, true);
    ASSERT_TRUE(test::waitFor([&] { return opens() == 2; }, 3000)) << velto.log().toStdString();
    EXPECT_TRUE(velto.log().contains("em 244,836")) << velto.log().toStdString();  // y grows upwards there
    QTest::qWait(400);
    shot("dial-corner");
    pointerTo(244, 244);
    QTest::qWait(250);
    // The wheel switches rings; the client below sees no button.
    wheel(5);
    EXPECT_TRUE(test::waitFor([&] { return velto.log().contains("Radial Actions no anel apps"); }, 2000))
        << velto.log().toStdString();
    QTest::qWait(500);
    shot("dial-ring-switched");
    const int firedBefore = int(velto.log().count("disparou"));
    key(XK_Control_R, false);
    EXPECT_TRUE(test::waitFor([&] { return closes() == 2; }, 3000));
    QTest::qWait(300);
    EXPECT_EQ(int(velto.log().count("disparou")), firedBefore) << "the centre fires nothing";
    EXPECT_TRUE(below.drain().buttons.empty());

    // Escape closes an open menu and never reaches the focused client. The clipboard fired above
    // opened in the notch and took the keyboard: Escape closes that panel (an open panel takes
    // Escape), then the client takes the keyboard back.
    const auto panelCloses = [&] { return velto.log().count(QStringLiteral("expanded → collapsed")); };
    const qsizetype panelClosed = panelCloses();
    key(XK_Escape, true);
    key(XK_Escape, false);
    ASSERT_TRUE(test::waitFor([&] { return panelCloses() > panelClosed; }, 3000)) << velto.log().toStdString();
    // The panel gave the keyboard back by leaving the screen an instant: the window manager, finding
    // no window of its own to give it to (this client is not one it manages), then parks it on its
    // own. That may come after the line above: the client takes the keyboard once the focus has
    // stood still for 400 ms.
    xcb_window_t focused = below.focus();
    QElapsedTimer still;
    still.start();
    ASSERT_TRUE(test::waitFor([&] {
        if (const xcb_window_t now = below.focus(); now != focused) {
            focused = now;
            still.restart();
        }
        return still.elapsed() >= 400;
    }, 5000));
    below.takeFocus();
    ASSERT_EQ(below.focus(), below.window);
    pointerTo(960, 540);
    QTest::qWait(200);
    key(XK_Control_R, true);
    ASSERT_TRUE(test::waitFor([&] { return opens() == 3; }, 3000));
    QTest::qWait(200);
    key(XK_Escape, true);
    key(XK_Escape, false);
    EXPECT_TRUE(test::waitFor([&] { return closes() == 3; }, 2000));
    key(XK_Control_R, false);
    QTest::qWait(300);
    const xcb_keycode_t escape = below.escapeCode();
    ClientBelow::Seen seen = below.drain();
    EXPECT_EQ(std::count(seen.keys.begin(), seen.keys.end(), escape), 0);

    // Once the menu has closed, Escape reaches the focused client again: nothing keeps it.
    ASSERT_EQ(below.focus(), below.window);
    key(XK_Escape, true);
    key(XK_Escape, false);
    int reached = 0;
    EXPECT_TRUE(test::waitFor(
        [&] {
            seen = below.drain();
            reached += int(std::count(seen.keys.begin(), seen.keys.end(), escape));
            return reached > 0;
        },
        2000))
        << "focus on " << below.focus() << ", the client is " << below.window;
}

TEST(RadialSession, TheProbeBesideARunningInstanceOpensTwiceAndEndsWhereItBegan) {
    if (!inPrivateSession()) GTEST_SKIP() << "needs scripts/desktop-session";
    test::Machine machine;
    test::writeAll(machine.support() + "/settings.json", R"({"hasCompletedOnboarding": true, "radialStartRing": "general"})");
    test::VeltoRun velto(machine, {}, debugLog(machine));
    ASSERT_TRUE(velto.waitForLog("Velto Deck iniciado")) << velto.log().toStdString();
    QTest::qWait(800);
    pointerTo(900, 500);
    QTest::qWait(200);
    QElapsedTimer took;
    took.start();
    test::Machine probeMachine;
    test::VeltoRun probe(probeMachine, {"--probe-radial"});
    ASSERT_TRUE(probe.finished(20000, 0)) << probe.log().toStdString();
    EXPECT_GE(took.elapsed(), 3400);
    QTest::qWait(400);
    const QString log = velto.log();
    EXPECT_EQ(log.count("Radial Actions aberto (segurar)"), 2) << log.toStdString();
    EXPECT_EQ(log.count("Radial Actions fechado"), 2) << log.toStdString();
    EXPECT_EQ(log.count("disparou"), 0) << log.toStdString();
    QPoint at;
    test::XClient x;
    auto* reply = xcb_query_pointer_reply(x.c, xcb_query_pointer(x.c, x.root()), nullptr);
    ASSERT_TRUE(reply);
    at = QPoint(reply->root_x, reply->root_y);
    std::free(reply);
    EXPECT_EQ(at, QPoint(900, 500));
}

TEST(RadialSession, TheNotchButtonOpensTheMenuInClickModeAndAClickFires) {
    if (!inPrivateSession()) GTEST_SKIP() << "needs scripts/desktop-session";
    test::SessionApplication::pointerTo(300, 600);
    test::SessionApplication app("dark", R"("radialStartRing": "general")");
    ASSERT_TRUE(app.delegate->surfaces()->radialMenu());
    RadialMenuController& menu = app.delegate->surfaces()->radialMenu()->controller();
    ASSERT_TRUE(app.openModule<QWidget>("shelf"));
    kit::NotchIconButton* button = nullptr;
    for (auto* b : app.root()->findChildren<kit::NotchIconButton*>())
        if (b->symbol() == QStringLiteral("circle.circle") && b->isVisible()) button = b;
    ASSERT_TRUE(button);
    test::SessionApplication::click(button);
    ASSERT_TRUE(test::waitFor([&] { return menu.isOpen(); }, 3000));
    EXPECT_EQ(menu.state().mode(), RadialState::Mode::click);
    QTest::qWait(500);
    shot("dial-click-mode");
    // The centre in the window system's pixels: y down from the top of the screen.
    const QPoint centre(int(menu.center().x()), 1080 - int(menu.center().y()));
    pointerTo(centre.x(), centre.y() - 105);
    QTest::qWait(250);
    ASSERT_EQ(test::run("xdotool", {"click", "1"}), 0);
    EXPECT_TRUE(test::waitFor([&] { return !menu.isOpen(); }, 3000));
    EXPECT_TRUE(test::waitFor(
        [&] {
            NotchViewModel& notch = app.window()->model();
            return notch.presentation() == NotchPresentation::expanded() && notch.selectedModuleID() == QStringLiteral("clipboard");
        },
        3000))
        << "the clipboard module opens in the notch";
}

TEST(RadialSession, TheLooksAndTheSettingsPane) {
    if (!inPrivateSession()) GTEST_SKIP() << "needs scripts/desktop-session";
    test::SessionApplication::pointerTo(960, 540);
    test::SessionApplication app("dark", R"("radialStartRing": "general")");
    AppServices& services = *app.delegate->services();
    ASSERT_TRUE(app.delegate->surfaces()->radialMenu());
    RadialMenuController& menu = app.delegate->surfaces()->radialMenu()->controller();
    struct Look {
        const char* name;
        RadialStyle style;
        RadialSize size;
        bool outside;
        QPoint pointer;  // from the centre, y down: up right is the capture group, below a disabled item
    };
    const Look looks[] = {
        {"classic-small", RadialStyle::classic, RadialSize::small, false, {0, -90}},
        {"classic-large", RadialStyle::classic, RadialSize::large, false, {70, -70}},
        {"classic-labels-outside", RadialStyle::classic, RadialSize::regular, true, {100, 0}},
        {"classic-satellites", RadialStyle::classic, RadialSize::regular, false, {70, -70}},
        {"glass-small", RadialStyle::glass, RadialSize::small, false, {0, -90}},
        {"glass-regular-satellites", RadialStyle::glass, RadialSize::regular, false, {70, -70}},
        {"classic-disabled-tooltip", RadialStyle::classic, RadialSize::regular, true, {0, 100}},
        {"glass-large-outside", RadialStyle::glass, RadialSize::large, true, {-100, 0}},
    };
    for (const Look& look : looks) {
        services.settings().update([&](AppSettings& s) {
            s.radialStyle = look.style;
            s.radialSize = look.size;
            s.radialLabelsOutside = look.outside;
        });
        menu.open(RadialState::Mode::click, QPointF(960, 540));
        ASSERT_TRUE(menu.isOpen());
        pointerTo(960 + look.pointer.x(), 540 + look.pointer.y());
        QTest::qWait(600);
        const QImage img = shot(QStringLiteral("look-%1").arg(QString::fromLatin1(look.name)));
        EXPECT_GT(lightPixels(img, QPoint(960, 540), 40), 5) << look.name;
        menu.close(false);
        QTest::qWait(200);
    }
    // The music ring's face, and the ring indicator below.
    services.settings().update([](AppSettings& s) {
        s.radialStyle = RadialStyle::classic;
        s.radialSize = RadialSize::regular;
        s.radialStartRing = RadialRingKind::music;
    });
    menu.open(RadialState::Mode::click, QPointF(960, 540));
    pointerTo(960 - 100, 540);
    QTest::qWait(600);
    shot("look-music");
    menu.close(false);

    // The pane under the desktop's dark then light style: the settings window follows the desktop
    // (the theme setting is the notch's), told of a change as the desktop portal tells it.
    const std::pair<const char*, int> schemes[] = {{"dark", 1}, {"light", 2}};  // the portal's prefer-dark, prefer-light
    for (const auto& [name, portalValue] : schemes) {
        ASSERT_EQ(test::run("dbus-send", {"--session", "--type=signal", "/org/freedesktop/portal/desktop",
                                          "org.freedesktop.portal.Settings.SettingChanged", "string:org.freedesktop.appearance",
                                          "string:color-scheme", QStringLiteral("variant:uint32:%1").arg(portalValue)}),
                  0);
        services.commands().openSettings(SettingsPane::radial);
        QTest::qWait(1200);
        const QImage img = shot(QStringLiteral("pane-%1").arg(QString::fromLatin1(name)));
        SettingsWindow* window = app.delegate->settingsWindow() ? app.delegate->settingsWindow()->window() : nullptr;
        ASSERT_TRUE(window && window->isVisible());
        // The pane's own background, right of its sidebar and below its title.
        const QPoint inside = window->mapToGlobal(QPoint(SettingsWindow::sidebarWidth + 8, window->height() - 8));
        ASSERT_TRUE(img.rect().contains(inside));
        const int grey = qGray(img.pixel(inside));
        if (portalValue == 1) EXPECT_LT(grey, 80) << name;
        else EXPECT_GT(grey, 180) << name;
    }
}

namespace {
// Another window under the dial: wide bands of strong colours crossed by a gradient, so that the
// blur of any two places differs and a backdrop read off by a pixel or two shows.
struct BandsWindow : QWidget {
    QImage picture;
    explicit BandsWindow(const QRect& where)
        : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::BypassWindowManagerHint), picture(where.size(), QImage::Format_RGB32) {
        static const QRgb bands[] = {qRgb(230, 40, 40), qRgb(250, 250, 250), qRgb(30, 90, 220), qRgb(20, 20, 20), qRgb(60, 200, 90)};
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                const QRgb band = bands[(x / 70 + y / 90) % 5];
                const int shade = (x + 2 * y) % 64;
                picture.setPixel(x, y, qRgb(std::min(255, qRed(band) + shade / 2), qGreen(band), std::max(0, qBlue(band) - shade / 3)));
            }
        setGeometry(where);
        show();
    }
    void paintEvent(QPaintEvent*) override { QPainter(this).drawImage(0, 0, picture); }
};

int channelDistance(QRgb a, QRgb b) {
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}
}  // namespace

// The dial's glass over another window: its backdrop is the shared blur of the screen under the
// disc, read before the dial mapped, to one level at every pixel; the disc on screen is that blur
// under the material's veil and the tint. Pictured in both styles (radial_x11/backdrop-*.png).
TEST(RadialSession, TheDialsDiscShowsTheBlurredScreenUnderIt) {
    if (!inPrivateSession()) GTEST_SKIP() << "needs scripts/desktop-session";
    test::SessionApplication::pointerTo(960, 540);
    test::SessionApplication app("dark", R"("radialStartRing": "general", "radialStyle": "classic")");
    AppServices& services = *app.delegate->services();
    ASSERT_TRUE(app.delegate->surfaces()->radialMenu());
    RadialMenuController& menu = app.delegate->surfaces()->radialMenu()->controller();
    RadialPanel& panel = app.delegate->surfaces()->radialMenu()->panel();
    BandsWindow bands(QRect(460, 40, 1000, 1000));
    ASSERT_TRUE(test::waitFor([&] { return bands.windowHandle() && bands.windowHandle()->isExposed(); }));
    QTest::qWait(300);
    const QImage under = shot("backdrop-under");

    menu.open(RadialState::Mode::click, QPointF(960, 540));
    ASSERT_TRUE(menu.isOpen());
    QTest::qWait(500);
    const QImage over = shot("backdrop-classic");
    const auto& backdrop = panel.view().backdrop();
    ASSERT_TRUE(backdrop.has_value()) << "the screen is read under the dial";
    const QRect area = backdrop->area();
    EXPECT_EQ(area, panel.view().backdropArea().translated(panel.pos()));
    EXPECT_TRUE(area.contains(QRect(960 - 160, 540 - 160, 320, 320))) << "the disc of the regular size";

    // The shared blur of the screen as it was, worked out over a larger piece and cut to the area.
    const int reach = images::blurPadding(kit::WindowBackdrop::kBlurRadius);
    const QRect larger = area.adjusted(-2 * reach, -2 * reach, 2 * reach, 2 * reach);
    const QImage expected = images::gaussianBlur(under.copy(larger), kit::WindowBackdrop::kBlurRadius)
                                .copy(area.translated(-larger.topLeft() + QPoint(reach, reach)));
    const QImage& blurred = backdrop->blurred();
    ASSERT_EQ(blurred.size(), area.size());
    int worst = 0;
    for (int y = 0; y < area.height(); ++y)
        for (int x = 0; x < area.width(); ++x) worst = std::max(worst, channelDistance(blurred.pixel(x, y), expected.pixel(x, y)));
    EXPECT_LE(worst, 1);

    // On screen, where the disc shows nothing but its glass (near the rim, between the items): the
    // blur under the veil and the tint.
    const QImage material = backdrop->material();
    const QPoint centre(960, 540);
    for (int i = 0; i < 8; ++i) {
        const double a = qDegreesToRadians(45.0 * i);
        const QPoint p = centre + QPoint(int(std::lround(156 * std::sin(a))), int(std::lround(-156 * std::cos(a))));
        QImage one(1, 1, QImage::Format_ARGB32_Premultiplied);
        one.setPixel(0, 0, material.pixel(p - area.topLeft()));
        {
            QPainter q(&one);
            q.fillRect(one.rect(), kit::srgb(0.07, 0.07, 0.07, 0.62));
        }
        EXPECT_LE(channelDistance(over.pixel(p), one.pixel(0, 0)), 2) << "at " << p.x() << "," << p.y();
    }
    menu.close(false);
    QTest::qWait(300);

    // The glass style: its fans flow out over the blurred screen too.
    services.settings().update([](AppSettings& s) { s.radialStyle = RadialStyle::glass; });
    menu.open(RadialState::Mode::click, QPointF(960, 540));
    test::SessionApplication::pointerTo(960 + 70, 540 - 70);
    QTest::qWait(700);
    shot("backdrop-glass-fan");
    ASSERT_TRUE(panel.view().backdrop().has_value());
    EXPECT_TRUE(panel.view().backdrop()->area().contains(QRect(960 - 214, 540 - 214, 428, 428)))
        << "up to the satellites";
    menu.close(false);
    QTest::qWait(300);
}
