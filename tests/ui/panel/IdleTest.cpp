// With nothing running, the collapsed notch costs nothing: no clock of the kit runs and nothing
// repaints.

#include "ViewsTestSupport.h"

#include "core/geometry/NotchLayout.h"
#include "support/PaintCounter.h"
#include "ui/kit/Animation.h"
#include "ui/panel/CollapsedContent.h"
#include "ui/panel/LiveEar.h"
#include "ui/panel/NotchRootView.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace velto;

namespace {
// Delivers what the event loop holds: posted events, layouts and paints.
void flush() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}
}  // namespace

TEST(CollapsedIdle, NoClockRunsAndNothingRepaints) {
    // Time moves only when the test moves it: the notch's clock and the animations' driver.
    test::ViewWorld w;
    NotchViewModel model(7, NotchGeometry::metrics(test::plainScreen()), w.dependencies());
    NotchRootView root(model);
    const Size canvas = NotchLayout::canvasSize(model.layoutContext());
    root.resize(static_cast<int>(canvas.width), static_cast<int>(canvas.height));
    root.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&root));
    w.settle();  // the first paint and the content's entrance

    auto* view = qobject_cast<CollapsedContent*>(root.content());
    ASSERT_NE(view, nullptr);
    flush();
    test::PaintCounter counter(&root);
    w.clock.advance(2.5);
    w.settle(2.5);
    EXPECT_EQ(counter.paints, 0);
    EXPECT_FALSE(w.motion.driver.isTicking());
    EXPECT_EQ(view->rightEar(), nullptr);

    // The counter does see paints: a running item brings ears that tick; when it ends, they go
    // and the clocks stop again.
    LiveActivity job;
    job.id = "rec";
    job.source = "captures";
    job.symbol = "record.circle";
    job.title = "Gravando";
    job.startedAt = w.clock.now();
    w.activity.upsert(job);
    w.settle(0.2);
    counter.watch();
    w.clock.advance(1.2);
    w.settle(1.2);
    EXPECT_GT(counter.paints, 0);
    ASSERT_NE(view->rightEar(), nullptr);
    EXPECT_TRUE(view->rightEar()->hasTimeline());
    EXPECT_TRUE(w.motion.driver.isTicking());  // the pulsing dot

    w.activity.finish("rec");
    w.settle();  // the ears' exit and the outline's return to the pill
    EXPECT_EQ(view->rightEar(), nullptr);
    EXPECT_TRUE(view->findChildren<LiveEar*>().isEmpty());
    EXPECT_FALSE(w.motion.driver.isTicking());

    // Idle: time passes on both clocks and, once, for real (a timer of Qt's own would fire in
    // it); nothing repaints.
    flush();
    counter.paints = 0;
    w.clock.advance(5);
    w.settle(5);
    QTest::qWait(300);
    EXPECT_EQ(counter.paints, 0);
    EXPECT_FALSE(w.motion.driver.isTicking());
}
