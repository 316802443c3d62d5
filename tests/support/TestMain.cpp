#include <QApplication>
#include <gtest/gtest.h>

#include "core/support/WorkerDrain.h"
#include "support/TestEnvironment.h"

int main(int argc, char** argv) {
    // Never touch the real user's data: every test run gets a private HOME and XDG folders.
    velto::test::isolateUserFolders();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    const int status = RUN_ALL_TESTS();
    // No worker may outlive the application object: it would post into it while it goes.
    velto::drainWorkers();
    return status;
}
