// The notch's views in a real window system: each look of the notch on screen, photographed
// from the root window. The pictures are written beside the test binary (tests/panel_x11/) and
// checked for the outline's size where it hangs from the top of the screen.

#include "support/AnimationSettle.h"
#include "support/FakeModule.h"
#include "support/FixedHotKeyTexts.h"
#include "support/TestEnvironment.h"
#include "support/X11Client.h"
#include "support/X11Notch.h"
#include "ui/kit/Kit.h"
#include "ui/kit/SymbolView.h"
#include "ui/kit/Text.h"
#include "ui/notch/NotchContainerView.h"
#include "ui/notch/NotchCoordinator.h"
#include "ui/notch/NotchPanel.h"
#include "ui/notch/NotchWindowController.h"
#include "ui/panel/CollapsedContent.h"
#include "ui/panel/ExpandedContent.h"
#include "ui/panel/NotchRootView.h"
#include "ui/panel/PreviewContent.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>

#include <gtest/gtest.h>

using namespace velto;
using P = NotchPresentation;

namespace {


// The hint's key cap reads the same on every machine.
const test::FixedHotKeyTexts& fixedKeys() {
    static const test::FixedHotKeyTexts keys = [] {
        test::FixedHotKeyTexts k;
        k.toggle = QStringLiteral("Alt+Super+N");
        return k;
    }();
    return keys;
}

// The notch as the application builds it, with six modules and the views as its root.
struct Notch : test::X11Notch {
    Notch()
        : X11Notch(panelModules(), [](NotchDependencies&, NotchCoordinatorEnvironment& e) {
              static NotchRootView::Maker rootViews(nullptr, nullptr, {.hotKeys = &fixedKeys()});
              e.rootViews = &rootViews;
          }) {}

    static std::vector<std::unique_ptr<NotchModule>> panelModules() {
        kit::initialize();
        const QList<std::array<const char*, 3>> list{{"home", "Início", "house.fill"},
                                                     {"shelf", "Mesa", "tray.full"},
                                                     {"clipboard", "Área de transferência", "doc.on.clipboard"},
                                                     {"calendar", "Agenda", "calendar"},
                                                     {"notes", "Notas", "note.text"},
                                                     {"timers", "Timers", "timer"}};
        std::vector<std::unique_ptr<NotchModule>> modules;
        for (const auto& [id, title, symbol] : list) {
            auto module = std::make_unique<test::FakeModule>(id, symbol, QString::fromUtf8(title));
            module->viewRole = kit::PaletteRole::secondary;
            modules.push_back(std::move(module));
        }
        return modules;
    }

    NotchRootView* root() { return qobject_cast<NotchRootView*>(first().container().rootView()); }
    // Waits for the outline to reach its shape and the content to come in.
    void settle() {
        ASSERT_TRUE(test::waitFor([&] { return root() && !root()->isShapeAnimating(); }));
        ASSERT_TRUE(test::waitForAnimationsToSettle());
    }
};

void xdotool(const QStringList& args) { ASSERT_EQ(test::run("xdotool", args), 0); }

QImage screenshot(const QString& name) {
    QImage img = test::screenshot(QStringLiteral("panel_x11"), name);
    EXPECT_FALSE(img.isNull()) << name.toStdString();
    return img;
}

bool dark(const QImage& img, int x, int y) { return qGray(img.pixel(x, y)) < 24; }

// The desktop's colour, set by the session.
bool desktop(const QImage& img, int x, int y) { return img.pixelColor(x, y) == QColor(0x5a, 0x6b, 0x7c); }

// What the notch covers: its width on row `y` and its height at the centre column (the outline
// and everything drawn in it).
QSize notchExtent(const QImage& img, int y) {
    const int cx = img.width() / 2;
    int left = 0, right = img.width() - 1, bottom = 0;
    while (left < cx && desktop(img, left, y)) ++left;
    while (right > cx && desktop(img, right, y)) --right;
    while (bottom < img.height() - 1 && !desktop(img, cx, bottom + 1)) ++bottom;
    return {right - left + 1, bottom + 1};
}

using test::lit;

}  // namespace

TEST(ViewsX11, EachLookOfTheNotchOnScreen) {
    xdotool({"mousemove", "300", "600"});
    Notch notch;
    ASSERT_TRUE(test::waitFor([&] { return !notch.coordinator->controllers().empty(); }));
    ASSERT_TRUE(test::waitFor([&] { return notch.first().panel().isVisible() && notch.root(); }));
    notch.settle();
    const int nH = static_cast<int>(notch.first().model().metrics().notchSize.height);

    // The pill: as wide and tall as the virtual notch, nothing drawn in it.
    QImage img = screenshot("1-collapsed-pill");
    QSize body = notchExtent(img, nH / 2);
    EXPECT_NEAR(body.width(), 190, 2);
    EXPECT_NEAR(body.height(), nH, 1);
    EXPECT_FALSE(lit(img, QRect(960 - 95, 0, 190, nH)));

    // A running job: ears of 40 points on each side, symbol left, ring right.
    LiveActivity job;
    job.id = "zip";
    job.source = "jobs";
    job.symbol = "doc.zipper";
    job.title = "Compactando";
    job.progress = 0.6;
    notch.activity.upsert(job);
    notch.settle();
    img = screenshot("2-collapsed-ears");
    body = notchExtent(img, nH / 2);
    EXPECT_NEAR(body.width(), 270, 2);
    EXPECT_TRUE(lit(img, QRect(960 - 135, 0, 40, nH)));
    EXPECT_TRUE(lit(img, QRect(960 + 95, 0, 40, nH)));
    EXPECT_FALSE(lit(img, QRect(960 - 90, 0, 180, nH)));

    // A screen recording instead: red symbol, pulsing dot and running time.
    LiveActivity recording;
    recording.id = "rec";
    recording.source = "captures";
    recording.symbol = "record.circle";
    recording.title = "Gravando";
    recording.startedAt = QDateTime::currentDateTime().addSecs(-83);
    recording.priority = 5;
    notch.activity.upsert(recording);
    notch.settle();
    img = screenshot("3-collapsed-recording");
    notch.activity.finish("rec");
    notch.activity.finish("zip");

    // A result: the feedback line under the band.
    notch.activity.post(ActivityEvent::make(Clock::system(), "checkmark.circle.fill", "Copiado para a área de transferência",
                                            FeedbackStyle::success, "clipboard"),
                        ActivityCenter::Presentation::transientOnly);
    notch.settle();
    img = screenshot("4-collapsed-feedback");
    body = notchExtent(img, nH / 2);
    EXPECT_NEAR(body.width(), 300, 2);
    EXPECT_NEAR(body.height(), nH + 34, 1);
    EXPECT_TRUE(lit(img, QRect(960 - 140, nH, 280, 30)));

    // The volume row outranks the feedback; the large indicator outranks the row.
    notch.settings.update([](AppSettings& a) { a.accent = AccentChoice::orange; });
    notch.volumeHUD.show(0.62f, false, QStringLiteral("Alto-falantes internos"), false);
    notch.settle();
    img = screenshot("5-volume-row");
    body = notchExtent(img, nH / 2);
    EXPECT_NEAR(body.width(), 500, 2);
    EXPECT_NEAR(body.height(), nH + 52, 1);
    EXPECT_TRUE(lit(img, QRect(960 - 200, nH + 12, 400, 26)));

    notch.volumeHUD.show(0.62f, false, QStringLiteral("AirPods Pro de Ana"), true);
    notch.settle();
    img = screenshot("6-volume-large");

    body = notchExtent(img, nH / 2);
    EXPECT_NEAR(body.width(), 420, 2);
    EXPECT_NEAR(body.height(), nH + 166, 1);
    ASSERT_TRUE(test::waitFor([&] { return !notch.volumeHUD.isVisible(); }, 5000));
    ASSERT_TRUE(test::waitFor([&] { return !notch.activity.feedback(); }, 10000));
    notch.settle();

    // Hover: the preview with the clock and the hint.
    notch.settings.update([](AppSettings& a) { a.hoverBehavior = HoverBehavior::preview; });
    // The pointer stays away: the model is told, as the window's pointer tracking would tell it.
    notch.first().model().send(NotchEvent::hoverEntered);
    ASSERT_EQ(notch.presentation(), P::preview());
    notch.settle();
    img = screenshot("7-preview");
    body = notchExtent(img, nH / 2);
    EXPECT_NEAR(body.width(), 420, 2);
    EXPECT_NEAR(body.height(), nH + 54, 1);
    EXPECT_TRUE(lit(img, QRect(960 - 210 + 18, nH, 100, 54)));   // the clock
    EXPECT_FALSE(lit(img, QRect(960 - 200, 0, 400, nH - 2)));     // nothing under the camera

    // A tap opens the panel: tabs beside the notch, buttons at the right.
    notch.first().model().send(NotchEvent::tap);
    ASSERT_EQ(notch.presentation(), P::expanded());
    notch.settle();
    img = screenshot("8-expanded");
    body = notchExtent(img, nH + 40);
    EXPECT_NEAR(body.width(), 1160, 2);
    EXPECT_NEAR(body.height(), nH + 172, 1);
    auto* panel = qobject_cast<ExpandedContent*>(notch.root()->content());
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->leftTabs().size(), 6u);
    EXPECT_TRUE(lit(img, QRect(960 - 580 + 14, 0, 6 * 36, nH)));     // the tabs
    EXPECT_TRUE(lit(img, QRect(960 + 580 - 14 - 90, 0, 90, nH)));    // the buttons
    EXPECT_FALSE(lit(img, QRect(960 - 95, 0, 190, nH - 2)));         // nothing under the camera

    // The light theme once open.
    notch.settings.update([](AppSettings& a) { a.theme = ThemePreference::light; });
    notch.first().model().selectModule(QStringLiteral("notes"));
    notch.settle();
    img = screenshot("9-expanded-light");
    EXPECT_GT(qGray(img.pixel(960 - 400, nH + 100)), 200);

    notch.first().model().send(NotchEvent::dismiss);
    ASSERT_EQ(notch.presentation(), P::collapsed());
    notch.settle();
    img = screenshot("10-collapsed-again");
    EXPECT_TRUE(dark(img, 960, nH / 2));  // black again whatever the theme
}
