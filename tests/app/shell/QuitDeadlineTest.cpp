#include "app/QuitDeadline.h"
#include "app/TerminationSignals.h"
#include "support/DeadMount.h"
#include "support/TestEnvironment.h"

#include <QTest>

#include <chrono>
#include <csignal>
#include <functional>
#include <optional>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace velto;
using namespace std::chrono_literals;

namespace {
// In a child: takes the single-instance lock at `path` as the program does, for a forced end to
// let go; the child ends at once without it.
void holdLock(const QByteArray& path) {
    const int lock = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lock < 0 || ::flock(lock, LOCK_EX | LOCK_NB) != 0) ::_exit(3);
    QuitDeadline::closeFirst(lock, -1);
}

// A quit whose teardown takes `teardown` (a worker stuck for good when it is none) under a
// deadline of 200 ms; the process ends with 0 when the teardown got to its end.
[[noreturn]] void quitWithTeardown(std::optional<std::chrono::milliseconds> teardown) {
    {
        QuitDeadline deadline(100ms, 200ms);
        deadline.arm(7);
        if (!teardown)
            for (;;) ::pause();
        std::this_thread::sleep_for(*teardown);
    }
    // Well past the limit: a watch not called off would have ended the process by now.
    std::this_thread::sleep_for(400ms);
    ::_exit(0);
}
}  // namespace

// The quit's status when the teardown never ends, so the next start finds the lock free; an end
// reached in time is never cut short afterwards.
TEST(QuitDeadlineDeathTest, ATeardownPastTheLimitEndsTheProcessWithTheQuitsStatus) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(quitWithTeardown(std::nullopt), testing::ExitedWithCode(7),
                "encerrado sem aguardar tarefas que não terminaram");
    EXPECT_EXIT(quitWithTeardown(20ms), testing::ExitedWithCode(0), "");
}

// A signal starts the watch wherever the main thread is; once that thread is back from its loop it
// gets its whole time from there, and a teardown past that ends the process with the quit's status.
TEST(QuitDeadlineDeathTest, AMainThreadBackFromItsLoopAfterASignalGetsItsWholeTime) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto quit = [](std::chrono::milliseconds teardown) {
        {
            QuitDeadline deadline(100ms, 300ms);
            deadline.armForSignal(SIGTERM);
            std::this_thread::sleep_for(200ms);  // the loop ending
            deadline.arm(7);
            std::this_thread::sleep_for(teardown);
        }
        ::_exit(0);
    };
    // 400 ms after the signal: past its limit, within the main thread's own.
    EXPECT_EXIT(quit(200ms), testing::ExitedWithCode(0), "");
    EXPECT_EXIT(quit(std::chrono::hours(1)), testing::ExitedWithCode(7), "encerrado sem aguardar");
}

// A thread stuck on a FUSE request its server has taken keeps even an ending process in place,
// for as long as the mount stays dead. Ended past its limit, by the quit's deadline or by a
// signal's grace period, that husk holds no file: the single-instance lock is free for the next
// start at once.
TEST(QuitDeadline, AnEndPastTheLimitLeavesTheLockWhileAThreadStaysStuck) {
    if (const auto why = test::DeadMount::unavailable()) GTEST_SKIP() << why->toStdString();
    struct Case {
        const char* name;
        std::function<void(pid_t)> end;  // run by the test on the stuck process
        std::function<bool(int)> ended;  // its status once the mount is gone
    };
    const Case cases[] = {
        {"the quit's deadline", [](pid_t) {}, [](int status) { return WIFEXITED(status) && WEXITSTATUS(status) == 0; }},
        {"a signal's grace period", [](pid_t pid) { ::kill(pid, SIGTERM); },
         [](int status) { return WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM; }},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        test::ScratchDir dir;
        const QByteArray lockPath = QFile::encodeName(dir.file("velto-deck.lock"));
        pid_t child = -1;
        {
            test::DeadMount share(dir.file("rede"));
            ASSERT_TRUE(share.mounted());
            const QByteArray stuckPath = QFile::encodeName(share.folder() + "/capa.png");
            int go[2];
            ASSERT_EQ(::pipe(go), 0);
            child = ::fork();
            if (child == 0) {
                holdLock(lockPath);
                std::thread([&stuckPath] {
                    struct stat st {};
                    ::stat(stuckPath.constData(), &st);
                }).detach();
                if (i == 0) {
                    char byte = 0;
                    [[maybe_unused]] auto got = ::read(go[0], &byte, 1);
                    QuitDeadline::endNow(0);
                }
                QuitDeadline deadline(100ms, 200ms);
                TerminationSignals signals(deadline);
                [[maybe_unused]] auto ready = ::write(go[1], "r", 1);
                for (;;) ::pause();  // a main thread that never gets back to its loop
            }
            ASSERT_GT(child, 0);
            ASSERT_TRUE(QTest::qWaitFor([&] { return share.asked() == "/capa.png"; }, 10000));
            if (i == 0) {
                ASSERT_EQ(::write(go[1], "x", 1), 1);
            } else {
                char byte = 0;
                ASSERT_EQ(::read(go[0], &byte, 1), 1);
            }
            ::close(go[0]);
            ::close(go[1]);
            c.end(child);

            const int lock = ::open(lockPath.constData(), O_RDWR | O_CLOEXEC);
            ASSERT_GE(lock, 0);
            EXPECT_TRUE(QTest::qWaitFor([&] { return ::flock(lock, LOCK_EX | LOCK_NB) == 0; }, 5000));
            ::close(lock);
            int status = 0;
            EXPECT_EQ(::waitpid(child, &status, WNOHANG), 0) << "ended although a thread of it is stuck";
        }
        // The mount gone, the stuck thread lets the husk go.
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(c.ended(status)) << status;
    }
}

namespace {
// Whether nobody holds the lock at `path`, waiting up to five seconds for it to be let go.
bool lockLetGo(const QByteArray& path) {
    const int lock = ::open(path.constData(), O_RDWR | O_CLOEXEC);
    if (lock < 0) return false;
    const bool free = QTest::qWaitFor([&] { return ::flock(lock, LOCK_EX | LOCK_NB) == 0; }, 5000);
    ::close(lock);
    return free;
}
}  // namespace

// Two ways a share whose server went away holds a process of ours, and the end that must let the
// single-instance lock go all the same, although the husk stays until the mount goes:
// - the kernel hands a signal for the process to its main thread first, and one stuck in the
//   kernel never runs a handler: the thread that waits for the signals takes it, and the quit's
//   deadline ends the process;
// - closing a file of such a share waits for its server: the forced end closes the lock before
//   anything else and leaves, while a file of the share lies lower in the table than the lock.
TEST(QuitDeadline, AnEndLetsTheLockGoWhateverADeadShareHolds) {
    if (const auto why = test::DeadMount::unavailable()) GTEST_SKIP() << why->toStdString();
    struct Case {
        const char* name;
        std::optional<test::DeadMount::Served> served;
        // The child's life, given the file on the share, the lock's path and what to call once
        // it holds the lock.
        std::function<void(const QByteArray&, const QByteArray&, const std::function<void()>&)> child;
        std::function<void(pid_t)> end;  // run by the test once the share holds the child
        std::function<bool(int)> ended;  // its status once the mount is gone
    };
    const Case cases[] = {
        {"a signal while the main thread is stuck on the share", std::nullopt,
         [](const QByteArray& onShare, const QByteArray& lock, const std::function<void()>& ready) {
             TerminationSignals::blockInEveryThread();
             holdLock(lock);
             QuitDeadline deadline(100ms, 200ms);
             TerminationSignals signals(deadline);
             ready();
             struct stat st {};
             ::stat(onShare.constData(), &st);  // the main thread itself, for good
             ::_exit(4);
         },
         [](pid_t pid) { ::kill(pid, SIGTERM); },
         [](int status) { return WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM; }},
        {"the forced end while a file of the share is open", test::DeadMount::Served{"capa.png", 1 << 16},
         [](const QByteArray& onShare, const QByteArray& lock, const std::function<void()>& ready) {
             const int file = ::open(onShare.constData(), O_RDONLY | O_CLOEXEC);
             char bytes[4096];
             // Answered; the server goes away after it.
             if (file < 0 || ::read(file, bytes, sizeof bytes) <= 0) ::_exit(3);
             holdLock(lock);
             ready();
             QuitDeadline::endNow(0);
         },
         [](pid_t) {}, [](int status) { return WIFEXITED(status) && WEXITSTATUS(status) == 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::ScratchDir dir;
        const QByteArray lockPath = QFile::encodeName(dir.file("velto-deck.lock"));
        pid_t child = -1;
        {
            test::DeadMount share(dir.file("rede"), c.served);
            ASSERT_TRUE(share.mounted());
            const QByteArray onShare = QFile::encodeName(share.folder() + "/capa.png");
            int locked[2];
            ASSERT_EQ(::pipe(locked), 0);
            child = ::fork();
            if (child == 0) {
                c.child(onShare, lockPath, [&locked] { [[maybe_unused]] auto said = ::write(locked[1], "l", 1); });
                ::_exit(5);
            }
            ASSERT_GT(child, 0);
            char byte = 0;
            ASSERT_EQ(::read(locked[0], &byte, 1), 1);
            ::close(locked[0]);
            ::close(locked[1]);
            ASSERT_TRUE(QTest::qWaitFor([&] { return share.asked() == "/capa.png"; }, 10000)) << share.asked().toStdString();
            c.end(child);
            EXPECT_TRUE(lockLetGo(lockPath));
            int status = 0;
            EXPECT_EQ(::waitpid(child, &status, WNOHANG), 0) << "ended although the share holds it";
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(c.ended(status)) << status;
    }
}
