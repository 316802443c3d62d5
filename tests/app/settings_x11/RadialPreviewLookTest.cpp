// The radial pane's preview as the desktop shows it, in the dark and the light style, without a
// compositor (openbox alone) and with one (xcompmgr): around the dial's disc the card's gradient
// shows, never a black square. The screenshots are kept beside the test binary (settings_x11/).

#include "app/AppDelegate.h"
#include "app/PlatformServices.h"
#include "app/SettingsWindowController.h"
#include "platform/memory/MemoryDesktopPreferences.h"
#include "support/AnimationSettle.h"
#include "support/SessionApplication.h"
#include "support/X11Client.h"
#include "ui/radial/RadialView.h"
#include "ui/settings/RadialSettingsPane.h"
#include "ui/settings/SettingsWindow.h"

#include <QProcess>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

using namespace velto;

namespace {

// Whether a compositing manager holds the screen's selection.
bool composited() {
    test::XClient x;
    auto* reply = xcb_get_selection_owner_reply(x.c, xcb_get_selection_owner(x.c, x.atom("_NET_WM_CM_S0")), nullptr);
    const bool owned = reply && reply->owner != XCB_NONE;
    std::free(reply);
    return owned;
}

// xcompmgr for as long as the object lives.
struct Compositor {
    QProcess process;
    Compositor() {
        process.start(QStringLiteral("xcompmgr"), QStringList{});
        EXPECT_TRUE(process.waitForStarted(5000));
        EXPECT_TRUE(test::waitFor(composited, 10000)) << "xcompmgr did not take the screen";
    }
    ~Compositor() {
        process.terminate();
        process.waitForFinished(5000);
        test::waitFor([] { return !composited(); }, 10000);
    }
};

// The application in this process on a desktop of that colour scheme (the settings window follows
// the desktop's).
std::unique_ptr<test::SessionApplication> applicationOn(ColorScheme scheme) {
    LaunchEnvironment launch = test::desktopLaunch();
    launch.platform = [scheme, made = launch.platform](Clock& clock) {
        PlatformServices p = made(clock);
        p.desktop = std::make_unique<MemoryDesktopPreferences>(scheme);
        return p;
    };
    return std::make_unique<test::SessionApplication>(scheme == ColorScheme::dark ? "dark" : "light", QString(),
                                                      std::move(launch));
}

// The card's ground at `at` (card coordinates): the linear gradient from the top-trailing corner,
// sRGB (0.16, 0.15, 0.24), to the bottom-leading one, (0.06, 0.07, 0.10).
QColor cardGround(QSizeF card, QPointF at) {
    const QPointF from(card.width(), 0), along = QPointF(0, card.height()) - from;
    const double t = std::clamp(QPointF::dotProduct(at - from, along) / QPointF::dotProduct(along, along), 0.0, 1.0);
    const auto mix = [t](double a, double b) { return a + (b - a) * t; };
    return QColor::fromRgbF(float(mix(0.16, 0.06)), float(mix(0.15, 0.07)), float(mix(0.24, 0.10)));
}

bool near(QColor a, QColor b, int tolerance) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

}  // namespace

TEST(RadialPreviewLook, TheDialStandsOnTheCardsGradientWithAndWithoutACompositor) {
    for (const ColorScheme scheme : {ColorScheme::dark, ColorScheme::light}) {
        const QString schemeName = scheme == ColorScheme::dark ? "dark" : "light";
        SCOPED_TRACE(schemeName.toStdString());
        const std::unique_ptr<test::SessionApplication> app = applicationOn(scheme);
        SettingsWindowController* controller = app->delegate->settingsWindow();
        controller->show(SettingsPane::radial);
        SettingsWindow* window = controller->window();
        ASSERT_TRUE(test::waitFor([&] {
            return window->isVisible() && window->shownPane() == SettingsPane::radial && window->pane() &&
                   window->pane()->isVisible();
        }));
        auto* pane = qobject_cast<RadialSettingsPane*>(window->pane());
        ASSERT_TRUE(pane);
        QWidget& card = pane->previewCard();
        auto* dial = card.findChild<RadialView*>();
        ASSERT_TRUE(dial);
        for (QWidget* w = card.parentWidget(); w; w = w->parentWidget())
            if (auto* page = qobject_cast<QScrollArea*>(w)) page->verticalScrollBar()->setValue(0);
        window->activateWindow();
        test::SessionApplication::pointerTo(0, 0);

        for (const bool withCompositor : {false, true}) {
            SCOPED_TRACE(withCompositor ? "xcompmgr" : "openbox alone");
            std::unique_ptr<Compositor> compositor;
            if (withCompositor) compositor = std::make_unique<Compositor>();
            ASSERT_EQ(composited(), withCompositor);
            dial->update();
            ASSERT_TRUE(test::waitForAnimationsToSettle());  // the dial's entrance
            const QPoint cardAt = card.mapToGlobal(QPoint());
            const QPoint dialAt = dial->mapTo(&card, QPoint());
            const QPoint corners[] = {dialAt + QPoint(20, 20), dialAt + QPoint(370, 20), dialAt + QPoint(20, 370),
                                      dialAt + QPoint(370, 370)};
            const QPoint centre = dialAt + QPoint(195, 195);
            const auto expected = [&](QPoint inCard) {
                return cardGround(QSizeF(card.size()), QPointF(inCard) + QPointF(0.5, 0.5));
            };
            // The compositor puts the window on screen a moment after it is drawn.
            QImage shot;
            const QString name = QStringLiteral("radial-preview-%1-%2")
                                     .arg(schemeName, withCompositor ? "xcompmgr" : "openbox");
            const bool onScreen = test::waitFor([&] {
                shot = test::screenshot(QStringLiteral("settings_x11"), name);
                return !shot.isNull() && !near(shot.pixelColor(cardAt + centre), expected(centre), 12) &&
                       near(shot.pixelColor(cardAt + corners[0]), expected(corners[0]), 3);
            }, 10000);
            ASSERT_FALSE(shot.isNull());
            EXPECT_TRUE(onScreen) << "the screen never showed the dial on its card";
            for (const QPoint inCard : corners) {
                SCOPED_TRACE(QStringLiteral("(%1, %2)").arg(inCard.x()).arg(inCard.y()).toStdString());
                const QColor shown = shot.pixelColor(cardAt + inCard);
                EXPECT_TRUE(near(shown, expected(inCard), 3))
                    << shown.name().toStdString() << " instead of " << expected(inCard).name().toStdString();
            }
            EXPECT_FALSE(near(shot.pixelColor(cardAt + centre), expected(centre), 12)) << "no dial drawn";
        }
    }
}
