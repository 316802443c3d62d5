#pragma once

// The search's tests over the stores in memory on a manual clock: the stores and services over the
// in-memory desktop, the engine over them as the container makes it over its own, and the
// application's commands recorded in `calls`.

#include "core/support/Clock.h"
#include "support/MemoryPlatform.h"
#include "support/RecordingCommands.h"
#include "support/ServiceWorld.h"
#include "support/TestEnvironment.h"
#include "ui/search/SearchEngine.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace velto::test {

class SearchWorld : public ::testing::Test {
protected:
    ScratchDir dir;
    ManualClock clock{QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC)};
    MemoryPlatform platform;
    std::vector<QString> calls;
    RecordingCommands commands{calls};
    std::unique_ptr<ServiceWorld> services;
    std::unique_ptr<SearchEngine> engine;

    void SetUp() override {
        services = std::make_unique<ServiceWorld>(dir.path(), clock, platform, commands);
        ServiceWorld& s = *services;
        engine = std::make_unique<SearchEngine>(s.modules(), s.settings(), s.notes(), s.clipboard(),
                                                s.clipboardMonitor(), s.shelf(), s.captures(), s.toolbarServices());
    }
};

}  // namespace velto::test
