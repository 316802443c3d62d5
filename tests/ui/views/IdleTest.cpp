// With nothing running, the collapsed notch costs nothing: no clock of the kit runs and nothing
// repaints.

#include "ViewsTestSupport.h"

#include "core/geometry/NotchLayout.h"
#include "ui/kit/Animation.h"
#include "ui/kit/RepeatingClock.h"
#include "ui/kit/TimelineClock.h"
#include "ui/views/CollapsedContent.h"
#include "ui/views/LiveEar.h"
#include "ui/views/NotchRootView.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace velto;

namespace {
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* root) : m_root(root) { watch(); }
    // Also watches what was added below the root since.
    void watch() {
        m_root->installEventFilter(this);
        for (QWidget* w : m_root->findChildren<QWidget*>()) w->installEventFilter(this);
    }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++paints;
        return false;
    }

private:
    QWidget* m_root;
};

// Runs the event loop for real time, as an idle desktop would.
void idle(int ms) { QTest::qWait(ms); }
}  // namespace

TEST(CollapsedIdle, NoClockRunsAndNothingRepaints) {
    // The real clocks and the application's animation driver: nothing is faked here.
    test::ScratchDir dir;
    Clock& clock = Clock::system();
    SettingsStore settings(dir.file("settings.json"), 0.5, clock);
    ActivityCenter activity(std::nullopt, 30, clock);
    VolumeHUDState hud(clock);
    ModuleRegistry modules;
    NotchDependencies deps;
    deps.clock = &clock;
    deps.settings = &settings;
    deps.modules = &modules;
    deps.activity = &activity;
    deps.volumeHUD = &hud;
    NotchViewModel model(7, NotchGeometry::metrics(test::plainScreen()), deps);
    NotchRootView root(model);
    const Size canvas = NotchLayout::canvasSize(model.layoutContext());
    root.resize(static_cast<int>(canvas.width), static_cast<int>(canvas.height));
    root.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&root));
    idle(800);  // the first paint and the content's entrance

    auto* view = qobject_cast<CollapsedContent*>(root.content());
    ASSERT_NE(view, nullptr);
    PaintCounter counter(&root);
    idle(2500);
    EXPECT_EQ(counter.paints, 0);
    EXPECT_FALSE(kit::AnimationDriver::shared().isTicking());
    EXPECT_EQ(view->rightEar(), nullptr);

    // The counter does see paints: a running item brings ears that tick; when it ends, they go
    // and the clocks stop again.
    LiveActivity job;
    job.id = "rec";
    job.source = "captures";
    job.symbol = "record.circle";
    job.title = "Gravando";
    job.startedAt = clock.now();
    activity.upsert(job);
    idle(200);
    counter.watch();
    idle(1200);
    EXPECT_GT(counter.paints, 0);
    ASSERT_NE(view->rightEar(), nullptr);
    EXPECT_TRUE(view->rightEar()->hasTimeline());
    EXPECT_TRUE(kit::AnimationDriver::shared().isTicking());  // the pulsing dot

    activity.finish("rec");
    idle(1500);  // the ears' exit and the outline's return to the pill
    EXPECT_EQ(view->rightEar(), nullptr);
    EXPECT_TRUE(view->findChildren<LiveEar*>().isEmpty());
    EXPECT_FALSE(kit::AnimationDriver::shared().isTicking());
    counter.paints = 0;
    idle(2000);
    EXPECT_EQ(counter.paints, 0);
}
