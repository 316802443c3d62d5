#include "ui/kit/HoverButton.h"

#include <QApplication>
#include <QEnterEvent>
#include <QTest>

#include <gtest/gtest.h>

using namespace velto;

namespace {
class Plain final : public kit::HoverButton {
public:
    using HoverButton::HoverButton;

protected:
    void paintEvent(QPaintEvent*) override {}
};

void enter(QWidget& w) {
    QEnterEvent e(QPointF(2, 2), QPointF(2, 2), w.mapToGlobal(QPointF(2, 2)));
    QApplication::sendEvent(&w, &e);
}
void leave(QWidget& w) {
    QEvent e(QEvent::Leave);
    QApplication::sendEvent(&w, &e);
}
}  // namespace

TEST(HoverButton, FollowsThePointerAndRunsItsActionOnAClick) {
    int clicks = 0;
    Plain button([&] { ++clicks; });
    button.resize(20, 20);
    button.show();
    EXPECT_EQ(button.focusPolicy(), Qt::NoFocus);
    EXPECT_FALSE(button.isHovering());
    enter(button);
    EXPECT_TRUE(button.isHovering());
    leave(button);
    EXPECT_FALSE(button.isHovering());

    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(clicks, 1);
    int other = 0;
    button.setAction([&] { ++other; });
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(other, 1);
}
