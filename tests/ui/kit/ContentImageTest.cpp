#include "support/ManualMotion.h"

#include "ui/kit/ContentImage.h"
#include "ui/kit/NotchPalette.h"
#include "ui/kit/Text.h"
#include "ui/kit/Transition.h"

#include <QBackingStore>
#include <QCoreApplication>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QTest>

#include <QImage>

#include <functional>
#include <utility>
#include <QPainter>
#include <QWidget>

#include <gtest/gtest.h>

using namespace velto;
using namespace velto::kit;

namespace {
// Content that counts how often its tree is rendered.
class Counted : public QWidget {
public:
    explicit Counted(QColor colour, QWidget* parent = nullptr) : QWidget(parent), m_colour(colour) {
        setGeometry(20, 10, 200, 80);
    }
    int paints = 0;
    void setColour(QColor colour) {
        m_colour = colour;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        ++paints;
        QPainter p(this);
        p.fillRect(10, 10, 120, 40, m_colour);
    }

private:
    QColor m_colour;
};

// One frame of an entrance (or an exit) part way through its blur-fade, drawn into an image.
QImage entranceFrame(QWidget& host, QWidget* content, bool entering = true, double amount = 0.35) {
    auto* effect = new TransitionEffect([](double a, QSizeF) { return blurFade(a); }, amount);
    effect->setWidget(content, entering);
    content->setGraphicsEffect(effect);
    QImage frame(host.size(), QImage::Format_ARGB32_Premultiplied);
    frame.fill(Qt::transparent);
    host.render(&frame, QPoint(), QRegion(), QWidget::DrawChildren);
    content->setGraphicsEffect(nullptr);
    return frame;
}
}  // namespace

// The next entrance of content built under the same key draws the first one's image and blurs
// without rendering its tree, while the content kept aside says nothing; once it says something,
// or under another key, the tree is rendered again.
TEST(ContentImage, AnEntranceDrawsTheKeptImageUntilTheContentSaysItChanged) {
    QWidget host;
    host.resize(240, 110);
    ContentImage image;

    auto* first = new Counted(Qt::red, &host);
    image.watch(first, "module");
    const QImage firstFrame = entranceFrame(host, first);
    EXPECT_EQ(first->paints, 1);
    EXPECT_TRUE(image.showsNewView());

    auto* second = new Counted(Qt::red, &host);
    first->hide();  // kept aside, still listening
    image.watch(second, "module");
    EXPECT_EQ(entranceFrame(host, second), firstFrame);
    EXPECT_EQ(second->paints, 0);

    // Said by a control deep inside: a view built now would differ.
    auto* label = new Text("novo", 12, Weight::regular, second);
    label->setText("mudou");
    EXPECT_FALSE(image.showsNewView());
    auto* third = new Counted(Qt::blue, &host);
    second->hide();
    image.watch(third, "module");
    EXPECT_NE(entranceFrame(host, third), firstFrame);
    EXPECT_EQ(third->paints, 1);

    // Another key (another module, size or palette) starts over even when nothing was said.
    auto* fourth = new Counted(Qt::blue, &host);
    third->hide();
    image.watch(fourth, "other");
    entranceFrame(host, fourth);
    EXPECT_EQ(fourth->paints, 1);

    // A view that went away heard nothing after it: the next one renders.
    delete fourth;
    auto* fifth = new Counted(Qt::blue, &host);
    image.watch(fifth, "other");
    entranceFrame(host, fifth);
    EXPECT_EQ(fifth->paints, 1);
}

// An exit draws the image taken at the entrance while the view has neither changed nor moved
// since; a view that moved (a hover, a scroll) or changed is rendered again.
TEST(ContentImage, AnExitDrawsTheKeptImageOnlyWhileTheViewStandsAsItWas) {
    QWidget host;
    host.resize(240, 110);
    ContentImage image;
    auto* content = new Counted(Qt::red, &host);
    image.watch(content, "module");
    const QImage in = entranceFrame(host, content);
    ASSERT_EQ(content->paints, 1);

    struct Case {
        const char* name;
        std::function<void()> before;
        int renders;
    };
    const Case cases[] = {
        {"untouched", [] {}, 0},
        {"moved", [&] { contentMoved(content); }, 1},
        {"changed", [&] { contentChanged(content); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.before();
        const int paints = content->paints;
        const QImage out = entranceFrame(host, content, false);
        EXPECT_EQ(content->paints - paints, c.renders);
        if (c.renders == 0) EXPECT_EQ(out, in);
    }
}

// An exit that takes a new snapshot of a view that moved (a hover come and gone) draws from the
// kept image's blurs when the snapshot shows the same pixels, and from its own when it does not.
TEST(ContentImage, AnExitOfAViewBackAsItWasUsesTheKeptBlurs) {
    struct Case {
        const char* name;
        std::function<void(Counted*)> before;
        bool shared;
        QColor shown;
    };
    const Case cases[] = {
        {"moved, the same pixels", [](Counted* c) { contentMoved(c); }, true, Qt::red},
        {"said changed, the same pixels", [](Counted* c) { contentChanged(c); }, true, Qt::red},
        {"moved, another colour", [](Counted* c) {
             c->setColour(Qt::blue);
             contentMoved(c);
         }, false, Qt::blue},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget host;
        host.resize(240, 110);
        ContentImage image;
        auto* content = new Counted(Qt::red, &host);
        image.watch(content, "module");
        entranceFrame(host, content);  // blurs 2 and 5 of the ladder
        c.before(content);
        // Blurred 8: the ladder's 5 and 10, the widest made by this exit.
        const QImage out = entranceFrame(host, content, false, 0.8);
        int made = 0;
        image.blurred(4, [&] {
            ++made;
            return QImage(1, 1, QImage::Format_ARGB32_Premultiplied);
        });
        EXPECT_EQ(made == 0, c.shared);
        // The middle of the filled rectangle, scaled about the top centre and lifted.
        const QColor seen = QColor::fromRgba(out.pixel(92, 30));
        EXPECT_GT(c.shown == Qt::blue ? seen.blue() : seen.red(), 3 * (c.shown == Qt::blue ? seen.red() : seen.blue()));
    }
}

// A new snapshot keeps the images made from the one kept before, stale or not, only when it shows
// the same pixels at the same place and scale.
TEST(ContentImage, ASnapshotOfTheSamePixelsKeepsTheirBlurs) {
    QImage pattern(40, 30, QImage::Format_ARGB32_Premultiplied);
    pattern.fill(Qt::transparent);
    {
        QPainter p(&pattern);
        p.fillRect(5, 5, 20, 10, Qt::red);
        p.fillRect(12, 18, 24, 8, QColor(0, 120, 255, 160));
    }
    const QPixmap first = QPixmap::fromImage(pattern);
    QImage onePixel = pattern;
    onePixel.setPixel(39, 29, qRgba(0, 0, 1, 1));
    QPixmap denser = QPixmap::fromImage(pattern);
    denser.setDevicePixelRatio(2);
    struct Case {
        const char* name;
        QPixmap snapshot;
        QPoint offset;
        bool keeps;
    };
    const Case cases[] = {
        {"the same snapshot", first, QPoint(3, 4), true},
        {"another snapshot of the same pixels", QPixmap::fromImage(pattern.copy()), QPoint(3, 4), true},
        {"one pixel otherwise", QPixmap::fromImage(onePixel), QPoint(3, 4), false},
        {"the same pixels elsewhere", QPixmap::fromImage(pattern.copy()), QPoint(4, 4), false},
        {"the same pixels at another scale", denser, QPoint(3, 4), false},
        {"a smaller snapshot", QPixmap::fromImage(pattern.copy(0, 0, 40, 29)), QPoint(3, 4), false},
        {"none", QPixmap(), QPoint(3, 4), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ContentImage image;
        int made = 0;
        auto make = [&] {
            ++made;
            return QImage(1, 1, QImage::Format_ARGB32_Premultiplied);
        };
        image.keep(first, QPoint(3, 4));
        image.blurred(2, make);
        image.markChanged();
        ASSERT_FALSE(image.showsNewView());
        EXPECT_EQ(image.holds(c.snapshot, c.offset), c.keeps);
        image.keep(c.snapshot, c.offset);
        image.blurred(2, make);
        EXPECT_EQ(made, c.keeps ? 1 : 2);
        // Whatever it kept, the image is the new snapshot's and current again.
        EXPECT_EQ(image.snapshot().cacheKey(), c.snapshot.cacheKey());
        EXPECT_EQ(image.showsNewView(), !c.snapshot.isNull());
    }
}

// A hover or a scroll moves this view only: its exit renders it again, while a view built now
// would still show the kept image. A part shown or hidden inside it is a change for both.
TEST(ContentImage, MovingStalesTheViewOnlyAndShowingAPartStalesBoth) {
    QWidget host;
    host.resize(240, 110);
    auto* content = new Counted(Qt::red, &host);
    auto* part = new QWidget(content);
    ContentImage image;
    image.watch(content, "k");
    host.show();
    image.keep(QPixmap(10, 10), QPoint());
    ASSERT_TRUE(image.showsView());

    contentMoved(part);
    EXPECT_FALSE(image.showsView());
    EXPECT_TRUE(image.showsNewView());

    part->hide();
    EXPECT_FALSE(image.showsNewView());
    EXPECT_EQ(image.reports(), 1);
}

// Between two radii of the ladder the frame lies between the two blurs it mixes, channel by
// channel, and at a radius of the ladder it is that blur alone.
TEST(ContentImage, ARadiusBetweenTwoStepsMixesTheirBlurs) {
    auto frameAt = [](double blur) {
        QWidget host;
        host.resize(240, 110);
        auto* content = new Counted(Qt::white, &host);
        content->setGraphicsEffect(new TransitionEffect(
            [blur](double, QSizeF) {
                TransitionLook l;
                l.blur = blur;
                return l;
            },
            1));
        QImage frame(host.size(), QImage::Format_ARGB32_Premultiplied);
        frame.fill(Qt::black);
        host.render(&frame, QPoint(), QRegion(), QWidget::DrawChildren);
        return frame;
    };
    // The middle two steps: one kept at full size, one at half; the widest two: both at half
    // size, mixed there.
    for (const auto& [lowBlur, highBlur] : {std::pair{2.0, 5.0}, std::pair{5.0, 10.0}}) {
        SCOPED_TRACE(highBlur);
        const QImage low = frameAt(lowBlur), high = frameAt(highBlur), mid = frameAt((lowBlur + highBlur) / 2);
        int outside = 0, differs = 0;
        for (int y = 0; y < mid.height(); ++y)
            for (int x = 0; x < mid.width(); ++x) {
                const int a = qRed(low.pixel(x, y)), b = qRed(high.pixel(x, y)), m = qRed(mid.pixel(x, y));
                if (m < std::min(a, b) - 2 || m > std::max(a, b) + 2) ++outside;
                if (m != a && m != b) ++differs;
            }
        EXPECT_EQ(outside, 0);
        EXPECT_GT(differs, 100);
    }
}

namespace {
// Lays itself out at its size, as a row that turns its edge fade off once it is wide enough: a
// view built now says so at its first show, before it shows anything.
class LaidOutAtShow : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void resizeEvent(QResizeEvent*) override { contentChanged(this); }
};
}  // namespace

// What a new view says while its first show lays it out is what every view built under the key
// says: the image kept of the last one still serves it. Said before it is ever shown, or after
// its show, it is a change.
TEST(ContentImage, WhatANewViewSaysDuringItsFirstShowIsNoChange) {
    struct Case {
        const char* name;
        std::function<void(QWidget* view)> build;
        bool current;
    };
    const Case cases[] = {
        {"laid out at its first show", [](QWidget* view) { view->show(); }, true},
        {"said before it was shown", [](QWidget* view) { contentChanged(view); view->show(); }, false},
        {"shown into a hidden window, said before the window shows",
         [](QWidget* view) {
             view->window()->hide();
             view->show();
             contentChanged(view);
             view->window()->show();
         },
         false},
        {"said after its show",
         [](QWidget* view) {
             view->show();
             contentChanged(view);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget host;
        host.resize(240, 110);
        host.show();
        ContentImage image;
        auto* first = new LaidOutAtShow(&host);
        first->setGeometry(20, 10, 200, 80);
        image.watch(first, "home");
        first->show();
        image.keep(QPixmap(200, 80), QPoint());
        ASSERT_TRUE(image.showsNewView());
        first->hide();  // kept aside, listening

        auto* next = new LaidOutAtShow(&host);
        next->setGeometry(20, 10, 200, 80);
        image.watch(next, "home");
        c.build(next);
        EXPECT_EQ(image.showsNewView(), c.current);
        EXPECT_EQ(image.showsView(), c.current);
    }
}

// After its entrance a view whose kept image still shows it stays that image: a repaint draws no
// part of its tree. Once it says it changed or moved, or is resized, recoloured or handled by the
// pointer (a control may repaint itself under it without saying so), it draws itself again, and
// what it shows then is on screen at the next repaint.
TEST(ContentImage, AnEnteredViewStaysItsImageUntilItSaysOrIsTouched) {
    struct Case {
        const char* name;
        std::function<void(QWidget* view, QWidget* part)> touch;
    };
    const Case cases[] = {
        {"changed", [](QWidget*, QWidget* part) { contentChanged(part); }},
        {"moved", [](QWidget*, QWidget* part) { contentMoved(part); }},
        {"resized", [](QWidget* view, QWidget*) { view->resize(view->width() + 10, view->height()); }},
        {"recoloured",
         [](QWidget* view, QWidget*) {
             QEvent e(paletteChangeEvent());
             QCoreApplication::sendEvent(view, &e);
         }},
        {"pressed",
         [](QWidget*, QWidget* part) {
             QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton,
                               Qt::NoModifier);
             QCoreApplication::sendEvent(part, &press);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::ManualMotion motion;
        QWidget host;
        host.resize(260, 110);
        auto* view = new Counted(Qt::red, &host);
        auto* part = new QWidget(view);
        part->setGeometry(0, 60, 20, 20);
        ContentImage image;
        image.watch(view, "k");
        host.show();  // a repaint asked of a shown view reaches the effect
        auto frame = [&] {
            QImage out(host.size(), QImage::Format_ARGB32_Premultiplied);
            out.fill(Qt::transparent);
            host.render(&out, QPoint(), QRegion(), QWidget::DrawChildren);
            return out;
        };
        insert(view, notchContent());
        motion.advance(0.25);
        frame();  // a frame of the entrance takes the image
        motion.advance(2);
        auto* effect = qobject_cast<TransitionEffect*>(view->graphicsEffect());
        ASSERT_NE(effect, nullptr);
        EXPECT_TRUE(effect->isHoldingStill());
        EXPECT_FALSE(isTransitioning(view));

        const int paints = view->paints;
        const QImage still = frame();
        EXPECT_EQ(view->paints, paints);
        EXPECT_EQ(still.pixelColor(40, 30), QColor(Qt::red));
        EXPECT_EQ(still.pixelColor(40, 80), QColor(Qt::transparent));

        view->setColour(Qt::blue);
        c.touch(view, part);
        const QImage after = frame();
        EXPECT_FALSE(effect->isHoldingStill());
        EXPECT_EQ(view->paints, paints + 1);
        // As the view draws itself with no effect, in its place.
        QWidget plainHost;
        plainHost.resize(host.size());
        auto* plain = new Counted(Qt::blue, &plainHost);
        plain->resize(view->size());
        QImage expected(host.size(), QImage::Format_ARGB32_Premultiplied);
        expected.fill(Qt::transparent);
        plainHost.render(&expected, QPoint(), QRegion(), QWidget::DrawChildren);
        EXPECT_EQ(after, expected);
    }
}

// A view that no image is kept for ends its entrance drawing itself, as does one that said it
// changed during its entrance.
TEST(ContentImage, AnEntranceEndsLiveWhenNoImageShowsTheView) {
    for (const bool said : {false, true}) {
        SCOPED_TRACE(said ? "said during the entrance" : "not watched");
        test::ManualMotion motion;
        QWidget host;
        host.resize(260, 110);
        auto* view = new Counted(Qt::red, &host);
        ContentImage image;
        if (said) image.watch(view, "k");
        insert(view, notchContent());
        motion.advance(0.25);
        QImage out(host.size(), QImage::Format_ARGB32_Premultiplied);
        host.render(&out, QPoint(), QRegion(), QWidget::DrawChildren);
        if (said) contentChanged(view);
        motion.advance(2);
        EXPECT_EQ(view->graphicsEffect(), nullptr);
    }
}

namespace {
// A small control that paints its whole box in one colour.
class Swatch : public QWidget {
public:
    Swatch(QColor colour, QWidget* parent) : QWidget(parent), m_colour(colour) {}
    void setColour(QColor colour) {
        m_colour = colour;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), m_colour); }

private:
    QColor m_colour;
};
}  // namespace

// A view entered inside another entered view (a module's page switched in the open panel), each at
// an offset in its parent: a control that repaints alone (a hover) is drawn whole in its place, as
// a whole repaint draws it, whichever of the views it lies in, and so is a repaint across both.
// Qt clips a view's effect by the view's place in the window, not by where the painter of the
// view around it was moved to.
TEST(ContentImage, AControlRepaintedInsideNestedViewsIsDrawnWhole) {
    test::ManualMotion motion;
    QWidget host;
    host.setGeometry(0, 0, 320, 180);
    auto* outer = new Counted(Qt::darkGray, &host);
    outer->setGeometry(30, 12, 270, 150);
    auto* outerChip = new Swatch(Qt::green, outer);
    outerChip->setGeometry(200, 8, 40, 20);
    ContentImage outerImage, innerImage;
    outerImage.watch(outer, "outer");
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    // What the window holds: the backing store Qt repaints in part and puts on screen.
    auto shown = [&] {
        QCoreApplication::processEvents();
        auto* store = dynamic_cast<QImage*>(host.backingStore()->paintDevice());
        return store ? store->copy(host.rect()).convertToFormat(QImage::Format_RGB32) : QImage();
    };
    auto enter = [&](QWidget* view) {
        insert(view, notchContent());
        for (int i = 0; i < 90; ++i) {
            motion.advance(1.0 / 60);
            shown();  // the entrance's frames take the image
        }
    };
    enter(outer);
    // The page comes in after the panel's entrance.
    auto* inner = new QWidget;
    inner->setGeometry(20, 40, 220, 90);
    auto* innerChip = new Swatch(Qt::red, inner);
    innerChip->setGeometry(70, 30, 50, 22);
    innerImage.watch(inner, "inner");
    inner->hide();
    inner->setParent(outer);
    enter(inner);
    auto* outerEffect = qobject_cast<TransitionEffect*>(outer->graphicsEffect());
    auto* innerEffect = qobject_cast<TransitionEffect*>(inner->graphicsEffect());
    ASSERT_TRUE(outerEffect && innerEffect);
    EXPECT_TRUE(innerEffect->isHoldingStill());
    // The pointer comes over the page's control: both views draw themselves from now on.
    QEnterEvent pointer(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QCoreApplication::sendEvent(innerChip, &pointer);
    ASSERT_FALSE(outerEffect->isHoldingStill() || innerEffect->isHoldingStill());
    host.update();
    shown();

    struct Case {
        const char* name;
        std::function<void()> repaint;
    };
    const Case cases[] = {
        {"a control of the inner view", [&] { innerChip->setColour(Qt::blue); }},
        {"a control of the outer view", [&] { outerChip->setColour(Qt::yellow); }},
        {"a part across both views", [&] { outer->update(QRect(60, 60, 120, 40)); }},
        {"the inner control again", [&] { innerChip->setColour(Qt::magenta); }},
    };
    QImage whole;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.repaint();
        const QImage part = shown();
        host.update();
        whole = shown();
        ASSERT_FALSE(whole.isNull());
        EXPECT_TRUE(part == whole) << "a partial repaint left out what the whole repaint draws";
    }
    // And the whole is what the views draw with no effect on them.
    outer->setGraphicsEffect(nullptr);
    inner->setGraphicsEffect(nullptr);
    host.update();
    EXPECT_TRUE(shown() == whole);
}
