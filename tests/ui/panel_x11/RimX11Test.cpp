// The resting rim on a real window system, where its frames go to a window of its own: what the
// screen shows against a rim that never rests, and the hand-over to the window's own paint when
// something shows above the rim.

#include "support/ManualMotion.h"
#include "support/PatternGround.h"
#include "ui/panel/MovingRim.h"

#include <QCoreApplication>
#include <QGraphicsOpacityEffect>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPaintEvent>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

using namespace velto;

namespace {

using Ground = test::PatternGround;

// A window of a ground with a rim over it, at its own place on the screen. An effect on the rim
// keeps it from ever resting: Qt then blends its light over the widgets below, the reference.
struct RimScene {
    QWidget window;
    Ground* ground;
    MovingRim* rim;
    RimScene(bool mayRest, QPoint at, bool translucent) {
        window.setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        // A translucent window has 32-bit pixels (as the notch has under a compositor), an opaque
        // one 24-bit.
        window.setAttribute(Qt::WA_TranslucentBackground, translucent);
        window.setGeometry(QRect(at, QSize(720, 300)));
        ground = new Ground(window.size(), &window);
        rim = new MovingRim(kit::NotchShape{12, 28}, 32, 16, false, &window);
        rim->setGeometry(10, 0, 700, 280);
        if (!mayRest) {
            auto* effect = new QGraphicsOpacityEffect(rim);
            effect->setOpacity(1);
            rim->setGraphicsEffect(effect);
        }
        window.show();
    }
    // What the screen shows there, child windows and all.
    QImage shown() const {
        const QRect r(window.mapToGlobal(QPoint()), window.size());
        return QGuiApplication::primaryScreen()->grabWindow(0, r.x(), r.y(), r.width(), r.height()).toImage().convertToFormat(
            QImage::Format_RGB32);
    }
};

struct Difference {
    int most = 0;
    QPoint at;
};
Difference difference(const QImage& a, const QImage& b) {
    Difference d;
    for (int y = 0; y < std::min(a.height(), b.height()); ++y)
        for (int x = 0; x < std::min(a.width(), b.width()); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            const int most = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
            if (most > d.most) d = {most, QPoint(x, y)};
        }
    return d;
}

}  // namespace

// Frames put straight to the rim's window show what the window's own paint of a rim that never
// rests shows (a level of rounding apart): at every point of the light's way round, after a
// widget below changed what lies under the line, while a widget shown above the rim takes the
// rim back into the window's paint, once that widget is hidden again, and after another window
// lay over it for a while. Nothing below repaints
// for a frame of the light. In an opaque window and in a translucent one.
class RimX11 : public testing::TestWithParam<bool> {};

TEST_P(RimX11, ARimDrawingDirectlyShowsWhatARimThatNeverRestsShows) {
    test::ManualMotion motion;
    RimScene direct(true, {40, 60}, GetParam()), reference(false, {40, 420}, GetParam());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&direct.window));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&reference.window));
    const auto frames = [&](int count) {
        for (int i = 0; i < count; ++i) {
            motion.advance(1.0 / 60);
            QCoreApplication::processEvents();
        }
    };
    const auto compare = [&](const char* when) {
        SCOPED_TRACE(when);
        QCoreApplication::processEvents();
        EXPECT_EQ(direct.rim->phase(), reference.rim->phase());
        const QImage shown = direct.shown();
        const Difference d = difference(shown, reference.shown());
        EXPECT_LE(d.most, 1) << "at " << d.at.x() << "," << d.at.y() << " phase " << direct.rim->phase();
        return shown;
    };
    // A quarter of the way round, where the light glides fastest along the bottom edge.
    frames(210);
    ASSERT_TRUE(direct.rim->isResting());
    ASSERT_TRUE(direct.rim->drawsDirectly());
    ASSERT_FALSE(reference.rim->drawsDirectly());
    const int groundPaints = direct.ground->paints;
    const QImage first = compare("still");
    frames(20);
    EXPECT_EQ(direct.ground->paints, groundPaints);
    // The light moved on screen with nothing of the window painted.
    EXPECT_GT(difference(compare("twenty frames on"), first).most, 20);

    for (RimScene* scene : {&direct, &reference}) scene->ground->invert(QRect(300, 250, 120, 40));
    frames(10);
    compare("after a change under the bottom edge");
    for (RimScene* scene : {&direct, &reference}) scene->ground->invert(QRect(690, 100, 30, 60));
    frames(10);
    compare("after a change under the right side");
    for (int i = 0; i < 8; ++i) {
        frames(120);
        EXPECT_TRUE(direct.rim->drawsDirectly());
        compare("on its way round");
    }

    // Another window over the rim's window and gone again: the server shows the light as it was.
    {
        QWidget cover;
        cover.setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        cover.setGeometry(QRect(direct.window.mapToGlobal(QPoint(200, 150)), QSize(400, 200)));
        cover.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&cover));
    }
    QTest::qWait(100);
    compare("uncovered");
    frames(10);
    compare("uncovered and moving on");

    // A patch shown above the rim's bottom edge: drawn over the light, as the window paints it.
    QWidget* patches[2];
    for (RimScene* scene : {&direct, &reference}) {
        auto* patch = new QWidget(&scene->window);
        patch->setAutoFillBackground(true);
        QPalette palette = patch->palette();
        palette.setColor(QPalette::Window, QColor(40, 200, 90));
        patch->setPalette(palette);
        patch->setGeometry(320, 260, 80, 30);
        patch->show();
        patches[scene == &direct ? 0 : 1] = patch;
    }
    EXPECT_FALSE(direct.rim->drawsDirectly());
    frames(10);
    EXPECT_FALSE(direct.rim->drawsDirectly());
    compare("under a widget above it");
    for (QWidget* patch : patches) patch->hide();
    frames(60);
    EXPECT_TRUE(direct.rim->drawsDirectly());
    compare("the widget above hidden again");
}

INSTANTIATE_TEST_SUITE_P(Windows, RimX11, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Translucent" : "Opaque"; });
