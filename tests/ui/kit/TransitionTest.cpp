#include "support/ManualMotion.h"
#include "support/Pixels.h"
#include "support/TransitionLooks.h"

#include "system/images/Blur.h"
#include "ui/kit/Transition.h"

#include <QCoreApplication>
#include <QPainter>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

using namespace velto;
using namespace velto::kit;

TEST(Transition, BlurFadeValues) {
    struct Case {
        double amount, opacity, blur, scale, offsetY;
    };
    const Case cases[] = {
        {0, 1, 0, 1, 0},
        {0.5, 0.5, 5, 0.96, -5},
        {1, 0, 10, 0.92, -10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        const kit::TransitionLook l = kit::blurFade(c.amount);
        EXPECT_DOUBLE_EQ(l.opacity, c.opacity);
        EXPECT_DOUBLE_EQ(l.blur, c.blur);
        EXPECT_DOUBLE_EQ(l.scale, c.scale);
        EXPECT_DOUBLE_EQ(l.offset.y(), c.offsetY);
        EXPECT_DOUBLE_EQ(l.offset.x(), 0);
        EXPECT_EQ(l.anchor, QPointF(0.5, 0));   // top centre
    }
    EXPECT_TRUE(kit::blurFade(0).isIdentity());
    EXPECT_FALSE(kit::blurFade(0.01).isIdentity());
}

TEST(Transition, StaggeredDelays) {
    struct Case {
        int index;
        double delay;
    };
    const Case cases[] = {{0, 0.14}, {1, 0.19}, {2, 0.24}, {3, 0.29}, {4, 0.34}, {5, 0.39},
                          {6, 0.44}, {7, 0.44}, {20, 0.44}, {-1, 0.14}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_NEAR(kit::staggerDelay(c.index), c.delay, 1e-12);
    }
    const kit::TransitionLook hidden = kit::staggerLook(1);
    EXPECT_DOUBLE_EQ(hidden.opacity, 0);
    EXPECT_DOUBLE_EQ(hidden.offset.y(), 14);
    EXPECT_DOUBLE_EQ(hidden.scale, 0.96);
    EXPECT_TRUE(kit::staggerLook(0).isIdentity());
}

TEST(Transition, NotchContentTimings) {
    const Transition t = kit::notchContent();
    EXPECT_EQ(t.insertionAnimation().kind(), Animation::Kind::spring);
    EXPECT_DOUBLE_EQ(t.insertionAnimation().springValue().response, 0.42);
    EXPECT_DOUBLE_EQ(t.insertionAnimation().springValue().dampingFraction, 0.82);
    EXPECT_DOUBLE_EQ(t.insertionAnimation().delay(), 0.1);
    EXPECT_EQ(t.removalAnimation().kind(), Animation::Kind::curve);
    EXPECT_DOUBLE_EQ(t.removalAnimation().duration(), 0.1);
    EXPECT_DOUBLE_EQ(t.removalAnimation().delay(), 0);
    EXPECT_DOUBLE_EQ(t.removalAnimation().timingCurve().x1, TimingCurve::easeIn.x1);
    EXPECT_DOUBLE_EQ(t.insertionAt(1, {100, 40}).blur, 10);
    EXPECT_DOUBLE_EQ(t.removalAt(1, {100, 40}).opacity, 0);
}

TEST(Transition, CombinedMoveAndOpacity) {
    const Transition t = Transition::move(Qt::BottomEdge).combined(Transition::opacity());
    const kit::TransitionLook l = t.insertionAt(0.5, {200, 30});
    EXPECT_DOUBLE_EQ(l.offset.y(), 15);
    EXPECT_DOUBLE_EQ(l.opacity, 0.5);
    EXPECT_TRUE(t.removalAt(0, {200, 30}).isIdentity());
}

TEST(Transition, RemovalPlaysThenHidesAndInsertionEndsClean) {
    test::ManualMotion motion;
    QWidget parent;
    auto* layout = new QVBoxLayout(&parent);
    auto* content = new QWidget;
    layout->addWidget(content);
    parent.resize(200, 100);
    parent.show();

    bool done = false;
    remove(content, kit::notchContent(), [&] { done = true; });
    EXPECT_TRUE(kit::isTransitioning(content));
    EXPECT_NE(content->graphicsEffect(), nullptr);
    motion.advance(0.05);
    EXPECT_TRUE(content->isVisible());   // still leaving
    EXPECT_FALSE(done);
    motion.advance(0.06);
    EXPECT_TRUE(done);
    EXPECT_FALSE(content->isVisible());
    EXPECT_FALSE(motion.driver.isTicking());

    insert(content, kit::notchContent());
    EXPECT_TRUE(content->isVisible());
    auto* effect = dynamic_cast<TransitionEffect*>(content->graphicsEffect());
    ASSERT_NE(effect, nullptr);
    motion.advance(0.09);
    EXPECT_DOUBLE_EQ(effect->amount(), 1);   // waits out the removal of the old content
    motion.advance(0.2);
    EXPECT_LT(effect->amount(), 0.5);
    motion.advance(2);
    // Afterwards the widget draws itself again: no effect, no ticking.
    EXPECT_EQ(content->graphicsEffect(), nullptr);
    EXPECT_FALSE(kit::isTransitioning(content));
    EXPECT_FALSE(motion.driver.isTicking());
}

TEST(Transition, RemovalBeforeADelayedInsertionMovedEnds) {
    test::ManualMotion motion;
    QWidget parent;
    auto* content = new QWidget(&parent);
    parent.show();
    insert(content, kit::notchContent());   // waits 0.1 s before it moves
    motion.advance(0.02);
    bool done = false;
    remove(content, kit::notchContent(), [&] { done = true; });
    motion.advance(0.5);
    EXPECT_TRUE(done);
    EXPECT_FALSE(content->isVisible());
    EXPECT_FALSE(kit::isTransitioning(content));
    EXPECT_FALSE(motion.driver.isTicking());
}

// A view on its way out lies over the one coming in: the pointer goes to the one coming in, and
// to the leaving one again when it is brought back; a view made transparent by its owner stays so.
TEST(Transition, ALeavingViewLetsThePointerThrough) {
    test::ManualMotion motion;
    QWidget parent;
    parent.resize(200, 100);
    auto* incoming = new QWidget(&parent);
    auto* leaving = new QWidget(&parent);
    auto* inert = new QWidget(&parent);
    for (QWidget* w : {incoming, leaving}) w->setGeometry(0, 0, 200, 100);
    inert->setGeometry(0, 0, 50, 50);
    inert->setAttribute(Qt::WA_TransparentForMouseEvents);
    parent.show();
    ASSERT_EQ(parent.childAt(100, 50), leaving);

    remove(leaving, kit::notchContent(), {});
    motion.advance(0.05);
    ASSERT_TRUE(leaving->isVisible());
    EXPECT_EQ(parent.childAt(100, 50), incoming);

    insert(leaving, kit::notchContent());  // back before it has gone
    EXPECT_EQ(parent.childAt(100, 50), leaving);

    remove(inert, kit::notchContent(), {});
    motion.advance(2);
    inert->show();
    EXPECT_TRUE(inert->testAttribute(Qt::WA_TransparentForMouseEvents));
    remove(leaving, kit::notchContent(), {});
    motion.advance(2);
    leaving->show();
    EXPECT_EQ(parent.childAt(100, 50), leaving);
}

TEST(Transition, AnimationsOffChangeAtOnce) {
    test::ManualMotion motion;
    motion.driver.setAnimationsEnabled(false);
    QWidget parent;
    auto* content = new QWidget(&parent);
    parent.show();
    bool done = false;
    remove(content, kit::notchContent(), [&] { done = true; });
    EXPECT_TRUE(done);
    EXPECT_FALSE(content->isVisible());
    insert(content, kit::notchContent());
    EXPECT_TRUE(content->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(content->graphicsEffect(), nullptr);
}

TEST(Transition, StaggeredItemEntersOnceOnly) {
    test::ManualMotion motion;
    QWidget list;
    auto* item = new QWidget(&list);
    kit::staggeredAppear(item, 7);
    list.show();
    auto* effect = dynamic_cast<TransitionEffect*>(item->graphicsEffect());
    ASSERT_NE(effect, nullptr);
    EXPECT_DOUBLE_EQ(effect->look().opacity, 0);
    motion.advance(0.43);
    EXPECT_DOUBLE_EQ(effect->amount(), 1);   // item 7 starts with item 6, at 0.44 s
    motion.advance(2);
    EXPECT_EQ(item->graphicsEffect(), nullptr);
    // Hidden and shown again (a redraw of its list): no second entrance.
    list.hide();
    list.show();
    EXPECT_EQ(item->graphicsEffect(), nullptr);
    EXPECT_FALSE(motion.driver.isTicking());
}

namespace {
// Text and shapes with sharp edges, the hardest case for a blur worked out at a smaller size.
class Sharp : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::white);
        for (int i = 0; i < 6; ++i) p.drawText(10, 20 + i * 20, QStringLiteral("Início: conteúdo do módulo 12:45"));
        p.fillRect(260, 10, 90, 50, QColor(40, 120, 255));
        p.drawEllipse(QPointF(300, 100), 25, 25);
    }
};
}  // namespace

// A blurred frame of a transition shows what the content blurred at its own size shows, within
// a few levels of a channel, however wide the blur (a wide one is worked out at a smaller size).
TEST(Transition, ABlurredFrameLooksLikeTheContentBlurred) {
    for (double blur : {2.0, 5.0, 10.0}) {
        SCOPED_TRACE(blur);
        QWidget host;
        host.resize(440, 200);
        auto* content = new Sharp;
        content->setParent(&host);
        content->setGeometry(40, 30, 360, 140);
        QImage plain(content->size(), QImage::Format_ARGB32_Premultiplied);
        plain.fill(Qt::transparent);
        content->render(&plain, QPoint(), QRegion(), QWidget::DrawChildren);  // no background
        const QImage blurred = images::gaussianBlur(plain, blur);
        QImage expected(host.size(), QImage::Format_ARGB32_Premultiplied);
        expected.fill(Qt::transparent);
        {
            QPainter p(&expected);
            const int pad = images::blurPadding(blur);
            p.drawImage(content->pos() - QPoint(pad, pad), blurred);
        }

        content->setGraphicsEffect(new TransitionEffect(
            [blur](double, QSizeF) {
                TransitionLook l;
                l.blur = blur;
                return l;
            },
            1));
        QImage frame(host.size(), QImage::Format_ARGB32_Premultiplied);
        frame.fill(Qt::transparent);
        host.render(&frame, QPoint(), QRegion(), QWidget::DrawChildren);
        int worst = 0;
        for (int y = 0; y < frame.height(); ++y)
            for (int x = 0; x < frame.width(); ++x) {
                const QRgb a = frame.pixel(x, y), b = expected.pixel(x, y);
                worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                  std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
            }
        EXPECT_LE(worst, 6);
    }
}

// A frame between two blurs of the ladder, repainted in part (a thin sliver of the outline, the
// patch over its edge), shows there what the whole frame shows: the part mixes only the pixels it
// shows, on the same grid, with the smoothing of the whole layer. (Qt's clipped, smoothed drawing
// itself rounds a level apart now and then.)
TEST(Transition, AFrameRepaintedInPartEqualsThatPartOfTheWholeFrame) {
    struct Case {
        const char* name;
        TransitionLook look;
        QRegion region;
    };
    const auto look = test::lookAboutTheTop;
    QRegion edges(QRect(30, 20, 18, 170));
    edges += QRect(390, 20, 18, 170);
    edges += QRect(40, 160, 360, 14);
    const Case cases[] = {
        {"sharp and a little blurred, scaled", look(0.7, 0.6, 0.97, {0, -3}), QRegion(150, 40, 90, 30)},
        {"between the two widest, scaled and lifted", look(0.4, 7.3, 0.93, {0, -7}), edges},
        {"between the middle two, a corner", look(0.9, 3.5, 1.0, {0, 0}), QRegion(36, 26, 41, 23)},
        {"a sliver", look(0.5, 1.5, 0.95, {0, -4}), QRegion(45, 41, 240, 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget host;
        host.resize(440, 200);
        auto* content = new Sharp;
        content->setParent(&host);
        content->setGeometry(40, 30, 360, 140);
        content->setGraphicsEffect(new TransitionEffect([l = c.look](double, QSizeF) { return l; }, 1));
        QImage whole(host.size(), QImage::Format_ARGB32_Premultiplied);
        whole.fill(Qt::transparent);
        host.render(&whole, QPoint(), QRegion(), QWidget::DrawChildren);
        QImage part(host.size(), QImage::Format_ARGB32_Premultiplied);
        part.fill(Qt::transparent);
        // Drawn at its place: a region's render starts at the given point.
        host.render(&part, c.region.boundingRect().topLeft(), c.region, QWidget::DrawChildren);
        int differing = 0, drawn = 0;
        for (const QRect& r : c.region)
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x) {
                    const QColor a = QColor::fromRgba(part.pixel(x, y)), b = QColor::fromRgba(whole.pixel(x, y));
                    differing += !test::near(a, b, 1);
                    drawn += b.alpha() > 0;
                }
        EXPECT_GT(drawn, 0);
        EXPECT_EQ(differing, 0);
    }
}

namespace {
// A filled block with a sharp bar.
class Block : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect().adjusted(20, 20, -20, -20), QColor(40, 120, 255));
        p.fillRect(60, 30, 6, 40, Qt::white);
    }
};
}  // namespace

// The frames that mix the middle two steps of the ladder scale the wider one up once, for as long
// as that mix lasts: each frame of a transition through other steps and back equals the same
// frame drawn afresh.
TEST(Transition, EachFrameOfATransitionEqualsAFreshOne) {
    auto frame = [](QWidget& host) {
        QImage f(host.size(), QImage::Format_ARGB32_Premultiplied);
        f.fill(Qt::black);
        host.render(&f, QPoint(), QRegion(), QWidget::DrawChildren);
        return f;
    };
    auto blockIn = [](QWidget& host, double amount) {
        host.resize(300, 160);
        auto* content = new Block;
        content->setParent(&host);
        content->setGeometry(30, 20, 240, 120);
        auto* effect = new TransitionEffect([](double a, QSizeF) { return blurFade(a); }, amount);
        content->setGraphicsEffect(effect);
        return effect;
    };
    QWidget host;
    TransitionEffect* effect = blockIn(host, 0.3);
    // Between the middle two, again at another weight, between the narrowest, the widest, back.
    for (const double amount : {0.3, 0.42, 0.15, 0.7, 0.25}) {
        SCOPED_TRACE(amount);
        effect->setAmount(amount);
        const QImage seen = frame(host);
        QWidget freshHost;
        blockIn(freshHost, amount);
        EXPECT_EQ(seen, frame(freshHost));
    }
}

// The spring's overshoot past the end (a little below zero) moves no pixel by half a device
// pixel: such a frame is the content laid sharp where it stands, while a frame that still shows a
// level of fade, a visible shift or a blur is drawn through its look.
TEST(Transition, ASpringsLastOvershootIsDrawnSharpInPlace) {
    struct Case {
        const char* name;
        double amount;
        QSizeF size;
        double dpr;
        bool atRest;
    };
    const Case cases[] = {
        {"overshoot of a wide panel", -0.011, {600, 250}, 1, true},
        {"the same on a doubled screen moves a pixel", -0.011, {600, 250}, 2, false},
        {"a deeper overshoot", -0.03, {600, 250}, 1, false},
        {"still fading in", 0.01, {600, 250}, 1, false},
        {"the end itself", 0, {600, 250}, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(blurFade(c.amount).atRest(c.size, c.dpr), c.atRest);
    }
    EXPECT_FALSE((TransitionLook{.offset = {0, 0.6}}.atRest({10, 10}, 1)));
    EXPECT_FALSE((TransitionLook{.blur = 0.5}.atRest({10, 10}, 1)));

    auto frame = [](double amount) {
        QWidget host;
        host.resize(300, 160);
        auto* content = new Block;
        content->setParent(&host);
        content->setGeometry(30, 20, 240, 120);
        content->setGraphicsEffect(new TransitionEffect([](double a, QSizeF) { return blurFade(a); }, amount));
        QImage f(host.size(), QImage::Format_ARGB32_Premultiplied);
        f.fill(Qt::black);
        host.render(&f, QPoint(), QRegion(), QWidget::DrawChildren);
        return f;
    };
    const QImage sharp = frame(0);
    EXPECT_EQ(frame(-0.01), sharp);
    // A visible overshoot still goes through the smoothing, and so differs.
    EXPECT_NE(frame(-0.2), sharp);
}

// A tall frame is drawn in bands of a few dozen rows: down a flat colour every row comes out
// alike, none drawn twice (more opaque) or left out, whatever the blur, scale and lift.
TEST(Transition, ATallFrameDrawnInBandsShowsEveryRowOnce) {
    for (const double amount : {0.12, 0.35, 0.5, 0.8}) {
        SCOPED_TRACE(amount);
        QWidget host;
        host.resize(300, 440);
        auto* content = new QWidget(&host);
        content->setGeometry(10, 20, 280, 400);
        content->setAutoFillBackground(true);
        QPalette palette = content->palette();
        palette.setColor(QPalette::Window, Qt::red);
        content->setPalette(palette);
        auto* effect = new TransitionEffect([](double a, QSizeF) { return blurFade(a); }, amount);
        effect->setWidget(content, true);
        content->setGraphicsEffect(effect);
        QImage frame(host.size(), QImage::Format_ARGB32_Premultiplied);
        frame.fill(Qt::transparent);
        host.render(&frame, QPoint(), QRegion(), QWidget::DrawChildren);
        const QRgb middle = frame.pixel(150, 200);
        ASSERT_GT(qAlpha(middle), 0);
        for (int y = 70; y <= 340; ++y) {
            const QRgb seen = frame.pixel(150, y);
            ASSERT_LE(std::abs(qAlpha(seen) - qAlpha(middle)), 1) << "row " << y;
            ASSERT_LE(std::abs(qRed(seen) - qRed(middle)), 1) << "row " << y;
        }
    }
}
