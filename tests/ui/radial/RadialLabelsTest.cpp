// The outside labels' and tooltips' text and where they are anchored on the dial.

#include "ui/radial/RadialLabels.h"

#include "ui/kit/NotchPalette.h"
#include "ui/radial/RadialView.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace velto;

TEST(RadialLabels, LongTextsKeepTwentyNineCharactersAndAnEllipsis) {
    const QString thirty(30, QLatin1Char('a'));
    const QString family = QStringLiteral("👨‍👩‍👧");  // one character of five code points
    struct Case {
        const char* name;
        QString text;
        QString shown;
    };
    const Case cases[] = {
        {"30 stay whole", thirty, thirty},
        {"31 lose two and gain the ellipsis", thirty + "b", QString(29, QLatin1Char('a')) + "…"},
        {"a 29th space goes", QString(28, QLatin1Char('a')) + "  tail and more", QString(28, QLatin1Char('a')) + "…"},
        {"a leading tab goes", "\t" + QString(40, QLatin1Char('x')), QString(28, QLatin1Char('x')) + "…"},
        {"a line break stays", QString(28, QLatin1Char('a')) + "\nbbbb", QString(28, QLatin1Char('a')) + "\n…"},
        {"graphemes count as one", QString(30, QLatin1Char('a')).replace(0, 1, family), QString(30, QLatin1Char('a')).replace(0, 1, family)},
        {"graphemes are never split", family.repeated(31), family.repeated(29) + "…"},
    };
    for (const Case& c : cases) EXPECT_EQ(RadialLabels::shortened(c.text), c.shown) << c.name;
}

TEST(RadialLabels, AnchoredContentGrowsAwayFromTheCentreAndStaysInside) {
    const QSizeF size(100, 26);
    struct Case {
        const char* name;
        double angle, radius;
        QPointF topLeft;
    };
    const double sin03 = std::asin(0.3) * 180 / M_PI;  // sine exactly 0.3
    const QPointF at03 = QPointF(390, 390) + QPointF(200 * 0.3, -200 * std::cos(std::asin(0.3)));
    const Case cases[] = {
        {"top: centred above the point", 0, 200, {390 - 50, 190 - 26}},
        {"bottom: centred below", 180, 200, {390 - 50, 590}},
        {"right: its left edge on the point", 90, 200, {590, 390 - 13}},
        {"left: its right edge on the point", 270, 200, {190 - 100, 390 - 13}},
        {"sine 0.3 takes the side rule", sin03, 200, {at03.x(), at03.y() - 13}},
        {"near the left edge: pushed in to 4", 270, 380, {4, 390 - 13}},
        {"near the bottom edge: pushed up", 180, 385, {340, 780 - 26 - 4}},
    };
    for (const Case& c : cases) {
        const QPointF p = RadialLabels::anchored(c.angle, c.radius, 390, size);
        EXPECT_NEAR(p.x(), c.topLeft.x(), 1e-6) << c.name;
        EXPECT_NEAR(p.y(), c.topLeft.y(), 1e-6) << c.name;
    }
    // Wider than the square: its right edge stays 4 inside and it overflows on the left.
    EXPECT_NEAR(RadialLabels::anchored(90, 100, 390, QSizeF(900, 26)).x(), 780 - 900 - 4, 1e-6);
}

// An item's label reads on the dial, whatever lies below it: 4.5:1 when enabled, 3:1 when the
// item is disabled (faded, not gone).
TEST(RadialLabels, LabelsReadOnTheDialEnabledOrNot) {
    for (const RadialStyle style : {RadialStyle::glass, RadialStyle::classic})
        for (const QColor& below : {QColor(Qt::black), QColor(Qt::white), QColor(40, 120, 220)}) {
            const QColor disc = RadialView::discColor(style, below);
            EXPECT_GE(kit::contrastRatio(RadialView::labelColor(true), disc), 4.5) << below.name().toStdString();
            EXPECT_GE(kit::contrastRatio(RadialView::labelColor(false), disc), 3.0) << below.name().toStdString();
        }
}
