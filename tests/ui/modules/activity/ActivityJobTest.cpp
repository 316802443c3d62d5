// The road of a file job through the notch: the job's live item shows in the Activity module with
// its progress, and its result takes the top of the history when it ends.

#include "core/activity/ActivityCenter.h"
#include "core/files/JobCenter.h"
#include "platform/memory/MemoryWorkspace.h"
#include "ui/kit/KeyedList.h"
#include "ui/kit/NotchIconButton.h"
#include "ui/kit/ProgressRing.h"
#include "ui/kit/Text.h"
#include "ui/modules/activity/ActivityView.h"
#include "ui/modules/activity/LiveActivityRow.h"
#include "ui/modules/activity/RevealFilesButton.h"
#include "ui/panel/LiveActivityChip.h"

#include <QCoreApplication>
#include <QSemaphore>
#include <QTest>
#include <QThreadPool>

#include <gtest/gtest.h>

using namespace velto;

namespace {

struct ActivityJobTest : ::testing::Test {
    ManualClock clock;
    ActivityCenter activity{std::nullopt, 7, clock};
    QThreadPool pool;
    JobCenter jobs{activity, clock, &pool};
    MemoryWorkspace workspace;
    ActivityView view{activity, clock, workspace, kit::NotchPalette::dark()};
    // The worker says when it has reported; the test says when it may go on.
    QSemaphore reported;
    QSemaphore proceed;

    ActivityJobTest() {
        view.resize(640, 320);
        view.show();
    }
    ~ActivityJobTest() override {
        proceed.release(8);
        pool.waitForDone();
    }
    // Delivers what the worker handed to the main thread.
    static void deliver() { QCoreApplication::sendPostedEvents(); }
    void settle() {
        pool.waitForDone();
        deliver();
    }
};

}  // namespace

TEST_F(ActivityJobTest, ProgressShowsInTheRowAndTheResultEndsInTheHistory) {
    const QUrl output = QUrl::fromLocalFile(QStringLiteral("/tmp/relatorio.pdf"));
    const QString id = jobs.run("Convertendo", "doc.richtext", "smartdrop", [&](JobProgress& progress) -> JobResult {
        progress.update(0.42, QStringLiteral("página 2 de 5"), true);
        reported.release();
        proceed.acquire();
        progress.update(0.8, std::nullopt, true);
        reported.release();
        proceed.acquire();
        return JobOutcome{"PDF criado", QStringLiteral("relatorio.pdf"), {output}, FeedbackStyle::success};
    });

    // As it starts, before the first report arrives: the running row with a turning ring and no
    // status line.
    ASSERT_EQ(view.liveRows().size(), 1);
    LiveActivityRow* row = view.liveRows()[0];
    EXPECT_EQ(row->activity().id, id);
    EXPECT_EQ(row->chip()->titleText()->text(), "Convertendo");
    EXPECT_FALSE(row->chip()->ring()->progress().has_value());
    EXPECT_NE(row->cancelButton(), nullptr);

    ASSERT_TRUE(reported.tryAcquire(1, 10000));
    deliver();
    ASSERT_EQ(view.liveRows().size(), 1);
    EXPECT_EQ(view.liveRows()[0], row);
    EXPECT_DOUBLE_EQ(row->chip()->ring()->progress().value(), 0.42);
    EXPECT_EQ(row->chip()->statusText()->text(), "42%");

    proceed.release();
    ASSERT_TRUE(reported.tryAcquire(1, 10000));
    deliver();
    EXPECT_DOUBLE_EQ(row->chip()->ring()->progress().value(), 0.8);
    EXPECT_EQ(row->chip()->statusText()->text(), "80%");
    EXPECT_TRUE(view.resultRows().isEmpty());

    proceed.release();
    settle();
    EXPECT_TRUE(view.liveRows().isEmpty());
    EXPECT_TRUE(view.runningTitle()->isHidden());
    ASSERT_EQ(view.resultRows().size(), 1);
    ActivityRow* result = view.resultRows()[0];
    EXPECT_EQ(result->titleText()->text(), "PDF criado");
    EXPECT_EQ(result->detailText()->text(), "relatorio.pdf");
    EXPECT_EQ(result->symbolTint(), kit::srgb(0.36, 0.84, 0.52));
    EXPECT_FALSE(result->revealButton()->isHidden());
}

TEST_F(ActivityJobTest, CancellingFromTheRowEndsTheJobAsCancelled) {
    activity.post(ActivityEvent::make(clock, "checkmark.circle.fill", "Copiado", FeedbackStyle::success, "clipboard"),
                  ActivityCenter::Presentation::historyOnly);
    jobs.run("Extraindo páginas", "doc.on.doc", "smartdrop", [&](JobProgress& progress) -> JobResult {
        progress.update(0.1, std::nullopt, true);
        reported.release();
        proceed.acquire();
        // The work stops where it checks for the request.
        if (progress.isCancelled()) return std::unexpected(JobError::cancelled());
        return JobOutcome{"Páginas extraídas", std::nullopt, {}, FeedbackStyle::success};
    });
    ASSERT_TRUE(reported.tryAcquire(1, 10000));
    deliver();
    ASSERT_EQ(view.liveRows().size(), 1);

    kit::NotchIconButton* cancel = view.liveRows()[0]->cancelButton();
    ASSERT_NE(cancel, nullptr);
    QTest::mouseClick(cancel, Qt::LeftButton, {}, cancel->rect().center());
    // Off the list at once, while the work is still running.
    EXPECT_TRUE(view.liveRows().isEmpty());
    EXPECT_EQ(jobs.runningCount(), 1);

    proceed.release();
    settle();
    EXPECT_EQ(jobs.runningCount(), 0);
    EXPECT_TRUE(view.liveRows().isEmpty());
    ASSERT_EQ(view.resultRows().size(), 2);
    EXPECT_EQ(view.resultRows()[0]->titleText()->text(), "Extraindo páginas: cancelado");
    EXPECT_EQ(view.resultRows()[0]->symbolTint(), kit::srgb(0.45, 0.68, 1.0));
    EXPECT_EQ(view.resultRows()[1]->titleText()->text(), "Copiado");
}
