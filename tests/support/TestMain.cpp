#include <QApplication>
#include <gtest/gtest.h>

#include "core/support/WorkerDrain.h"
#include "support/TestEnvironment.h"
#include "system/fileprocessing/CodecModule.h"

#include <QFileInfo>

int main(int argc, char** argv) {
    // Never touch the real user's data: every test run gets a private HOME and XDG folders.
    velto::test::isolateUserFolders();
    // The test executables lie apart from the program: its modules and helpers are in its folder.
    velto::CodecModule::alsoLookIn(QFileInfo(velto::test::veltoBinary()).absolutePath());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    const int status = RUN_ALL_TESTS();
    // No worker may outlive the application object: it would post into it while it goes.
    velto::drainWorkers();
    return status;
}
