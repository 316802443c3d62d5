#include "ui/kit/EdgeFade.h"

#include <QImage>
#include <QPixmap>
#include <QPainter>
#include <QWidget>
#include <gtest/gtest.h>

using namespace velto;

namespace {

class Solid final : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Qt::white); }
};

// grab() draws the widget's own graphics effect on a transparent pixmap.
QImage render(QWidget& widget) { return widget.grab().toImage(); }

}  // namespace

TEST(EdgeFade, FadesOnlyTheTrailing28PointsWhileActive) {
    Solid row;
    row.resize(200, 20);
    kit::edgeFade(row, true);
    QImage faded = render(row);
    EXPECT_EQ(qAlpha(faded.pixel(0, 10)), 255);
    EXPECT_EQ(qAlpha(faded.pixel(170, 10)), 255);  // just before the fade
    const int middle = qAlpha(faded.pixel(186, 10));
    EXPECT_GT(middle, 90);
    EXPECT_LT(middle, 170);
    EXPECT_LT(qAlpha(faded.pixel(199, 10)), 20);

    kit::edgeFade(row, false);  // switches the same effect off
    EXPECT_EQ(qobject_cast<kit::EdgeFade*>(row.graphicsEffect())->isActive(), false);
    QImage plain = render(row);
    EXPECT_EQ(qAlpha(plain.pixel(199, 10)), 255);
}
