#include "app/QuitDeadline.h"

#include <chrono>
#include <optional>
#include <thread>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace velto;
using namespace std::chrono_literals;

namespace {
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
