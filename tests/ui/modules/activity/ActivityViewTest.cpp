#include "core/activity/ActivityCenter.h"
#include "platform/memory/MemoryWorkspace.h"
#include "ui/kit/FeedbackToast.h"
#include "ui/kit/KeyedList.h"
#include "ui/kit/ModuleFailureView.h"
#include "ui/kit/ModuleMessage.h"
#include "ui/kit/NotchIconButton.h"
#include "ui/kit/NotchLinkButton.h"
#include "ui/kit/ProgressRing.h"
#include "ui/kit/SymbolView.h"
#include "ui/kit/Text.h"
#include "ui/modules/activity/ActivityListing.h"
#include "ui/modules/activity/ActivityModule.h"
#include "ui/modules/activity/ActivityView.h"
#include "ui/modules/activity/LiveActivityRow.h"
#include "ui/modules/activity/RevealFilesButton.h"
#include "ui/notch/ModuleContext.h"
#include "ui/panel/LiveActivityChip.h"
#include "ui/support/AppCommands.h"

#include "support/TestEnvironment.h"

#include <QScrollArea>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace velto;

namespace {

struct ActivityViewTest : ::testing::Test {
    ManualClock clock;
    ActivityCenter center{std::nullopt, 7, clock};
    MemoryWorkspace workspace;
    std::unique_ptr<ActivityView> view;
    QLocale previousLocale;

    ActivityViewTest() {
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        view = std::make_unique<ActivityView>(center, clock, workspace, kit::NotchPalette::dark());
        view->resize(640, 320);
        view->show();
    }
    ~ActivityViewTest() override {
        view.reset();
        QLocale::setDefault(previousLocale);
    }

    LiveActivity job(const char* id, std::int64_t priority = 4, bool cancellable = true) {
        LiveActivity a;
        a.id = QString::fromUtf8(id);
        a.source = QStringLiteral("smartdrop");
        a.symbol = QStringLiteral("doc.on.doc");
        a.title = QStringLiteral("Trabalho ") + a.id;
        a.priority = priority;
        a.isCancellable = cancellable;
        return a;
    }
    ActivityEvent post(const char* title, std::optional<QString> detail = std::nullopt, QList<QUrl> files = {}) {
        const ActivityEvent e = ActivityEvent::make(clock, QStringLiteral("checkmark.circle.fill"),
                                                    QString::fromUtf8(title), FeedbackStyle::success,
                                                    QStringLiteral("smartdrop"), std::move(detail), std::move(files));
        center.post(e, ActivityCenter::Presentation::historyOnly);
        return e;
    }
    // Top edge of a line of the list, in the view's coordinates, once laid out.
    int top(QWidget* w) const {
        QCoreApplication::processEvents();
        return w->mapTo(view.get(), QPoint(0, 0)).y();
    }
    QStringList liveIDs() const {
        QStringList ids;
        for (LiveActivityRow* row : view->liveRows()) ids << row->activity().id;
        return ids;
    }
    QStringList resultTitles() const {
        QStringList titles;
        for (ActivityRow* row : view->resultRows()) titles << row->titleText()->text();
        return titles;
    }
};

}  // namespace

TEST_F(ActivityViewTest, EmptyStateUntilThereIsSomethingToList) {
    EXPECT_TRUE(view->showsEmptyState());
    EXPECT_TRUE(view->scrollArea()->isHidden());
    EXPECT_EQ(view->emptyState()->messageText()->text(), activity_texts::emptyMessage);

    // Only history: the list starts with "Recentes", and there is no running title.
    post("PDF criado");
    EXPECT_FALSE(view->showsEmptyState());
    EXPECT_TRUE(view->scrollArea()->isVisible());
    EXPECT_TRUE(view->runningTitle()->isHidden());
    EXPECT_TRUE(view->recentHeader()->isVisible());
    EXPECT_EQ(resultTitles(), QStringList{"PDF criado"});

    // Running items come first, under their title; the newest result heads the history.
    center.upsert(job("job.A"));
    post("Copiado");
    EXPECT_TRUE(view->runningTitle()->isVisible());
    ASSERT_EQ(view->liveRows().size(), 1);
    EXPECT_EQ(resultTitles(), (QStringList{"Copiado", "PDF criado"}));
    const int title = top(view->runningTitle());
    EXPECT_LT(title, top(view->liveRows()[0]));
    EXPECT_LT(top(view->liveRows()[0]), top(view->recentHeader()));
    EXPECT_LT(top(view->recentHeader()), top(view->resultRows()[0]));
    EXPECT_LT(top(view->resultRows()[0]), top(view->resultRows()[1]));

    // Back to nothing: the empty state again, not an empty list.
    center.finish(QStringLiteral("job.A"));
    center.clearHistory();
    EXPECT_TRUE(view->showsEmptyState());
    EXPECT_TRUE(view->scrollArea()->isHidden());
}

TEST_F(ActivityViewTest, RunningOnlyHasNoHeaderAndRowsFollowPriority) {
    center.upsert(job("job.A"));
    center.upsert(job("timers.1", 5));
    EXPECT_TRUE(view->recentHeader()->isHidden());
    EXPECT_TRUE(view->clearButton()->isHidden() || !view->clearButton()->isVisibleTo(view.get()));
    EXPECT_EQ(liveIDs(), (QStringList{"timers.1", "job.A"}));

    LiveActivityRow* jobRow = view->liveRows()[1];
    center.upsert(job("recording", 10, false));
    EXPECT_EQ(liveIDs(), (QStringList{"recording", "timers.1", "job.A"}));
    // The same row moves: nothing is rebuilt for an item that stays.
    EXPECT_EQ(view->liveRows()[2], jobRow);
    EXPECT_LT(top(view->liveRows()[0]), top(view->liveRows()[1]));
    EXPECT_LT(top(view->liveRows()[1]), top(jobRow));

    // An item that cannot be cancelled has no cancel button.
    EXPECT_EQ(view->liveRows()[0]->cancelButton(), nullptr);
    ASSERT_NE(jobRow->cancelButton(), nullptr);
    EXPECT_EQ(jobRow->cancelButton()->toolTip(), "Cancelar");
    EXPECT_EQ(jobRow->cancelButton()->size(), QSize(20, 20));
}

TEST_F(ActivityViewTest, CancelReachesTheCenterAndTheRowGoesAtOnce) {
    int cancelled = 0;
    center.upsert(job("job.A"), [&] { ++cancelled; });
    center.upsert(job("job.B"), [] {});
    ASSERT_EQ(view->liveRows().size(), 2);

    QPointer<LiveActivityRow> row = view->liveRows()[0];
    kit::NotchIconButton* button = row->cancelButton();
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());

    EXPECT_EQ(cancelled, 1);
    EXPECT_EQ(liveIDs(), QStringList{"job.B"});
    EXPECT_EQ(center.live().size(), 1);
    // The clicked row is off the list now and goes once its click is over.
    EXPECT_TRUE(row.isNull() || row->isHidden());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(row.isNull());
}

TEST_F(ActivityViewTest, LimparEmptiesTheHistoryAndLeavesRunningItems) {
    center.upsert(job("job.A"));
    post("PDF criado");
    post("Copiado");
    ASSERT_EQ(view->resultRows().size(), 2);

    QTest::mouseClick(view->clearButton(), Qt::LeftButton, {}, view->clearButton()->rect().center());

    EXPECT_TRUE(center.history().isEmpty());
    EXPECT_TRUE(view->resultRows().isEmpty());
    EXPECT_TRUE(view->recentHeader()->isHidden());
    EXPECT_EQ(liveIDs(), QStringList{"job.A"});
    EXPECT_FALSE(view->showsEmptyState());
}

TEST_F(ActivityViewTest, AProgressReportUpdatesTheRowOnScreen) {
    center.upsert(job("job.A"));
    LiveActivityRow* row = view->liveRows()[0];
    EXPECT_FALSE(row->chip()->ring()->progress().has_value());

    LiveActivity update = job("job.A");
    update.progress = 0.42;
    update.detail = QStringLiteral("página 2 de 5");
    center.upsert(update);

    ASSERT_EQ(view->liveRows().size(), 1);
    EXPECT_EQ(view->liveRows()[0], row);
    EXPECT_DOUBLE_EQ(row->chip()->ring()->progress().value(), 0.42);
    EXPECT_EQ(row->chip()->statusText()->text(), "42%");
}

TEST_F(ActivityViewTest, ResultRowsShowWhatTheEventCarries) {
    test::ScratchDir dir;
    for (const char* name : {"a.pdf", "b.pdf", "c.pdf"}) test::writeAll(dir.file(QString::fromUtf8(name)), "x");
    const QList<QUrl> files{QUrl::fromLocalFile(dir.file("a.pdf")), QUrl::fromLocalFile(dir.file("b.pdf")),
                            QUrl::fromLocalFile(dir.file("c.pdf"))};

    post("Copiado");
    post("PDFs divididos", QStringLiteral("3 arquivos"), files);
    ASSERT_EQ(view->resultRows().size(), 2);
    ActivityRow* withFiles = view->resultRows()[0];
    ActivityRow* bare = view->resultRows()[1];

    EXPECT_TRUE(bare->detailText()->isHidden());
    EXPECT_TRUE(bare->revealButton()->isHidden());
    EXPECT_EQ(withFiles->detailText()->text(), "3 arquivos");
    EXPECT_TRUE(withFiles->detailText()->isVisible());
    ASSERT_TRUE(withFiles->revealButton()->isVisible());
    EXPECT_EQ(withFiles->revealButton()->toolTip(), "Mostrar no gerenciador de arquivos");

    // One of the three files went away since: the other two are revealed.
    ASSERT_TRUE(QFile::remove(dir.file("b.pdf")));
    QTest::mouseClick(withFiles->revealButton(), Qt::LeftButton);
    ASSERT_EQ(workspace.revealed.size(), 1u);
    EXPECT_EQ(workspace.revealed[0], (QList<QUrl>{files[0], files[2]}));

    // An error result is tinted red whatever its symbol.
    center.post(ActivityEvent::make(clock, QStringLiteral("checkmark.circle.fill"), QStringLiteral("Falhou"),
                                    FeedbackStyle::error, QStringLiteral("pdf")),
                ActivityCenter::Presentation::historyOnly);
    EXPECT_EQ(view->resultRows()[0]->symbolTint(), kit::FeedbackToast::styleColor(FeedbackStyle::error));
    EXPECT_EQ(view->resultRows()[1], withFiles);
}

TEST_F(ActivityViewTest, RelativeTimesMoveOnWhileShown) {
    post("Copiado");
    ActivityRow* row = view->resultRows()[0];
    EXPECT_EQ(row->timeText()->text(), "há 0 seg.");
    clock.advance(5 * 60);
    EXPECT_EQ(row->timeText()->text(), "há 5 min.");
    EXPECT_EQ(row->accessibleName(), "Copiado, há 5 min.");
}

TEST(ActivityModule, MakesViewsOfTheCenterItWasGiven) {
    ManualClock clock;
    ActivityCenter activity{std::nullopt, 7, clock};
    MemoryWorkspace workspace;
    ActivityModule module(activity, clock, workspace);
    EXPECT_EQ(module.id(), "activity");
    EXPECT_EQ(ActivityModule::moduleID, "activity");
    EXPECT_EQ(module.title(), "Atividade");
    EXPECT_EQ(module.symbol(), "waveform.path.ecg");
    EXPECT_TRUE(module.permissions().empty());
    EXPECT_TRUE(module.activate().has_value());
    EXPECT_EQ(module.contentWidth(), 640);

    activity.post(ActivityEvent::make(clock, "checkmark.circle.fill", "PDF criado", FeedbackStyle::success,
                                                 "smartdrop"),
                             ActivityCenter::Presentation::historyOnly);
    std::unique_ptr<QWidget> made(module.makeView(ModuleContext({}, noAppCommands())));
    auto* activityView = qobject_cast<ActivityView*>(made.get());
    ASSERT_NE(activityView, nullptr);
    ASSERT_EQ(activityView->resultRows().size(), 1);
    EXPECT_EQ(activityView->resultRows()[0]->titleText()->text(), "PDF criado");
    activity.clearHistory();
    EXPECT_TRUE(activityView->showsEmptyState());
}
