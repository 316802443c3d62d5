#include "app/AppDelegate.h"
#include "app/QtTranslations.h"
#include "app/QuitDeadline.h"
#include "app/selfcheck/ProbeSwitches.h"
#include "app/SessionPlatform.h"
#include "app/TerminationSignals.h"
#include "core/support/WorkerDrain.h"
#include "platform/LogSink.h"
#include "platform/linux/LinuxClock.h"
#include "platform/linux/TesseractTextRecognizer.h"
#include "system/fileprocessing/CodecModule.h"
#include "system/files/FileLooker.h"
#include "ui/kit/Animation.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    // Before any thread starts, so that all of them inherit it.
    velto::TerminationSignals::blockInEveryThread();
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("Velto Deck %s\n", VELTO_VERSION);
            return 0;
        }
    }
    velto::installLogSink();

    // The full list as the process received it: Qt takes its own options out of argv.
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments.append(QString::fromLocal8Bit(argv[i]));

    // A Wayland session: X11 through XWayland, unless the user chose a platform.
    velto::SessionPlatform::apply();

    // Self-checks run headless: without any display they still answer, drawing nowhere.
    if (velto::scanProbeSwitches(arguments, QDir::currentPath()) && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    // Qt's X11 layer takes the launch's startup id for its own first window; a launch handed to
    // the running application passes it on instead.
    const QString startupID = qEnvironmentVariable("DESKTOP_STARTUP_ID");

    // The desktop calendars' client registers every mail provider of Evolution (IMAP, POP, NNTP,
    // SMTP, sendmail, local) as it starts, mapping their libraries for nothing: the notch reads
    // calendars only. A folder holding no provider descriptions (*.urls), the program's own, leaves
    // that list empty. Set before any thread starts.
    if (!qEnvironmentVariableIsSet("EDS_CAMEL_PROVIDER_DIR")) {
        const QString own = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
        if (!own.isEmpty()) qputenv("EDS_CAMEL_PROVIDER_DIR", QFile::encodeName(own));
    }

    velto::TesseractTextRecognizer::limitThreadsOfTheProcess();

    // Made before the application so that its watch covers the application's teardown too.
    velto::QuitDeadline quitDeadline;
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velto Deck"));
    QApplication::setApplicationVersion(QStringLiteral(VELTO_VERSION));
    velto::loadQtTranslations(application);
    // An accessory: no main window, and closing its last window does not end it.
    QApplication::setQuitOnLastWindowClosed(false);

    // One clock for the process: the services, the notch and the animations all run on it.
    velto::LinuxClock& clock = velto::LinuxClock::shared();
    velto::kit::AnimationDriver animations(clock);
    const velto::kit::AnimationDriver::Override animationsOnTheProcessClock(animations);
    // What the views learn of the user's files, asked by a helper process: never the main thread.
    const auto lookHelper = velto::CodecModule::helper(QStringLiteral("look"));
    velto::FileLooker looks(clock, lookHelper ? std::optional(*lookHelper) : std::nullopt);
    const velto::FileLooks::Override looksOfTheProcess(looks);

    velto::TerminationSignals signals(quitDeadline);
    velto::LaunchEnvironment environment;
    environment.startupID = startupID;
    environment.clock = &clock;
    velto::AppDelegate delegate(std::move(environment));
    if (const auto status = delegate.applicationDidFinishLaunching(arguments)) return *status;
    signals.quitIfRequested();
    const int status = QApplication::exec();
    // The stores were written as the loop ended; the rest of the quit is bounded.
    quitDeadline.arm(status);
    // Workers finish while the objects they report to still stand. One still running at the
    // deadline would post into them once they are gone: they stay, and the process ends here.
    const bool drained = velto::drainWorkers(nullptr, quitDeadline.drainDeadline());
    // Either way, what the workers delivered while they were waited for is written.
    delegate.applicationWillTerminate();
    if (!drained) velto::QuitDeadline::endNow(status);
    return status;
}
