#include "app/QuitDeadline.h"
#include "app/TerminationSignals.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <chrono>
#include <csignal>
#include <thread>
#include <unistd.h>
#include <fcntl.h>
#include <sys/resource.h>

#include <vector>

#include <gtest/gtest.h>

using namespace velto;

namespace {
// A quit's deadline far away: these tests are about the loop, not about ending the process.
constexpr std::chrono::hours kNever{1};
}  // namespace

// A signal read while start-up still waits (the secret service's time-boxed loop runs events
// before the application's loop exists) must still end the application, through its normal
// quit, once the loop runs; else the process would ignore it and run on.
TEST(TerminationSignals, ASignalDuringStartUpEndsTheLoopAsSoonAsItRuns) {
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        QuitDeadline deadline(kNever, kNever);
        TerminationSignals signals(deadline);
        EXPECT_FALSE(signals.requested());
        ASSERT_EQ(::raise(signal), 0);
        // What the start-up's waiting loop does with the signal.
        QCoreApplication::processEvents();
        EXPECT_TRUE(signals.requested());

        int quits = 0;
        QObject context;
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, &context, [&] { ++quits; });
        signals.quitIfRequested();
        // The loop would otherwise run until this guard ends it with another status.
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(7); });
        guard.start(5000);
        EXPECT_EQ(QCoreApplication::exec(), 0);
        EXPECT_EQ(quits, 1);
    }
}

TEST(TerminationSignals, ASignalIgnoredByTheStarterStaysIgnored) {
    // What nohup leaves behind.
    ::signal(SIGHUP, SIG_IGN);
    {
        QuitDeadline deadline(kNever, kNever);
        TerminationSignals signals(deadline);
        ASSERT_EQ(::raise(SIGHUP), 0);
        QCoreApplication::processEvents();
        EXPECT_FALSE(signals.requested());
    }
    struct sigaction now {};
    ::sigaction(SIGHUP, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_IGN);
    ::signal(SIGHUP, SIG_DFL);
}

// With no file descriptor left for the signal descriptor, a signal still reaches the loop, and
// the end of the object does not wait for ever on its thread. Run in a child: 0 when both hold.
[[noreturn]] void signalsWithoutADescriptor() {
    TerminationSignals::blockInEveryThread();
    // Room for the object's two pipes, none for the descriptor.
    std::vector<int> free;
    for (int fd = 0; free.size() < 4; ++fd)
        if (::fcntl(fd, F_GETFD) < 0) free.push_back(fd);
    rlimit limit{};
    ::getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = rlim_t(free.back() + 1);
    if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) std::_Exit(4);
    ::alarm(10);  // a hang ends the child by SIGALRM, which fails the expectation
    bool requested = false;
    {
        QuitDeadline deadline(kNever, kNever);
        TerminationSignals signals(deadline);
        ::kill(::getpid(), SIGTERM);
        QElapsedTimer waited;
        waited.start();
        while (!signals.requested() && waited.elapsed() < 5000) QCoreApplication::processEvents();
        requested = signals.requested();
    }
    std::_Exit(requested ? 0 : 3);
}

TEST(TerminationSignalsDeathTest, WithoutASignalDescriptorSignalsStillArriveAndTheEndReturns) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(signalsWithoutADescriptor(), ::testing::ExitedWithCode(0), "");
}

TEST(TerminationSignals, WithoutASignalTheLoopRunsOn) {
    QuitDeadline deadline(kNever, kNever);
    TerminationSignals signals(deadline);
    signals.quitIfRequested();
    QTimer::singleShot(0, [] { QCoreApplication::exit(7); });
    EXPECT_EQ(QCoreApplication::exec(), 7);
    EXPECT_FALSE(signals.requested());
}

namespace {
// What a start-up stuck in a system call looks like: the main thread never returns to any loop.
[[noreturn]] void blockedStartUp(std::vector<int> signals, int graceMs) {
    QuitDeadline deadline(std::chrono::milliseconds(graceMs / 2), std::chrono::milliseconds(graceMs));
    TerminationSignals handler(deadline);
    std::thread([signals] {
        for (const int signal : signals) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            ::kill(::getpid(), signal);
        }
    }).detach();
    for (;;) ::pause();
}
}  // namespace

// The kept signal must not turn into "never": a start-up that cannot reach its loop is ended by
// the signal itself once the grace period is over.
TEST(TerminationSignalsDeathTest, ASignalEndsAStartUpBlockedForEverAfterTheGracePeriod) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        QElapsedTimer clock;
        clock.start();
        EXPECT_EXIT(blockedStartUp({signal}, 300), testing::KilledBySignal(signal),
                    "encerrado pelo sinal [0-9]+ sem concluir o encerramento normal");
        // A fresh test process starts, waits 50 ms, then the grace period: nowhere near "for ever".
        EXPECT_LT(clock.elapsed(), 10000);
    }
}

TEST(TerminationSignalsDeathTest, ASecondSignalEndsItAtOnce) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    QElapsedTimer clock;
    clock.start();
    // With an hour of grace, only the second signal can end it in time.
    EXPECT_EXIT(blockedStartUp({SIGTERM, SIGTERM}, 3600 * 1000), testing::KilledBySignal(SIGTERM), "");
    EXPECT_LT(clock.elapsed(), 10000);
}

// An application that ends by itself within the grace period is never cut short afterwards: its
// normal end (the handler going away) calls the watchdog off.
TEST(TerminationSignals, ANormalEndWithinTheGracePeriodCallsTheWatchdogOff) {
    {
        QuitDeadline deadline(std::chrono::milliseconds(50), std::chrono::milliseconds(100));
        TerminationSignals signals(deadline);
        ASSERT_EQ(::raise(SIGTERM), 0);
        QCoreApplication::processEvents();
        EXPECT_TRUE(signals.requested());
    }
    // This process is still alive well past the grace period.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    SUCCEED();
}
