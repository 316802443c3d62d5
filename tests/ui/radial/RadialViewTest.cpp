// The dial repaints what changes and nothing while still; a part repainted alone matches the whole.

#include "support/ManualMotion.h"
#include "support/PaintCounter.h"
#include "support/PartialPaint.h"
#include "ui/radial/RadialView.h"

#include <QApplication>

#include <algorithm>
#include <cmath>
#include <functional>

#include <gtest/gtest.h>

using namespace velto;
using Selection = RadialGeometry::Selection;

namespace {

RadialRing ring(RadialRingKind kind, int count) {
    RadialRing r;
    r.kind = kind;
    r.centerSymbol = QStringLiteral("square.grid.2x2");
    r.centerLabel = QStringLiteral("Geral");
    for (int i = 0; i < count; ++i) {
        RadialItem item;
        item.id = QStringLiteral("i%1").arg(i);
        item.title = QStringLiteral("Ação %1").arg(i);
        item.symbol = QStringLiteral("doc.on.doc");
        item.perform = [] {};
        r.items.push_back(item);
    }
    return r;
}

class Dial : public ::testing::Test {
protected:
    test::ManualMotion motion;
    RadialState state;
    std::unique_ptr<RadialView> view;

    void SetUp() override {
        std::vector<RadialRing> rings{ring(RadialRingKind::general, 8), ring(RadialRingKind::apps, 4)};
        rings[0].items[2].isEnabled = false;
        rings[0].items[2].disabledReason = QStringLiteral("Nada copiado ainda");
        RadialItem child;
        child.id = QStringLiteral("c.region");
        child.symbol = QStringLiteral("viewfinder");
        child.perform = [] {};
        rings[0].items[4].children = {child, child, child};
        state.setRings(std::move(rings));
        state.setVisible(true);
        view = std::make_unique<RadialView>(state, motion.clock);
        view->resize(780, 780);
        view->show();
        settle();
    }
    void settle() {
        motion.advance(1.5);
        QApplication::processEvents();
    }
    QRect onScreen(const QRectF& dial) const { return dial.toAlignedRect(); }
};

TEST_F(Dial, AnOpenStillDialPaintsNothing) {
    // Once the ring indicator, the sweep, the slide and the outside label's spring have come to rest.
    state.setRingIndex(1);
    settle();
    state.setRingIndex(0);
    settle();
    state.setLabelsOutside(true);
    state.setSelection(Selection::segment(5));
    settle();
    state.setSelection(Selection::segment(2));
    motion.advance(0.05);
    state.setSelection(Selection::segment(1));
    settle();
    test::PaintCounter counter(view.get());
    motion.advance(3);
    QApplication::processEvents();
    EXPECT_EQ(counter.paints, 0);
}

TEST_F(Dial, ASelectionChangeRepaintsTheSectorsItLeavesAndEntersAndNothingElse) {
    // As in the panel, the nudge toward the pointer moves the window, not the drawing.
    view->setNudgeMovesWindow(true);
    state.setSelection(Selection::segment(0));
    settle();
    test::PaintCounter counter(view.get());
    state.setSelection(Selection::segment(1));
    QApplication::processEvents();  // the change itself, before any frame of the nudge
    ASSERT_GT(counter.paints, 0);
    const QRegion allowed = QRegion(onScreen(view->selectionBounds(Selection::segment(0))).adjusted(-4, -4, 4, 4)) +
                            QRegion(onScreen(view->selectionBounds(Selection::segment(1))).adjusted(-4, -4, 4, 4));
    EXPECT_TRUE((counter.painted - allowed).isEmpty()) << "painted outside the two sectors";
    // The opposite side of the dial is left alone.
    EXPECT_FALSE(counter.painted.contains(QPoint(390 - 105, 390 + 60)));
    EXPECT_FALSE(counter.painted.contains(QPoint(390, 390 + 105)));
}

TEST_F(Dial, TheGlassLightRepaintsOnlyWhereItTurns) {
    // As in the panel, the nudge toward the pointer moves the window, not the drawing.
    view->setNudgeMovesWindow(true);
    state.setStyle(RadialStyle::glass);
    state.setSelection(Selection::segment(0));
    settle();
    test::PaintCounter counter(view.get());
    // From the top to the top right: every frame of the light's turn, to its rest.
    state.setSelection(Selection::segment(1));
    for (int frame = 0; frame < 90; ++frame) {
        QApplication::processEvents();
        motion.advance(0.008, 0.008);
    }
    QApplication::processEvents();
    ASSERT_GT(counter.paints, 2);
    // The glass at the bottom of the disc, across from the light, stays as it was.
    const double R = state.geometry().outerRadius();
    for (const double angle : {160.0, 180.0, 200.0}) {
        const QPointF far = QPointF(RadialView::kCenter, RadialView::kCenter) + RadialGeometry::point(angle, 0.8 * R);
        EXPECT_FALSE(counter.painted.contains(far.toPoint())) << "repainted at " << angle << "°";
    }
}

// The glass fan opening at the bottom, every frame to its rest: the fan, its blobs, the light's
// turn and the tooltip are repainted; across the dial and in the panel's corner nothing is.
TEST_F(Dial, AGlassFanOpeningRepaintsNothingAcrossTheDial) {
    view->setNudgeMovesWindow(true);
    state.setStyle(RadialStyle::glass);
    state.setSelection(Selection::segment(3));
    settle();
    test::PaintCounter counter(view.get());
    state.setSelection(Selection::segment(4));
    for (int frame = 0; frame < 90; ++frame) {
        QApplication::processEvents();
        motion.advance(1.0 / 60, 1.0 / 60);
    }
    QApplication::processEvents();
    ASSERT_GT(counter.paints, 2);
    const QPointF c(RadialView::kCenter, RadialView::kCenter);
    const double R = state.geometry().outerRadius();
    ASSERT_TRUE(counter.painted.contains((c + RadialGeometry::point(180, state.geometry().satelliteRadius())).toPoint()))
        << "the fan below";
    for (const QPointF far : {c + RadialGeometry::point(315, 0.7 * R), c + RadialGeometry::point(0, 0.9 * R), QPointF(20, 20)})
        EXPECT_FALSE(counter.painted.contains(far.toPoint())) << far.x() << "," << far.y();
}

TEST_F(Dial, APartRepaintedAloneDrawsWhatTheWholeDraws) {
    struct Case {
        const char* name;
        Selection selection;
        RadialStyle style;
        std::function<void()> then = {};  // stops the dial partway through a motion
    };
    const Case cases[] = {
        {"classic, a sector", Selection::segment(1), RadialStyle::classic},
        {"classic, a disabled item's tooltip", Selection::segment(2), RadialStyle::classic},
        {"glass, an open fan", Selection::satellite(4, 1), RadialStyle::glass},
        {"classic, the next label growing", Selection::segment(6), RadialStyle::classic,
         [&] {
             state.setSelection(Selection::segment(7));
             motion.advance(0.04);
         }},
        {"classic, a flash", Selection::segment(3), RadialStyle::classic, [&] { state.setFiredID(QStringLiteral("i3")); }},
        {"classic, an outside label growing in", Selection::segment(0), RadialStyle::classic,
         [&] {
             state.setLabelsOutside(true);
             motion.advance(0.5);
             state.setSelection(Selection::segment(1));
             motion.advance(0.05);
         }},
        {"classic, turning to the next ring", Selection::none(), RadialStyle::classic,
         [&] {
             // As a switch does it: the dial turned by a step at once, then sprung back.
             state.setRingIndex(1);
             state.setDialRotation(70);
             state.setDialRotation(0);
             motion.advance(0.08);
         }},
    };
    for (const Case& c : cases) {
        state.setRingIndex(0);
        state.setFiredID(std::nullopt);
        state.setLabelsOutside(false);
        state.setStyle(c.style);
        state.setSelection(c.selection);
        settle();
        if (c.then) c.then();
        QApplication::processEvents();
        // Partway, in rows only, as the dial repaints in bands: a column through a scaled picture
        // resamples its edge a shade differently.
        EXPECT_EQ(test::partialPaintMismatch(view.get(), 7, c.then ? view->width() : 11), std::nullopt) << c.name;
    }
}

// A repaint of one rectangle is drawn straight into the window's picture, one of several is put
// together aside and copied: both give the same pixels, blended or on the window's black.
TEST_F(Dial, OneRectangleDrawnInPlaceMatchesTheDialPutTogetherAside) {
    struct Case {
        const char* name;
        Selection selection;
        RadialStyle style;
        bool blended;
    };
    const Case cases[] = {
        {"classic, a label growing", Selection::segment(1), RadialStyle::classic, true},
        {"classic on black, a disabled item", Selection::segment(2), RadialStyle::classic, false},
        {"glass, a fan opening", Selection::segment(4), RadialStyle::glass, true},
    };
    // Two rectangles, which Qt keeps apart: the top half and most of the bottom one.
    const QRegion halves = QRegion(0, 0, 780, 390) + QRegion(0, 390, 560, 390);
    for (const Case& c : cases) {
        view->setBlended(c.blended);
        state.setStyle(c.style);
        state.setSelection(Selection::none());
        settle();
        state.setSelection(c.selection);
        motion.advance(0.05);
        QApplication::processEvents();
        const auto drawn = [&](const QRegion& region) {
            QImage img(view->size(), QImage::Format_ARGB32_Premultiplied);
            img.fill(Qt::transparent);
            view->render(&img, region.boundingRect().topLeft(), region);
            return img;
        };
        ASSERT_EQ(halves.rectCount(), 2);
        const QImage aside = drawn(halves);
        for (const QRect& r : halves) EXPECT_EQ(drawn(QRegion(r)).copy(r), aside.copy(r)) << c.name << ", from row " << r.y();
    }
    view->setBlended(true);
}

// How much of a part shows at a point, frame by frame from one selection to the next.
std::vector<double> framesAt(test::ManualMotion& motion, QWidget* view, QPoint probe, const std::function<double(QRgb)>& shows) {
    std::vector<double> seen;
    for (int frame = 0; frame < 45; ++frame) {
        QApplication::processEvents();
        QImage img(view->size(), QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        view->render(&img);
        double most = 0;
        for (int y = probe.y() - 5; y <= probe.y() + 5; ++y)
            for (int x = probe.x() - 5; x <= probe.x() + 5; ++x) most = std::max(most, shows(img.pixel(x, y)));
        seen.push_back(most);
        motion.advance(0.008, 0.008);
    }
    return seen;
}

TEST_F(Dial, TheHighlightSweepsAndTheTooltipSlidesAcrossWhatLiesBetween) {
    const QColor accent(255, 40, 200);
    state.setAccent(accent);
    const auto accentLine = [accent](QRgb px) {
        const QColor c = QColor::fromRgba(qUnpremultiply(px));
        const int d = std::abs(c.red() - accent.red()) + std::abs(c.green() - accent.green()) + std::abs(c.blue() - accent.blue());
        return c.alpha() > 200 && d < 90 ? 1.0 : 0.0;
    };
    const auto chip = [](QRgb px) { return qAlpha(px) / 255.0; };
    struct Case {
        const char* name;
        int from, to;
        QPoint probe;  // on neither end's place, on the way between them
        std::function<double(QRgb)> shows;
    };
    const Case cases[] = {
        {"the pointer arc crosses the sector between", 5, 7, {390 - 50, 390}, accentLine},
        {"the tooltip passes between the top and the top left", 0, 7, {310, 235}, chip},
    };
    for (const Case& c : cases) {
        state.setSelection(Selection::segment(c.from));
        settle();
        state.setSelection(Selection::segment(c.to));
        const std::vector<double> seen = framesAt(motion, view.get(), c.probe, c.shows);
        // At most a shadow's shade at either end; on the way, the part itself.
        EXPECT_LT(seen.front(), 0.3) << c.name;
        EXPECT_GE(*std::max_element(seen.begin(), seen.end()), 0.8) << c.name;
        EXPECT_LT(seen.back(), 0.3) << c.name << ": it comes to rest at the new place";
    }
}

TEST_F(Dial, AnOutsideLabelFadesInAndOutWithItsItem) {
    state.setLabelsOutside(true);
    settle();
    // Inside the chip of the item to the upper right, above its text.
    const QPoint chip(540, 257);
    const auto alpha = [](QRgb px) { return qAlpha(px) / 255.0; };
    state.setSelection(Selection::segment(1));
    const std::vector<double> in = framesAt(motion, view.get(), chip, alpha);
    EXPECT_LT(in.front(), 0.1);
    EXPECT_TRUE(std::any_of(in.begin(), in.end(), [](double a) { return a > 0.15 && a < 0.75; })) << "no frame between";
    EXPECT_GT(in.back(), 0.85);
    state.setSelection(Selection::segment(0));
    const std::vector<double> out = framesAt(motion, view.get(), chip, alpha);
    EXPECT_TRUE(std::any_of(out.begin(), out.end(), [](double a) { return a > 0.15 && a < 0.75; })) << "no frame between";
    EXPECT_LT(out.back(), 0.1);
}

TEST_F(Dial, TheRingIndicatorsMarkGlidesToTheNewRing) {
    // Along the indicator's middle: the first mark's lit run, from its left edge. The pill behind
    // the marks is a dark grey; a mark, current or not, is light.
    const int y = int(std::lround(RadialView::kCenter + state.geometry().outerRadius() + 30 * state.scale()));
    const auto firstMark = [&] {
        QImage img(view->size(), QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        view->render(&img);
        const auto lit = [&](int x) { return qGray(qUnpremultiply(img.pixel(x, y))) > 110 && qAlpha(img.pixel(x, y)) > 100; };
        int x = int(RadialView::kCenter) - 60;
        while (x < int(RadialView::kCenter) && !lit(x)) ++x;
        int run = 0;
        while (lit(x + run)) ++run;
        return run;
    };
    const int current = firstMark();
    std::vector<int> widths;
    state.setRingIndex(1);
    for (int frame = 0; frame < 45; ++frame) {
        QApplication::processEvents();
        widths.push_back(firstMark());
        motion.advance(0.008, 0.008);
    }
    // The mark narrows from the current ring's width to another ring's, through the widths between.
    EXPECT_GT(current, widths.back() + 6);
    EXPECT_TRUE(std::any_of(widths.begin(), widths.end(), [&](int w) { return w > widths.back() + 2 && w < current - 2; }))
        << "no frame between";
    EXPECT_TRUE(std::is_sorted(widths.rbegin(), widths.rend())) << "it never widens on the way";
}

TEST_F(Dial, OnlyWhatIsDrawnTakesThePointer) {
    struct Case {
        const char* name;
        Selection selection;
        QPoint point;
        bool drawn;
        RadialStyle style = RadialStyle::classic;
    };
    // Outside the disc and short of the fan's first satellite, clear of the ring indicator below,
    // where only the glass flowing out to the satellite lies; the fan closes and opens again as the
    // pointer goes to and fro.
    const double first = state.geometry().satelliteAngles(4, 3).front();
    const QPoint neck = (QPointF(390, 390) + RadialGeometry::point(first, 184)).toPoint();
    const Case cases[] = {
        {"the centre", Selection::none(), {390, 390}, true},
        {"a corner of the panel", Selection::none(), {12, 12}, false},
        {"the ring indicator below the disc", Selection::none(), {390, 390 + 190}, true},
        {"a closed fan's place", Selection::segment(1), {390, 390 + 206}, false},
        {"an open fan's satellite", Selection::segment(4), {390, 390 + 206}, true},
        {"classic, between the rim and the satellite", Selection::segment(4), neck, false},
        {"glass, the glass flowing out to the satellite", Selection::segment(4), neck, true, RadialStyle::glass},
        {"glass, the fan closed", Selection::segment(3), neck, false, RadialStyle::glass},
        {"glass, the fan open again", Selection::segment(4), neck, true, RadialStyle::glass},
    };
    for (const Case& c : cases) {
        state.setStyle(c.style);
        state.setSelection(c.selection);
        settle();
        EXPECT_EQ(view->drawnRegion().contains(c.point), c.drawn) << c.name;
    }
}

}  // namespace

// A hidden view drawn ahead of its opening: its pictures are the ones an opening without it draws,
// for each look in turn on the same view (a settings change is drawn again), and showing it then
// keeps them all (nothing is drawn anew for the first frame) and shows what the other view shows.
TEST(RadialPrepare, PreparedPicturesAreTheOnesAnOpeningDrawsAndAreKept) {
    struct Case {
        const char* name;
        RadialStyle style;
        bool labelsOutside;
        double scale;
    };
    const Case cases[] = {
        {"classic, labels inside", RadialStyle::classic, false, 1.0},
        {"glass, labels outside", RadialStyle::glass, true, 1.0},
        {"classic, larger", RadialStyle::classic, false, 1.2},
    };
    const auto present = [](RadialState& s, const Case& c) {
        s.setStyle(c.style);
        s.setLabelsOutside(c.labelsOutside);
        s.setScale(c.scale);
        std::vector<RadialRing> rings{ring(RadialRingKind::general, 6), ring(RadialRingKind::apps, 4)};
        rings[0].items[1].isEnabled = false;
        s.setRings(std::move(rings));
        s.setRingIndex(0);
    };
    test::ManualMotion motion;
    RadialState preparedState;
    RadialView prepared(preparedState, motion.clock);
    prepared.setBlended(false);
    prepared.resize(780, 780);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(prepared.isVisible());
        present(preparedState, c);
        prepared.prepare(true);
        std::vector<std::pair<QString, QPixmap>> ahead = prepared.cachedPictures();

        RadialState plainState;
        RadialView plain(plainState, motion.clock);
        plain.setBlended(false);
        plain.resize(780, 780);
        present(plainState, c);
        plainState.setVisible(true);
        plain.show();
        QApplication::processEvents();
        const QImage expected = plain.grab().toImage();
        const std::vector<std::pair<QString, QPixmap>> drawn = plain.cachedPictures();
        ASSERT_EQ(ahead.size(), drawn.size());
        for (std::size_t i = 0; i < drawn.size(); ++i) {
            EXPECT_EQ(ahead[i].first, drawn[i].first);
            EXPECT_EQ(ahead[i].second.toImage(), drawn[i].second.toImage()) << qPrintable(drawn[i].first);
        }

        // The opening sets the same rings again, then shows the view.
        present(preparedState, c);
        preparedState.setVisible(true);
        prepared.show();
        QApplication::processEvents();
        EXPECT_EQ(prepared.grab().toImage(), expected);
        const std::vector<std::pair<QString, QPixmap>> shown = prepared.cachedPictures();
        ASSERT_EQ(shown.size(), ahead.size());
        for (std::size_t i = 0; i < shown.size(); ++i)
            EXPECT_EQ(shown[i].second.cacheKey(), ahead[i].second.cacheKey()) << qPrintable(shown[i].first) << " drawn anew";
        prepared.hide();
        preparedState.setVisible(false);
    }
}

TEST_F(Dial, TheMusicFaceRepaintedInPartsDrawsWhatTheWholeDraws) {
    // A frame of the turning record repaints its square alone and draws only what lies there: the
    // title, arcs, times and buttons around it must match the whole wherever a part cuts them.
    RadialRing music = ring(RadialRingKind::music, 7);
    music.style = RadialRing::Style::music;
    MediaInfo media;
    media.title = QStringLiteral("Canção");
    media.artist = QStringLiteral("Artista");
    QImage art(600, 600, QImage::Format_RGB32);
    for (int y = 0; y < art.height(); ++y)
        for (int x = 0; x < art.width(); ++x) art.setPixel(x, y, qRgb(x * 255 / 600, y * 255 / 600, 128));
    media.artwork = art;
    media.position = 75;
    media.duration = 215;
    media.readAt = motion.clock.now();
    media.isPlaying = true;
    media.volume = 0.6f;
    media.hasPlayer = true;
    music.media = media;
    state.setRings({music});
    struct Case {
        const char* name;
        Selection selection;
    };
    const Case cases[] = {
        {"nothing selected", Selection::none()},
        {"the progress selected", Selection::segment(6)},
        {"the play button selected", Selection::segment(4)},
    };
    for (const Case& c : cases) {
        state.setSelection(c.selection);
        settle();
        // Rows, as the dial repaints in bands; a column through the turned record resamples its
        // edge a shade differently.
        EXPECT_EQ(test::partialPaintMismatch(view.get(), 7, view->width()), std::nullopt) << c.name;
    }
}
