#include "core/activity/ActivityCenter.h"
#include "core/files/JobCenter.h"

#include <QCoreApplication>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSignalSpy>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <barrier>
#include <cmath>
#include <mutex>
#include <thread>

using namespace velto;

namespace {

struct Jobs : ::testing::Test {
    ManualClock clock;
    ActivityCenter activity{std::nullopt, 7, clock};
    QThreadPool pool;
    JobCenter jobs{activity, clock, &pool};
    std::vector<QList<QUrl>> outputs;

    Jobs() {
        QObject::connect(&jobs, &JobCenter::outputsReady, [this](const QList<QUrl>& urls) { outputs.push_back(urls); });
    }
    // Lets every job end and delivers what the workers handed to the main thread.
    void settle() {
        pool.waitForDone();
        QCoreApplication::sendPostedEvents();
    }
    const LiveActivity* liveEntry(const QString& id) const {
        for (const auto& a : activity.live())
            if (a.id == id) return &a;
        return nullptr;
    }
};

QUrl file(const char* name) { return QUrl::fromLocalFile(QStringLiteral("/tmp/") + QString::fromUtf8(name)); }

}  // namespace

TEST_F(Jobs, AJobWithTwoOutputsPostsOneEventListingBoth) {
    QSignalSpy countSpy(&jobs, &JobCenter::runningCountChanged);
    const QString id = jobs.run("Combinando PDFs", "doc.on.doc", "smartdrop", [](JobProgress&) -> JobResult {
        return JobOutcome{"PDFs combinados", QStringLiteral("2 arquivos"), {file("a.pdf"), file("b.pdf")},
                          FeedbackStyle::error};
    });
    EXPECT_EQ(jobs.runningCount(), 1);
    const LiveActivity* live = liveEntry(id);
    ASSERT_NE(live, nullptr);
    EXPECT_EQ(live->priority, 4);
    EXPECT_TRUE(live->isCancellable);
    EXPECT_EQ(live->title, "Combinando PDFs");
    EXPECT_EQ(live->source, "smartdrop");

    settle();
    EXPECT_EQ(jobs.runningCount(), 0);
    EXPECT_EQ(countSpy.count(), 2);
    EXPECT_TRUE(activity.live().isEmpty());
    ASSERT_EQ(activity.history().size(), 1);
    const ActivityEvent& done = activity.history().front();
    EXPECT_EQ(done.title, "PDFs combinados");
    EXPECT_EQ(done.detail, "2 arquivos");
    EXPECT_EQ(done.symbol, "exclamationmark.triangle.fill");
    EXPECT_EQ(done.style, FeedbackStyle::error);
    EXPECT_EQ(done.source, "smartdrop");
    EXPECT_EQ(done.fileURLs, (QList<QUrl>{file("a.pdf"), file("b.pdf")}));
    EXPECT_EQ(activity.feedback(), done);
    ASSERT_EQ(outputs.size(), 1u);
    EXPECT_EQ(outputs[0], (QList<QUrl>{file("a.pdf"), file("b.pdf")}));
}

TEST_F(Jobs, ASuccessWithoutOutputsStillCallsOnOutputs) {
    jobs.run("Renomeando", "pencil", "radial", [](JobProgress&) -> JobResult {
        return JobOutcome{"Renomeados", std::nullopt, {}, FeedbackStyle::success};
    });
    settle();
    ASSERT_EQ(outputs.size(), 1u);
    EXPECT_TRUE(outputs[0].isEmpty());
    const ActivityEvent& done = activity.history().front();
    EXPECT_EQ(done.symbol, "checkmark.circle.fill");
    EXPECT_FALSE(done.fileURLs.has_value());
    EXPECT_FALSE(done.detail.has_value());
}

TEST_F(Jobs, AQuietOutcomeEndsTheLiveItemWithoutAFeedEventAndStillReachesItsCaller) {
    std::vector<JobResult> finished;
    const auto quiet = [](bool offer) {
        return [offer](JobProgress&) -> JobResult {
            JobOutcome outcome{"Movido", std::nullopt, {file("a.txt")}, FeedbackStyle::success};
            outcome.quiet = true;
            outcome.offerOutputs = offer;
            return outcome;
        };
    };
    jobs.run("Movendo", "folder", "shelf", quiet(false), [&](const JobResult& r) { finished.push_back(r); });
    jobs.run("Movendo", "folder", "shelf", quiet(true), [&](const JobResult& r) { finished.push_back(r); });
    ASSERT_EQ(activity.live().size(), 2);
    settle();
    EXPECT_TRUE(activity.live().isEmpty());
    EXPECT_TRUE(activity.history().isEmpty());
    EXPECT_FALSE(activity.feedback());
    ASSERT_EQ(finished.size(), 2u);
    EXPECT_TRUE(finished[0] && finished[0]->message == "Movido");
    // Quiet is about the feed only: the outputs go where they are offered.
    EXPECT_EQ(outputs, std::vector<QList<QUrl>>{{file("a.txt")}});
}

TEST_F(Jobs, FailedAndThrowingWorkEndAsTheTitleFollowedByFalhou) {
    jobs.run("Extraindo páginas", "doc", "smartdrop",
             [](JobProgress&) -> JobResult { return std::unexpected(JobError::failed("O PDF está protegido.")); });
    settle();
    jobs.run("Compactando", "archivebox", "smartdrop",
             [](JobProgress&) -> JobResult { throw std::runtime_error("Disco cheio"); });
    settle();
    ASSERT_EQ(activity.history().size(), 2);
    const ActivityEvent& thrown = activity.history()[0];
    const ActivityEvent& failed = activity.history()[1];
    EXPECT_EQ(failed.title, "Extraindo páginas: falhou");
    EXPECT_EQ(failed.detail, "O PDF está protegido.");
    EXPECT_EQ(failed.style, FeedbackStyle::error);
    EXPECT_EQ(failed.symbol, "exclamationmark.triangle.fill");
    EXPECT_FALSE(failed.fileURLs);
    EXPECT_EQ(thrown.title, "Compactando: falhou");
    EXPECT_EQ(thrown.detail, "Disco cheio");
    EXPECT_TRUE(outputs.empty());
    EXPECT_EQ(jobs.runningCount(), 0);
}

TEST_F(Jobs, CancelRemovesTheItemAtOnceAndTheWorkEndsAsCancelado) {
    QSemaphore resume, reported, finish;
    const QString id = jobs.run("Extraindo páginas", "doc", "smartdrop", [&](JobProgress& progress) -> JobResult {
        resume.acquire();
        progress.update(0.5, QStringLiteral("página 5"), true);
        reported.release();
        finish.acquire();
        if (progress.isCancelled()) return std::unexpected(JobError::cancelled());
        return JobOutcome{"Páginas extraídas", std::nullopt, {}, FeedbackStyle::success};
    });
    QSemaphore ignoring;
    const QString other = jobs.run("Convertendo", "photo", "smartdrop", [&](JobProgress& progress) -> JobResult {
        ignoring.acquire();
        // A work that ignores its cancel request ends as a success.
        return JobOutcome{progress.isCancelled() ? "Ignorou" : "?", std::nullopt, {}, FeedbackStyle::success};
    });
    EXPECT_EQ(jobs.runningCount(), 2);

    activity.cancel(id);
    activity.cancel(other);
    EXPECT_TRUE(activity.live().isEmpty());
    EXPECT_EQ(jobs.runningCount(), 2);  // both run until their work returns
    ignoring.release();

    // A report of the cancelled, still running work is applied: the entry comes back.
    resume.release();
    reported.acquire();
    QCoreApplication::sendPostedEvents();
    ASSERT_NE(liveEntry(id), nullptr);
    EXPECT_EQ(liveEntry(id)->detail, "página 5");

    finish.release();
    settle();
    EXPECT_EQ(jobs.runningCount(), 0);
    EXPECT_TRUE(activity.live().isEmpty());
    QStringList titles;
    for (const auto& e : activity.history()) titles << e.title;
    EXPECT_EQ(titles.size(), 2);
    EXPECT_TRUE(titles.contains("Ignorou"));
    const ActivityEvent& cancelled = activity.history().front().title == "Ignorou" ? activity.history()[1]
                                                                                   : activity.history()[0];
    EXPECT_EQ(cancelled.title, "Extraindo páginas: cancelado");
    EXPECT_EQ(cancelled.symbol, "xmark.circle");
    EXPECT_EQ(cancelled.style, FeedbackStyle::info);
    EXPECT_FALSE(cancelled.detail);
    EXPECT_FALSE(cancelled.fileURLs);
}

TEST_F(Jobs, ProgressReportsReachTheLiveItemOnTheMainThreadUntilTheJobEnds) {
    QSemaphore step, reported;
    const QString id = jobs.run("Convertendo vídeo", "film", "smartdrop", [&](JobProgress& progress) -> JobResult {
        progress.update(0.25, QStringLiteral("quadro 10"));
        reported.release();
        step.acquire();
        progress.update(std::nullopt, std::nullopt, true);
        reported.release();
        step.acquire();
        return JobOutcome{"Vídeo convertido", std::nullopt, {}, FeedbackStyle::success};
    });
    QThread* mainThread = QThread::currentThread();
    QThread* seenOn = nullptr;
    QObject::connect(&activity, &ActivityCenter::liveChanged, &activity, [&] { seenOn = QThread::currentThread(); });

    reported.acquire();
    QCoreApplication::sendPostedEvents();
    ASSERT_NE(liveEntry(id), nullptr);
    EXPECT_EQ(liveEntry(id)->progress, 0.25);
    EXPECT_EQ(liveEntry(id)->detail, "quadro 10");
    EXPECT_EQ(seenOn, mainThread);

    step.release();
    reported.acquire();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(liveEntry(id)->progress, std::nullopt);  // indeterminate
    EXPECT_EQ(liveEntry(id)->detail, std::nullopt);    // an absent detail clears the shown one
    EXPECT_EQ(liveEntry(id)->title, "Convertendo vídeo");

    // The cancel procedure given at the start stays in force through progress updates.
    activity.cancel(id);
    step.release();
    settle();
    EXPECT_TRUE(activity.live().isEmpty());
    EXPECT_EQ(activity.history().front().title, "Vídeo convertido");
}

// A job is followed and can be cancelled from its first moment: its live item is there as run()
// returns, before the work has begun, without the clock moving, and a cancel then reaches the work.
TEST_F(Jobs, TheLiveItemIsThereAsTheJobStartsAndACancelReachesTheWorkAtOnce) {
    QSemaphore begin;
    // Let go however the test ends, so that a failure does not leave the work waiting.
    const auto letGo = qScopeGuard([&] { begin.release(); });
    const QString id = jobs.run("Extraindo páginas", "doc", "smartdrop", [&](JobProgress& progress) -> JobResult {
        begin.acquire();
        if (progress.isCancelled()) return std::unexpected(JobError::cancelled());
        return JobOutcome{"Páginas extraídas", std::nullopt, {}, FeedbackStyle::success};
    });
    const LiveActivity* live = liveEntry(id);
    ASSERT_NE(live, nullptr);
    EXPECT_EQ(live->title, "Extraindo páginas");
    EXPECT_EQ(live->symbol, "doc");
    EXPECT_TRUE(live->isCancellable);
    EXPECT_FALSE(live->progress.has_value());
    EXPECT_FALSE(live->detail.has_value());

    activity.cancel(id);
    EXPECT_TRUE(activity.live().isEmpty());
    begin.release();
    settle();
    EXPECT_EQ(jobs.runningCount(), 0);
    ASSERT_EQ(activity.history().size(), 1);
    EXPECT_EQ(activity.history().front().title, "Extraindo páginas: cancelado");

    // Work that ends at once showed too, and leaves only its result.
    int liveChanges = 0;
    QObject::connect(&activity, &ActivityCenter::liveChanged, &activity, [&] { ++liveChanges; });
    jobs.run("Renomeando", "pencil", "radial", [](JobProgress&) -> JobResult {
        return JobOutcome{"Renomeados", std::nullopt, {}, FeedbackStyle::success};
    });
    EXPECT_EQ(activity.live().size(), 1);
    settle();
    EXPECT_TRUE(activity.live().isEmpty());
    EXPECT_EQ(liveChanges, 2);
    EXPECT_EQ(activity.history().front().title, "Renomeados");
}

TEST_F(Jobs, JobIdsAreJobDotAnUpperCaseUuid) {
    const QString a = jobs.run("A", "s", "t", [](JobProgress&) -> JobResult { return JobOutcome{"A", std::nullopt, {}, FeedbackStyle::success}; });
    const QString b = jobs.run("B", "s", "t", [](JobProgress&) -> JobResult { return JobOutcome{"B", std::nullopt, {}, FeedbackStyle::success}; });
    settle();
    EXPECT_EQ(a.size(), 40);
    EXPECT_TRUE(a.startsWith("job."));
    EXPECT_EQ(a.mid(4), a.mid(4).toUpper());
    EXPECT_FALSE(QUuid(a.mid(4)).isNull());
    EXPECT_NE(a, b);
}

TEST(JobCenterLifetime, AResultArrivingAfterTheCenterIsGoneIsDropped) {
    ManualClock clock;
    ActivityCenter activity(std::nullopt, 7, clock);
    QThreadPool pool;
    QSemaphore go;
    int outputsCalls = 0;
    {
        JobCenter jobs(activity, clock, &pool);
        QObject::connect(&jobs, &JobCenter::outputsReady, [&](const QList<QUrl>&) { ++outputsCalls; });
        jobs.run("Lento", "s", "t", [&](JobProgress& p) -> JobResult {
            go.acquire();
            p.update(0.9);
            return JobOutcome{"Pronto", std::nullopt, {file("x")}, FeedbackStyle::success};
        });
        }
    go.release();
    pool.waitForDone();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(outputsCalls, 0);
    EXPECT_TRUE(activity.history().isEmpty());
    ASSERT_EQ(activity.live().size(), 1);  // the entry stays: nobody is left to finish it
    EXPECT_EQ(activity.live().front().progress, std::nullopt);
}

TEST(JobProgress, ClampsAndForcedReportsRestartTheWindow) {
    ManualClock clock;
    std::vector<std::pair<std::optional<double>, std::optional<QString>>> sent;
    JobProgress progress(clock, [&](std::optional<double> f, std::optional<QString> d) { sent.emplace_back(f, d); });

    progress.update(1.7, QStringLiteral("a"));  // the first always passes
    clock.advance(0.05);
    progress.update(0.5);  // 50 ms later: dropped
    progress.update(-0.2, std::nullopt, true);
    clock.advance(0.08);
    progress.update(0.6);  // 80 ms after the forced one: dropped
    clock.advance(0.03);
    progress.update(std::nan(""));
    clock.advance(0.2);
    progress.update(std::nullopt, QStringLiteral("b"));

    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent[0].first, 1.0);
    EXPECT_EQ(sent[0].second, "a");
    EXPECT_EQ(sent[1].first, 0.0);
    EXPECT_EQ(sent[2].first, 0.0);
    EXPECT_EQ(sent[3].first, std::nullopt);
    EXPECT_EQ(sent[3].second, "b");
}

TEST(JobProgress, ManyThreadsPassOneReportPerInterval) {
    ManualClock clock;
    std::mutex sentLock;
    int passed = 0;
    std::vector<double> fractions;
    JobProgress progress(clock, [&](std::optional<double> f, std::optional<QString>) {
        std::lock_guard guard(sentLock);
        ++passed;
        fractions.push_back(*f);
    });
    constexpr int kThreads = 8;
    constexpr int kReports = 2000;
    auto burst = [&](bool forceOne) {
        std::barrier start(kThreads);
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&, t] {
                start.arrive_and_wait();
                for (int i = 0; i < kReports; ++i) progress.update(i / double(kReports), std::nullopt, forceOne && i == 0);
                (void)t;
            });
        for (auto& th : threads) th.join();
    };

    burst(false);
    EXPECT_EQ(passed, 1);
    clock.advance(0.1);  // exactly the interval: still within it
    burst(false);
    EXPECT_EQ(passed, 1);
    clock.advance(0.01);
    burst(false);
    EXPECT_EQ(passed, 2);
    burst(true);  // forced reports always pass, one per thread
    EXPECT_EQ(passed, 2 + kThreads);
    for (double f : fractions) EXPECT_TRUE(f >= 0 && f <= 1);
}
