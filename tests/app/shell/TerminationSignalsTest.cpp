#include "app/TerminationSignals.h"

#include <QApplication>
#include <QTimer>

#include <csignal>

#include <gtest/gtest.h>

using namespace velto;

// A signal read while start-up still waits (the secret service's time-boxed loop runs events
// before the application's loop exists) must still end the application, through its normal
// quit, once the loop runs; else the process would ignore it and run on.
TEST(TerminationSignals, ASignalDuringStartUpEndsTheLoopAsSoonAsItRuns) {
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        TerminationSignals signals;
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
        TerminationSignals signals;
        ASSERT_EQ(::raise(SIGHUP), 0);
        QCoreApplication::processEvents();
        EXPECT_FALSE(signals.requested());
    }
    struct sigaction now {};
    ::sigaction(SIGHUP, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_IGN);
    ::signal(SIGHUP, SIG_DFL);
}

TEST(TerminationSignals, WithoutASignalTheLoopRunsOn) {
    TerminationSignals signals;
    signals.quitIfRequested();
    QTimer::singleShot(0, [] { QCoreApplication::exit(7); });
    EXPECT_EQ(QCoreApplication::exec(), 7);
    EXPECT_FALSE(signals.requested());
}
