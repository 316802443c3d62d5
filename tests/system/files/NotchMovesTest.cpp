#include "core/files/JobProgress.h"
#include "core/support/Clock.h"
#include "system/files/NotchMoves.h"
#include "support/DeadMount.h"
#include "support/ProcessLimits.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <cerrno>
#include <mutex>
#include <thread>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace velto;

namespace {

// A move job on a thread of its own, as the job center runs it.
struct MoveJob {
    JobProgress progress;
    std::vector<QString> details;
    std::mutex lock;
    std::atomic<bool> done{false};
    ShelfStore::Moves moves;
    std::thread thread;

    MoveJob(const QStringList& paths, const QString& folder)
        : progress(Clock::system(), [this](std::optional<double>, std::optional<QString> detail) {
              const std::lock_guard guard(lock);
              if (detail) details.push_back(*detail);
          }) {
        thread = std::thread([this, paths, folder] {
            moves = NotchMoves::moveInto(paths, folder, progress);
            done = true;
        });
    }
    ~MoveJob() {
        progress.requestCancel();
        thread.join();
    }
    bool finishes(int ms) { return QTest::qWaitFor([&] { return done.load(); }, ms); }
};

}  // namespace

TEST(NotchMoves, FilesMoveInThroughTheHelperWithTheirProgressAndEachOnesResult) {
    test::ScratchDir dir;
    test::writeAll(dir.file("carta.txt"), "olá");
    test::writeAll(dir.file("notch/carta.txt"), "já estava");
    const QString other = test::otherFileSystem(dir.path());
    QTemporaryDir away(other.isEmpty() ? dir.file("longe-XXXXXX") : other + "/velto-moves-XXXXXX");
    const QString far = away.filePath("longe.bin");
    test::writeAll(far, QByteArray(4 << 20, 'l'));

    MoveJob job({dir.file("carta.txt"), dir.file("nada.txt"), far}, dir.file("notch"));
    ASSERT_TRUE(job.finishes(20000));
    ASSERT_EQ(job.moves.size(), 3);
    ASSERT_TRUE(job.moves[0]);
    EXPECT_EQ(*job.moves[0], dir.file("notch/carta 2.txt"));
    EXPECT_EQ(test::readAll(dir.file("notch/carta 2.txt")), "olá");
    ASSERT_FALSE(job.moves[1]);
    EXPECT_EQ(job.moves[1].error().code, ENOENT);
    EXPECT_EQ(job.moves[1].error().path, dir.file("nada.txt"));
    ASSERT_TRUE(job.moves[2]);
    EXPECT_EQ(test::readAll(*job.moves[2]).size(), 4 << 20);
    EXPECT_FALSE(QFile::exists(far));
    EXPECT_EQ(test::readAll(dir.file("notch/carta.txt")), "já estava");
    const std::lock_guard guard(job.lock);
    EXPECT_FALSE(job.details.empty());
    EXPECT_EQ(job.details.front(), "carta.txt");
}

// A file on a share whose server goes away in the middle of its copy: the helper holds it, the
// job's cancel ends the job within seconds all the same, and a second move from that share waits
// for its turn instead of sending another helper after the first.
TEST(NotchMoves, AMoveStuckOnADeadShareIsLeftToItsHelperAndHoldsUpNoOtherHelper) {
    if (const auto why = test::DeadMount::unavailable()) GTEST_SKIP() << why->toStdString();
    test::ScratchDir dir;
    qint64 stuckHelper = 0;
    {
        test::DeadMount share(dir.file("rede"), test::DeadMount::Served{"video.mp4", 8 << 20});
        ASSERT_TRUE(share.mounted());
        const QString served = share.folder() + "/video.mp4";
        MoveJob stuck({served}, dir.file("notch"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !share.asked().isEmpty(); }, 10000));
        MoveJob next({share.folder() + "/outro.mp4"}, dir.file("notch"));
        EXPECT_FALSE(next.finishes(500));
        const QList<qint64> helpers = test::childrenRunning("velto-move");
        ASSERT_EQ(helpers.size(), 1);

        QElapsedTimer clock;
        clock.start();
        next.progress.requestCancel();
        ASSERT_TRUE(next.finishes(2000));
        stuck.progress.requestCancel();
        ASSERT_TRUE(stuck.finishes(10000));
        EXPECT_LT(clock.elapsed(), 6000);
        for (const auto* job : {&stuck, &next}) {
            ASSERT_EQ(job->moves.size(), 1);
            ASSERT_FALSE(job->moves[0]);
            EXPECT_EQ(job->moves[0].error().code, ECANCELED);
        }
        // Killed, the helper still waits for the share to take its file back.
        EXPECT_FALSE(test::processGone(helpers[0]));
        stuckHelper = helpers[0];
    }
    // The share gone, the helper ends.
    EXPECT_TRUE(QTest::qWaitFor([&] { return test::processGone(stuckHelper); }, 10000));
}
