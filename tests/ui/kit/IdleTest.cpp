#include "Gallery.h"
#include "support/PaintCounter.h"
#include "support/ManualMotion.h"
#include "support/Pixels.h"

#include "ui/kit/Animation.h"
#include "ui/kit/ProgressRing.h"

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace velto;

namespace {
void settle() {
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QCoreApplication::sendPostedEvents();
    }
}
}  // namespace

TEST(Idle, NothingTicksWhenNothingMoves) {
    // The gallery holds an indeterminate ring and a busy button, which turn while shown.
    std::unique_ptr<QWidget> board(test::buildGallery(kit::NotchPalette::dark()));
    board->resize(board->sizeHint());
    EXPECT_FALSE(kit::AnimationDriver::shared().isTicking());   // built but not shown
    board->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(board.get()));
    EXPECT_TRUE(kit::AnimationDriver::shared().isTicking());
    board->hide();
    settle();
    EXPECT_FALSE(kit::AnimationDriver::shared().isTicking());
}

TEST(Idle, AnIdleViewGetsNoPaintEvents) {
    test::ManualMotion motion;
    std::unique_ptr<QWidget> board(test::buildGallery(kit::NotchPalette::dark()));
    // Without the moving parts: an idle panel.
    for (auto* ring : board->findChildren<kit::ProgressRing*>()) ring->setProgress(0.5);
    for (auto* w : board->findChildren<QWidget*>(QStringLiteral("action-busy"))) w->hide();
    board->resize(board->sizeHint());
    board->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(board.get()));
    settle();   // the first paint
    motion.advance(1);   // the rings' last progress change runs out
    settle();
    ASSERT_FALSE(motion.driver.isTicking());
    test::PaintCounter counter(board.get());
    settle();
    EXPECT_EQ(counter.paints, 0);
    EXPECT_FALSE(motion.driver.isTicking());

    // The counter does see paints: a change repaints.
    board->findChild<kit::ProgressRing*>()->setProgress(0.9);
    motion.advance(1);
    settle();
    EXPECT_GT(counter.paints, 0);
}
