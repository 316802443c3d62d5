// A job started in the running application, seen where the user sees it: its ear beside the
// collapsed notch, its row in the Activity module, and the result's line under the notch when it
// ends. The pictures are written beside the test binary (tests/activity_x11/).

#include "app/AppDelegate.h"
#include "app/AppServices.h"
#include "core/activity/ActivityCenter.h"
#include "core/files/JobCenter.h"
#include "core/support/Clock.h"
#include "support/AnimationSettle.h"
#include "support/DesktopLaunch.h"
#include "support/TestEnvironment.h"
#include "support/X11Client.h"
#include "ui/kit/KeyedList.h"
#include "ui/kit/ProgressRing.h"
#include "ui/kit/SymbolView.h"
#include "ui/kit/Text.h"
#include "ui/modules/activity/ActivityModule.h"
#include "ui/modules/activity/ActivityView.h"
#include "ui/modules/activity/LiveActivityRow.h"
#include "ui/modules/activity/RevealFilesButton.h"
#include "ui/notch/NotchContainerView.h"
#include "ui/notch/NotchCoordinator.h"
#include "ui/notch/NotchPanel.h"
#include "ui/notch/NotchWindowController.h"
#include "ui/panel/CollapsedContent.h"
#include "ui/panel/FeedbackLine.h"
#include "ui/panel/LiveActivityChip.h"
#include "ui/panel/LiveEar.h"
#include "ui/panel/NotchRootView.h"

#include <QCoreApplication>
#include <QImage>
#include <QStandardPaths>

#include <atomic>

#include <gtest/gtest.h>

using namespace velto;

namespace {

QImage screenshot(const QString& name) {
    QImage img = test::screenshot(QStringLiteral("activity_x11"), name);
    EXPECT_FALSE(img.isNull()) << name.toStdString();
    return img;
}

using test::lit;

template <typename T>
T* find(QWidget* root) {
    return root ? root->findChild<T*>() : nullptr;
}

}  // namespace

TEST(JobInNotch, EarAndRowWhileRunningThenTheResultLine) {
    test::writeAll(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                       QStringLiteral("/Velto Deck/settings.json"),
                   R"({"hasCompletedOnboarding": true})");
    ASSERT_EQ(test::run("xdotool", {"mousemove", "300", "600"}), 0);
    // The application's time is the test's: nothing it shows goes by itself meanwhile.
    ManualClock clock;
    LaunchEnvironment env = test::desktopLaunch();
    env.clock = &clock;
    AppDelegate delegate(env);
    ASSERT_EQ(delegate.applicationDidFinishLaunching({QStringLiteral("/usr/bin/velto")}), std::nullopt);
    AppServices& services = *delegate.services();
    NotchCoordinator& notch = *delegate.notch();
    ASSERT_TRUE(test::waitFor([&] { return !notch.controllers().empty(); }));
    NotchWindowController& window = *notch.controllers().front();
    auto root = [&] { return qobject_cast<NotchRootView*>(window.container().rootView()); };
    ASSERT_TRUE(test::waitFor([&] { return root() && window.panel().isVisible(); }));
    const int nH = static_cast<int>(window.model().metrics().notchSize.height);

    // A job that waits before it reports half its work, and then waits to be let go.
    std::atomic<bool> go{false};
    std::atomic<bool> release{false};
    std::atomic<bool> reported{false};
    const QString output = QDir(services.paths().caches).filePath(QStringLiteral("relatorio.pdf"));
    test::writeAll(output, "%PDF-1.4\n");
    services.jobs().run(QStringLiteral("Exportando"), QStringLiteral("doc.richtext"), QStringLiteral("jobs"),
                        [&](JobProgress& progress) -> JobResult {
                            while (!go) QThread::msleep(10);
                            progress.update(0.5, QStringLiteral("página 1 de 2"), true);
                            reported = true;
                            while (!release) QThread::msleep(10);
                            return JobOutcome{QStringLiteral("Exportado"), std::nullopt,
                                              {QUrl::fromLocalFile(output)}, FeedbackStyle::success};
                        });

    // The ear: the ring of the job's progress on the right, its symbol on the left, as the job
    // starts and before it reports anything (the clock standing still); then with its report.
    auto ear = [&] {
        auto* content = qobject_cast<CollapsedContent*>(root()->content());
        return content ? content->rightEar() : nullptr;
    };
    ASSERT_TRUE(test::waitFor([&] { return ear() && ear()->ring(); }));
    EXPECT_FALSE(ear()->ring()->progress().has_value());
    go = true;
    ASSERT_TRUE(test::waitFor([&] { return reported && ear() && ear()->ring() && ear()->ring()->progress() == 0.5; }));
    EXPECT_EQ(ear()->mode(), LiveEar::Mode::progress);
    ASSERT_TRUE(test::waitFor([&] { return !root()->isShapeAnimating(); }));
    ASSERT_TRUE(test::waitForAnimationsToSettle());
    QImage img = screenshot(QStringLiteral("1-job-ear"));
    EXPECT_TRUE(lit(img, QRect(960 - 135, 0, 40, nH)));  // the job's symbol
    EXPECT_TRUE(lit(img, QRect(960 + 95, 0, 40, nH)));   // the ring

    // Its row in the Activity module, with the detail it reported and a cancel button.
    services.commands().openModule(ActivityModule::moduleID);
    ActivityView* view = nullptr;
    ASSERT_TRUE(test::waitFor([&] { return (view = find<ActivityView>(root())) && !view->liveRows().isEmpty(); }));
    ASSERT_EQ(view->liveRows().size(), 1);
    LiveActivityRow* row = view->liveRows().front();
    EXPECT_EQ(row->chip()->titleText()->text(), "Exportando");
    EXPECT_EQ(row->chip()->statusText()->text(), "50%");
    EXPECT_NE(row->cancelButton(), nullptr);
    ASSERT_TRUE(test::waitForAnimationsToSettle());
    screenshot(QStringLiteral("2-job-row"));

    // Closed again, the job ends: the ear goes and the result's line comes under the notch.
    window.model().send(NotchEvent::escape);
    ASSERT_TRUE(test::waitFor([&] { return !services.commands().isPanelOpen(); }));
    release = true;
    FeedbackLine* line = nullptr;
    ASSERT_TRUE(test::waitFor([&] {
        auto* content = qobject_cast<CollapsedContent*>(root()->content());
        line = content ? qobject_cast<FeedbackLine*>(content->elementView()) : nullptr;
        return line && !content->rightEar();
    }));
    EXPECT_EQ(line->titleText()->text(), "Exportado");
    ASSERT_TRUE(test::waitFor([&] { return !root()->isShapeAnimating(); }));
    ASSERT_TRUE(test::waitForAnimationsToSettle());
    img = screenshot(QStringLiteral("3-job-result"));
    EXPECT_TRUE(lit(img, QRect(960 - 150, nH, 300, FeedbackLine::kHeight)));
    ASSERT_EQ(services.activity().history().size(), 1);
    EXPECT_EQ(services.activity().history().front().title, "Exportado");
    delegate.applicationWillTerminate();
}
