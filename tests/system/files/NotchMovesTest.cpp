#include "core/files/JobProgress.h"
#include "core/support/Clock.h"
#include "system/files/NotchMoves.h"
#include "support/DeadMount.h"
#include "support/ProcessLimits.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace velto;

namespace velto::test {
const char* toolRunPath();
}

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

// How each file's move ended, run by a program that finds its move helper in `folder` only.
QStringList movedBy(const QString& folder, const QString& into, const QStringList& files) {
    QProcess process;
    process.start(QString::fromUtf8(test::toolRunPath()), QStringList{folder, QStringLiteral("move"), into} + files);
    if (!process.waitForFinished(60000)) process.kill();
    return QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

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

// A move helper that does not start, ends in error or crashes leaves each file it said nothing of
// failed with the helper's own failure, never with a disk's input/output error.
TEST(NotchMoves, AHelperThatFailsIsBlamedForTheFilesItLeftNotTheDisk) {
    const QString prefix = QStringLiteral("falhou: O programa auxiliar do Velto Deck (velto-move) não pôde ser executado: ");
    const struct {
        const char* name;
        QByteArray script;
        QString why;  // what follows the prefix for the files left
        bool firstMoved;
    } cases[] = {
        {"usage", "#!/bin/sh\nexit 2\n", "terminou com o código 2. (código 5)", false},
        {"crash", "#!/bin/sh\nkill -SEGV $$\n", "terminou pelo sinal 11. (código 5)", false},
        // The first file's record is out before the crash: it alone is moved.
        {"crash after one", "#!/bin/sh\nprintf 'moved\\t0\\t%s\\0' \"$1/um.txt\"\nkill -KILL $$\n",
         "terminou pelo sinal 9. (código 5)", true},
        {"no start", "#!/nonexistent/sh\n", QString::fromLocal8Bit(std::strerror(ENOENT)) + ". (código 2)", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::ScratchDir dir;
        const QString helper = dir.file("helpers/velto-move");
        test::writeAll(helper, c.script);
        ASSERT_EQ(::chmod(QFile::encodeName(helper).constData(), 0755), 0);
        test::writeAll(dir.file("um.txt"), "1");
        test::writeAll(dir.file("dois.txt"), "2");
        const QStringList lines = movedBy(dir.file("helpers"), dir.file("notch"), {dir.file("um.txt"), dir.file("dois.txt")});
        ASSERT_EQ(lines.size(), 2) << lines.join('\n').toStdString();
        const std::string failed = (prefix + c.why).toStdString();
        EXPECT_EQ(lines[0].toStdString(), c.firstMoved ? ("ok: " + dir.file("notch/um.txt")).toStdString() : failed);
        EXPECT_EQ(lines[1].toStdString(), failed);
    }
}

// A drop of more paths than a command line may carry still reaches the helper whole.
TEST(NotchMoves, ADropLargerThanACommandLineIsMovedAllTheSame) {
    test::ScratchDir dir;
    const long limit = ::sysconf(_SC_ARG_MAX);
    const QString stem = dir.file(QString(200, QLatin1Char('n')));
    QStringList paths;
    for (qsizetype size = 0; size <= limit; size += stem.size() + 8) paths << stem + QString::number(paths.size());
    test::writeAll(dir.file("carta.txt"), "olá");
    paths << dir.file("carta.txt");

    MoveJob job(paths, dir.file("notch"));
    ASSERT_TRUE(job.finishes(60000));
    ASSERT_EQ(job.moves.size(), paths.size());
    ASSERT_TRUE(job.moves.back()) << job.moves.back().error().description.toStdString();
    EXPECT_EQ(test::readAll(dir.file("notch/carta.txt")), "olá");
    ASSERT_FALSE(job.moves.front());
    EXPECT_EQ(job.moves.front().error().code, ENOENT);
}
