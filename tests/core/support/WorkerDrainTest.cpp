#include "core/support/WorkerDrain.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThreadPool>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

using namespace velto;

namespace {

void postToMain(std::function<void()> action, Qt::ConnectionType type = Qt::QueuedConnection) {
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(action), type);
}

}  // namespace

// The ways a worker reaches the main thread at the end: a call it blocks on, a posted result, and a
// result whose handler starts more work. All are served and the drain returns once none is left.
TEST(WorkerDrain, ServesBlockingCallsAndFollowUpWorkUntilThePoolIsIdle) {
    QThreadPool pool;
    pool.setMaxThreadCount(2);
    int blockingServed = 0;
    int results = 0;
    std::atomic<int> followUpsRun = 0;

    pool.start([&] { postToMain([&] { ++blockingServed; }, Qt::BlockingQueuedConnection); });
    pool.start([&] {
        QThread::msleep(30);
        postToMain([&] {
            ++results;
            // The handler starts a second round, which posts again.
            pool.start([&] {
                ++followUpsRun;
                QThread::msleep(20);
                postToMain([&] { ++results; });
            });
        });
    });

    drainWorkers(&pool);
    EXPECT_EQ(blockingServed, 1);
    EXPECT_EQ(followUpsRun.load(), 1);
    EXPECT_EQ(results, 2);
    EXPECT_EQ(pool.activeThreadCount(), 0);
}

TEST(WorkerDrain, LeavesTimersStill) {
    QThreadPool pool;
    bool fired = false;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [&] { fired = true; });
    timer.start(0);
    pool.start([] { QThread::msleep(40); });
    drainWorkers(&pool);
    EXPECT_FALSE(fired);
    timer.stop();
}

// A worker that never ends (stuck in the kernel on a dead mount, say) is given up at the deadline,
// and what the others posted meanwhile is still delivered; once it ends, the pool drains whole.
TEST(WorkerDrain, AWorkerThatNeverEndsIsGivenUpAtTheDeadline) {
    QThreadPool pool;
    pool.setMaxThreadCount(2);
    std::atomic<bool> release = false;
    int results = 0;
    pool.start([&] {
        while (!release) QThread::msleep(5);
        postToMain([&] { ++results; });
    });
    pool.start([&] { postToMain([&] { ++results; }); });

    EXPECT_FALSE(drainWorkers(&pool, QDeadlineTimer(500)));
    EXPECT_EQ(results, 1);
    release = true;
    EXPECT_TRUE(drainWorkers(&pool));
    EXPECT_EQ(results, 2);
}
