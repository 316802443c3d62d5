// The outline clip: the edge patches compose exactly what clipping the whole widget would show,
// and a repaint inside the outline costs only that part.

#include "ViewsTestSupport.h"
#include "support/TransitionLooks.h"

#include "ui/kit/NotchShape.h"
#include "ui/kit/Transition.h"
#include "ui/panel/OutlineClip.h"

#include <QGraphicsOpacityEffect>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

using namespace velto;
using views::OutlineClip;

namespace {

// A widget that fills itself (or a shape in it) and records what it was asked to paint.
class Paint : public QWidget {
public:
    Paint(QWidget* parent, QColor colour, std::function<QPainterPath(QRectF)> shape = {})
        : QWidget(parent), m_colour(colour), m_shape(std::move(shape)) {
        setAttribute(Qt::WA_TranslucentBackground);
    }
    QRegion painted;
    bool own = true;
    bool line = true;

protected:
    void paintEvent(QPaintEvent* e) override {
        // The clip draws the children of the widget it clips alone.
        if (!own || OutlineClip::drawingChildrenOf(this)) return;
        painted += e->region();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (m_shape) p.fillPath(m_shape(QRectF(rect())), m_colour);
        else p.fillRect(rect(), m_colour);
        if (!line) return;
        p.setPen(QPen(Qt::white, 1.5));
        p.drawLine(QPointF(0, 0), QPointF(width(), height()));
    }

private:
    QColor m_colour;
    std::function<QPainterPath(QRectF)> m_shape;
};

struct Scene {
    QWidget window;
    Paint* under;    // an ancestor that draws: what the clip must show outside the outline
    QWidget* parent;
    Paint* clipped;  // draws its outline, like the notch's body
    Paint* child;    // overflows the outline's corners, like content at its final size
    OutlineClip* clip = nullptr;
    kit::NotchShape shape{12, 20};

    Scene() {
        QPalette pal = window.palette();
        pal.setColor(QPalette::Window, QColor(0x5a, 0x6b, 0x7c));
        window.setPalette(pal);
        window.resize(160, 110);
        under = new Paint(&window, QColor(200, 120, 40), [](QRectF r) {
            QPainterPath p;
            p.addEllipse(r.adjusted(20, 10, -30, -5));
            return p;
        });
        under->setGeometry(window.rect());
        parent = new QWidget(under);
        parent->setGeometry(5, 5, 150, 100);
        clipped = new Paint(parent, Qt::black, [this](QRectF r) { return shape.path(r); });
        clipped->setGeometry(7, 3, 131, 81);
        child = new Paint(clipped, QColor(40, 90, 255, 180));
        child->setGeometry(-4, 30, 139, 60);
        setOutline();
        window.show();
    }
    // A new outline: the widget draws it anew, the clip follows.
    void setOutline() {
        if (!clip) clip = new OutlineClip(clipped);
        clip->setOutline(shape.path(QRectF(clipped->rect())));
        clipped->update();
    }

    // What clipping the children shows: the ancestors and the widget itself, then the children
    // scaled by the outline's coverage, pixel by pixel.
    QImage expected() {
        child->hide();
        QImage img = window.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        child->show();
        QImage layer(clipped->size(), QImage::Format_ARGB32_Premultiplied);
        layer.fill(Qt::transparent);
        clipped->own = false;
        clipped->render(&layer, QPoint(), QRegion(), QWidget::DrawChildren);
        clipped->own = true;
        QImage coverage(clipped->size(), QImage::Format_ARGB32_Premultiplied);
        coverage.fill(Qt::transparent);
        {
            QPainter c(&coverage);
            c.setRenderHint(QPainter::Antialiasing);
            c.fillPath(shape.path(QRectF(clipped->rect())), Qt::black);
        }
        const QPoint at = clipped->mapTo(&window, QPoint());
        for (int y = 0; y < layer.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(layer.scanLine(y));
            const auto* cov = reinterpret_cast<const QRgb*>(coverage.constScanLine(y));
            for (int x = 0; x < layer.width(); ++x) {
                const int a = qAlpha(cov[x]);
                const QRgb p = row[x];
                auto mul = [a](int v) { return (v * a + 127) / 255; };
                row[x] = qRgba(mul(qRed(p)), mul(qGreen(p)), mul(qBlue(p)), mul(qAlpha(p)));
            }
        }
        QPainter p(&img);
        p.drawImage(at, layer);
        return img;
    }
    // What the window system shows: the window's backing store as painted.
    QImage shown() {
        QCoreApplication::processEvents();
        return window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
};

// Pixels that differ by more than the rounding of blending the same layers in another order.
int differingPixels(const QImage& a, const QImage& b) {
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            n += std::abs(qRed(p) - qRed(q)) > 6 || std::abs(qGreen(p) - qGreen(q)) > 6 ||
                 std::abs(qBlue(p) - qBlue(q)) > 6 || std::abs(qAlpha(p) - qAlpha(q)) > 6;
        }
    return n;
}

}  // namespace

TEST(OutlineClip, PatchesComposeExactlyWhatAClipShows) {
    Scene s;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&s.window));
    EXPECT_EQ(differingPixels(s.shown(), s.expected()), 0);

    // A new outline and a new size: the patches follow.
    s.shape = kit::NotchShape{6, 30};
    s.clipped->setGeometry(2, 8, 120, 70);
    s.setOutline();
    EXPECT_EQ(differingPixels(s.shown(), s.expected()), 0);

    // Fractional radii leave whole columns in part covered: still exact.
    s.shape = kit::NotchShape{7.4, 18.6};
    s.setOutline();
    EXPECT_EQ(differingPixels(s.shown(), s.expected()), 0);

    // Frame after frame of an outline shrinking and growing again, as opening and closing do:
    // the patch keeps its scratch layers across sizes, and nothing of an earlier frame shows.
    for (const QRect& r : {QRect(30, 20, 60, 40), QRect(0, 0, 150, 100), QRect(12, 6, 90, 52), QRect(4, 2, 140, 95)}) {
        s.clipped->setGeometry(r);
        s.setOutline();
        EXPECT_EQ(differingPixels(s.shown(), s.expected()), 0) << r.width() << "x" << r.height();
    }
}

TEST(OutlineClip, PatchesStandOnlyWhereAChildCanDraw) {
    Scene s;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&s.window));
    EXPECT_GT(s.clip->patchCount(), 0);
    // Inside the outline, away from its curves: nothing to clip.
    s.child->setGeometry(20, 10, 80, 30);
    EXPECT_EQ(s.clip->patchCount(), 0);
    EXPECT_EQ(differingPixels(s.shown(), s.expected()), 0);
    // An effect may draw the child anywhere in the widget: the whole edge is patched again.
    s.child->setGraphicsEffect(new QGraphicsOpacityEffect);
    QTest::qWait(50);
    EXPECT_GT(s.clip->patchCount(), 0);
    s.child->setGeometry(-6, 40, 140, 50);
    QTest::qWait(50);
    EXPECT_EQ(differingPixels(s.shown(), s.expected()), 0);
    s.child->setGraphicsEffect(nullptr);
    s.child->setGeometry(20, 10, 80, 30);
    QTest::qWait(50);
    EXPECT_EQ(s.clip->patchCount(), 0);
}

TEST(OutlineClip, TheEdgeIsWhatTheOutlineLeavesUncovered) {
    // A plain rectangle on whole pixels covers everything; corners leave their curves.
    EXPECT_TRUE(OutlineClip::partlyCovered(kit::NotchShape{0, 0}.path(QRectF(0, 0, 50, 20)), {50, 20}, 1).isEmpty());
    const QRegion edge = OutlineClip::partlyCovered(kit::NotchShape{6, 10}.path(QRectF(0, 0, 80, 30)), {80, 30}, 1);
    EXPECT_TRUE(edge.contains(QPoint(0, 29)));    // beside the bottom-left curve
    EXPECT_TRUE(edge.contains(QPoint(3, 15)));    // beside the left side, under the flare
    EXPECT_FALSE(edge.contains(QPoint(40, 15)));  // inside
    EXPECT_FALSE(edge.contains(QPoint(40, 0)));   // the top edge runs the full width
    EXPECT_FALSE(edge.contains(QPoint(40, 29)));  // the straight bottom between the curves
}

TEST(OutlineClip, ARepaintInsideCostsOnlyThatPart) {
    Scene s;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&s.window));
    QTest::qWait(50);
    s.child->painted = QRegion();
    s.under->painted = QRegion();
    s.clipped->painted = QRegion();
    const QRect inside(40, 5, 10, 10);  // child coordinates, well inside the outline
    s.child->update(inside);
    QTest::qWait(50);
    EXPECT_EQ(s.child->painted, QRegion(inside));
    // Nothing under it is drawn again: the child is not opaque, but the edge is not touched.
    EXPECT_TRUE((s.clipped->painted - QRegion(inside.translated(s.child->pos()))).isEmpty());
    EXPECT_TRUE((s.under->painted - QRegion(inside.translated(s.child->mapTo(s.under, QPoint())))).isEmpty());
}


// A transition on a child keeps its own picture by the outline's coverage, so no patch composes
// it at every frame; what shows is what the patch composed, within a level, edge included.
TEST(OutlineClip, ATransitionMaskedByTheCoverageShowsWhatThePatchComposed) {
    const auto look = test::lookAboutTheTop;
    struct Case {
        const char* name;
        kit::TransitionLook look;
        kit::NotchShape shape;
        QRect clipped;
    };
    const Case cases[] = {
        {"a little blurred, scaled", look(0.7, 0.6, 0.97, {0, -3}), {12, 20}, QRect(7, 3, 131, 81)},
        {"between the widest blurs, lifted", look(0.4, 7.3, 0.93, {0, -7}), {7.4, 18.6}, QRect(2, 8, 120, 70)},
        {"on a blur of the ladder, faint", look(0.15, 5, 1.0, {0, 0}), {6, 30}, QRect(12, 6, 90, 52)},
        {"at rest: the child drawn live", look(1, 0, 1, {0, 0}), {7.4, 18.6}, QRect(4, 2, 140, 95)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same scene twice: the transition masking itself, and the patch composing it.
        Scene masked, composed;
        composed.clip->setTransitionsMaskThemselves(false);
        for (Scene* s : {&masked, &composed}) {
            // A thin line antialiased under another clip rounds a level or two apart: only the
            // child, drawn through the transition, draws one here.
            s->under->line = false;
            s->clipped->line = false;
            s->window.update();
            s->shape = c.shape;
            s->clipped->setGeometry(c.clipped);
            s->setOutline();
            auto* effect = new kit::TransitionEffect([l = c.look](double, QSizeF) { return l; }, 1);
            effect->setWidget(s->child, true);
            s->child->setGraphicsEffect(effect);
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&s->window));
        }
        QTest::qWait(50);
        const QImage a = masked.shown(), b = composed.shown();
        EXPECT_EQ(masked.clip->patchCount(), 0);
        EXPECT_GT(composed.clip->patchCount(), 0);
        ASSERT_EQ(a.size(), b.size());
        // Over the outline's edge, where the coverage is partial, and everywhere else.
        const QRegion edge = masked.clip->edge().translated(masked.clipped->mapTo(&masked.window, QPoint()));
        // The child does show over the edge: without it the edge looks otherwise.
        composed.child->hide();
        const QImage without = composed.shown();
        int differing = 0, edgeDrawn = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) {
                const QColor p = QColor::fromRgba(a.pixel(x, y)), q = QColor::fromRgba(b.pixel(x, y));
                differing += !test::near(p, q, 1);
                edgeDrawn += edge.contains(QPoint(x, y)) && !test::near(p, QColor::fromRgba(without.pixel(x, y)), 1);
            }
        EXPECT_EQ(differing, 0);
        EXPECT_GT(edgeDrawn, 20);
    }
}

// An outline that moves frame by frame, as opening and closing move it, measured with what it
// covers wholly (the part between the flares above the bottom corners, and with it the part
// between the bottom corners): only the pixels outside what two outlines both cover are drawn
// again, and the coverage and the edge come out as a fresh measure of each outline gives them.
TEST(OutlineClip, AMovingOutlineMeasuresAsAFreshOne) {
    for (const bool between : {false, true}) {
        SCOPED_TRACE(between ? "also between the bottom corners" : "between the flares");
        QWidget parent;
        parent.resize(300, 160);
        QWidget clipped(&parent);
        OutlineClip clip(&clipped);
        struct Frame {
            QSize size;
            double top, bottom;
        };
        const Frame closing[] = {{{280, 150}, 12, 28}, {{262, 141}, 11.3, 26.1}, {{230, 120}, 10.2, 22.7},
                                 {{231, 118}, 9.9, 21.8},  // wider again: the spring overshoots
                                 {{180, 90}, 8.1, 16.4},   {{120, 40}, 6.4, 11.2}, {{118, 32}, 6, 10}};
        const Frame opening[] = {{{118, 32}, 6, 10}, {{160, 70}, 8.5, 15}, {{240, 130}, 11.1, 25.4}, {{280, 150}, 12, 28}};
        for (const auto& frames : {std::vector<Frame>(std::begin(closing), std::end(closing)),
                                   std::vector<Frame>(std::begin(opening), std::end(opening))}) {
            for (const Frame& f : frames) {
                SCOPED_TRACE(testing::Message() << f.size.width() << "x" << f.size.height() << " " << f.top << "/" << f.bottom);
                clipped.resize(f.size);
                const kit::NotchShape shape{f.top, f.bottom};
                const QRectF r(QPointF(), QSizeF(f.size));
                const auto radii = shape.effectiveRadii(r);
                std::vector<QRectF> whole{QRectF(QPointF(radii.top, 0), QPointF(r.width() - radii.top, r.height() - radii.bottom))};
                if (between)
                    whole.emplace_back(QPointF(radii.top + radii.bottom, 0), QPointF(r.width() - radii.top - radii.bottom, r.height()));
                clip.setOutline(shape.path(r), whole);
                const QImage fresh = OutlineClip::coverageOf(shape.path(r), f.size, 1);
                EXPECT_EQ(clip.coverage().copy(QRect(QPoint(), f.size)), fresh);
                EXPECT_EQ(clip.edge(), OutlineClip::partlyCovered(fresh, f.size, 1));
                EXPECT_FALSE(clip.edge().isEmpty());
            }
        }
    }
}
