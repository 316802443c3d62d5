#include "core/activity/ActivityCenter.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace velto;

namespace {

ActivityEvent event(const Clock& clock, const QString& title, QList<QUrl> files = {}) {
    return ActivityEvent::make(clock, "checkmark.circle.fill", title, FeedbackStyle::success, "test", std::nullopt,
                               std::move(files));
}

LiveActivity liveItem(const QString& id, std::int64_t priority, const QString& title = {}) {
    LiveActivity a;
    a.id = id;
    a.title = title.isEmpty() ? id : title;
    a.priority = priority;
    a.isCancellable = true;
    return a;
}

QStringList ids(const QList<LiveActivity>& live) {
    QStringList out;
    for (const auto& a : live) out << a.id;
    return out;
}

QStringList titles(const QList<ActivityEvent>& history) {
    QStringList out;
    for (const auto& e : history) out << e.title;
    return out;
}

}  // namespace

TEST(ActivityCenter, AHundredAndOnePostsKeepTheHundredNewestFirst) {
    ManualClock clock;
    ActivityCenter center(std::nullopt, 7, clock);
    for (int i = 1; i <= 101; ++i) {
        center.post(event(clock, QString::number(i)));
        clock.advance(0.01);
    }
    ASSERT_EQ(center.history().size(), 100);
    EXPECT_EQ(center.history().front().title, "101");
    EXPECT_EQ(center.history().back().title, "2");
    // Posting order, not dates: an older-dated event posted last still comes first.
    ActivityEvent old = event(clock, "late arrival");
    old.date = clock.now().addSecs(-3600);
    center.post(old, ActivityCenter::Presentation::historyOnly);
    EXPECT_EQ(center.history().front().title, "late arrival");
    EXPECT_EQ(center.history().back().title, "3");
}

TEST(ActivityCenter, TheNextToastReplacesTheShownOneAndOnlyItsOwnTimerClearsIt) {
    ManualClock clock;
    ActivityCenter center(std::nullopt, 7, clock);
    QSignalSpy feedbackSpy(&center, &ActivityCenter::feedbackChanged);

    const auto first = event(clock, "Primeiro");
    center.post(first, ActivityCenter::Presentation::transientOnly);
    clock.advance(1.0);
    const auto second = event(clock, "Segundo");
    center.post(second, ActivityCenter::Presentation::transientOnly);
    EXPECT_EQ(center.feedback()->id, second.id);

    clock.advance(1.5);  // 2.5 s after the first: its timer is gone
    ASSERT_TRUE(center.feedback());
    EXPECT_EQ(center.feedback()->id, second.id);
    clock.advance(0.89);
    ASSERT_TRUE(center.feedback());
    clock.advance(0.02);  // 2.4 s after the second
    EXPECT_FALSE(center.feedback());
    EXPECT_EQ(feedbackSpy.count(), 3);
    // transientOnly touched neither the history nor the save.
    EXPECT_TRUE(center.history().isEmpty());
    EXPECT_FALSE(center.isSavePending());
}

TEST(ActivityCenter, AToastListingFilesStaysEightSeconds) {
    ManualClock clock;
    ActivityCenter center(std::nullopt, 7, clock);
    center.post(event(clock, "Com arquivos", {QUrl::fromLocalFile("/tmp/a.pdf")}));
    clock.advance(7.9);
    EXPECT_TRUE(center.feedback());
    clock.advance(0.2);
    EXPECT_FALSE(center.feedback());
}

TEST(ActivityCenter, RepostingTheShownEventRestartsItsTimerWithoutNotifying) {
    ManualClock clock;
    ActivityCenter center(std::nullopt, 7, clock);
    const auto e = event(clock, "Copiado");
    center.post(e, ActivityCenter::Presentation::transientOnly);
    QSignalSpy feedbackSpy(&center, &ActivityCenter::feedbackChanged);
    clock.advance(2.0);
    center.post(e, ActivityCenter::Presentation::transientOnly);
    EXPECT_EQ(feedbackSpy.count(), 0);
    clock.advance(2.0);
    EXPECT_TRUE(center.feedback());
    clock.advance(0.5);
    EXPECT_FALSE(center.feedback());
    EXPECT_EQ(clock.pendingCount(), 0);
}

TEST(ActivityCenter, HistoryOnlyLeavesTheToastAndItsTimerAlone) {
    ManualClock clock;
    ActivityCenter center(std::nullopt, 7, clock);
    const auto shown = event(clock, "Mostrado");
    center.post(shown, ActivityCenter::Presentation::transientOnly);
    clock.advance(1.0);
    center.post(event(clock, "Só no histórico"), ActivityCenter::Presentation::historyOnly);
    EXPECT_EQ(center.feedback()->id, shown.id);
    EXPECT_EQ(titles(center.history()), QStringList{"Só no histórico"});
    clock.advance(1.41);
    EXPECT_FALSE(center.feedback());
}

TEST(ActivityCenter, DismissFeedbackOnlyClearsTheEventShownOrAnyWithoutAnId) {
    ManualClock clock;
    ActivityCenter center(std::nullopt, 7, clock);
    const auto older = event(clock, "Antigo");
    center.post(older);
    center.post(event(clock, "Novo"));
    center.dismissFeedback(older.id);
    ASSERT_TRUE(center.feedback());
    EXPECT_EQ(center.feedback()->title, "Novo");
    center.dismissFeedback(std::nullopt);
    EXPECT_FALSE(center.feedback());
}

TEST(ActivityCenter, LiveIsOrderedByPriorityThenArrival) {
    ManualClock clock;
    ActivityCenter center(std::nullopt, 7, clock);
    center.upsert(liveItem("A", 4));
    center.upsert(liveItem("B", 10));
    center.upsert(liveItem("C", 4));
    EXPECT_EQ(ids(center.live()), (QStringList{"B", "A", "C"}));
    center.upsert(liveItem("C", 12));
    EXPECT_EQ(ids(center.live()), (QStringList{"C", "B", "A"}));
    center.upsert(liveItem("D", 4));
    center.upsert(liveItem("A", 4, "A renamed"));  // a replaced entry keeps its place among equals
    EXPECT_EQ(ids(center.live()), (QStringList{"C", "B", "A", "D"}));
    EXPECT_EQ(center.live()[2].title, "A renamed");
    center.finish("B");
    EXPECT_EQ(ids(center.live()), (QStringList{"C", "A", "D"}));
}

TEST(ActivityCenter, CancelRunsTheFirstRegisteredProcedureOnceAfterRemovingTheEntry) {
    ManualClock clock;
    ActivityCenter center(std::nullopt, 7, clock);
    int firstRuns = 0;
    QStringList liveWhenRun;
    center.upsert(liveItem("job.1", 4), [&] {
        ++firstRuns;
        liveWhenRun = ids(center.live());
        // A producer that reacts with finish finds nothing left to remove and only posts.
        center.finish("job.1", event(clock, "Extraindo páginas: cancelado"));
    });
    center.upsert(liveItem("job.1", 4, "progress 50%"));  // no procedure: the first stays in force
    center.upsert(liveItem("other", 5));

    center.cancel("job.1");
    EXPECT_EQ(firstRuns, 1);
    EXPECT_EQ(liveWhenRun, QStringList{"other"});
    EXPECT_EQ(titles(center.history()), QStringList{"Extraindo páginas: cancelado"});
    center.cancel("job.1");
    EXPECT_EQ(firstRuns, 1);

    // A late report of the cancelled work comes back without a procedure until finish removes it.
    center.upsert(liveItem("job.1", 4));
    center.cancel("job.1");
    EXPECT_EQ(firstRuns, 1);
    EXPECT_EQ(ids(center.live()), QStringList{"other"});
}

TEST(ActivityCenter, FinishDropsTheProcedureUnrunAndPostsEvenWithoutAnEntry) {
    ManualClock clock;
    ActivityCenter center(std::nullopt, 7, clock);
    int runs = 0;
    center.upsert(liveItem("rec", 10), [&] { ++runs; });
    center.finish("rec");
    center.cancel("rec");
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(center.live().isEmpty());

    center.finish("never-started", event(clock, "Resultado"));
    EXPECT_EQ(center.feedback()->title, "Resultado");
    EXPECT_EQ(titles(center.history()), QStringList{"Resultado"});
}

TEST(ActivityCenter, PruneKeepsEventsAtOrAfterTheRetentionCutoff) {
    ManualClock clock;
    ActivityCenter center(std::nullopt, 2, clock);
    const QDateTime now = clock.now();
    auto dated = [&](const QString& title, qint64 secondsFromNow) {
        auto e = event(clock, title);
        e.date = now.addSecs(secondsFromNow);
        return e;
    };
    center.post(dated("future", 3600), ActivityCenter::Presentation::historyOnly);
    center.post(dated("at cutoff", -2 * 86400), ActivityCenter::Presentation::historyOnly);
    center.post(dated("just before", -2 * 86400 - 1), ActivityCenter::Presentation::historyOnly);
    center.post(dated("yesterday", -86400), ActivityCenter::Presentation::historyOnly);
    EXPECT_EQ(titles(center.history()), (QStringList{"yesterday", "at cutoff", "future"}));

    // Lowering the setting prunes at once; a negative one acts as 0.
    QSignalSpy historySpy(&center, &ActivityCenter::historyChanged);
    center.setRetentionDays(-3);
    center.prune(now);
    EXPECT_EQ(titles(center.history()), QStringList{"future"});
    EXPECT_EQ(historySpy.count(), 1);
    center.prune(now);  // nothing changed: nobody is told
    EXPECT_EQ(historySpy.count(), 1);
}

TEST(ActivityCenter, ClearHistoryLeavesTheToastAndTheRunningItems) {
    ManualClock clock;
    ActivityCenter center(std::nullopt, 7, clock);
    center.upsert(liveItem("timers.pomodoro", 6));
    center.post(event(clock, "Feito"));
    center.clearHistory();
    EXPECT_TRUE(center.history().isEmpty());
    EXPECT_TRUE(center.feedback());
    EXPECT_EQ(center.live().size(), 1);
}
