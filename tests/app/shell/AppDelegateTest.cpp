#include "app/AppDelegate.h"
#include "app/AppServices.h"
#include "app/AppSurfaces.h"
#include "app/SettingsWindowController.h"
#include "app/SingleInstance.h"
#include "core/actions/ActionCatalog.h"
#include "core/activity/ActivityCenter.h"
#include "core/notes/NotesStore.h"
#include "core/persistence/DataCipher.h"
#include "core/persistence/JsonCoding.h"
#include "core/settings/SettingsStore.h"
#include "core/support/Clock.h"
#include "core/support/WorkerPools.h"
#include "platform/memory/MemorySecretStore.h"
#include "support/SharedSecretStore.h"
#include "platform/memory/MemoryTrustProbe.h"
#include "support/MemoryPlatform.h"
#include "support/TestEnvironment.h"
#include "support/TrayFakes.h"
#include "system/hotkeys/HotKeyController.h"
#include "system/security/KeychainKeyStore.h"
#include "ui/menubar/StatusItemController.h"
#include "ui/modules/notes/NotesModule.h"
#include "ui/modules/shelf/DropTrays.h"
#include "ui/notch/ModuleRegistry.h"
#include "ui/notch/NotchCoordinator.h"
#include "ui/notch/NotchModule.h"
#include "ui/notch/NotchPanel.h"
#include "ui/notch/NotchViewModel.h"
#include "ui/notch/NotchWindowController.h"
#include "ui/search/FloatingSearch.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDeadlineTimer>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QScopeGuard>
#include <QSet>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QThreadPool>
#include <QVBoxLayout>

#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace velto;

namespace {

QString dataHome() { return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation); }
QString cacheHome() { return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation); }
QString supportFolder() { return dataHome() + "/Velto Deck"; }

// Connections made to this process's listening local sockets that no server has taken yet, as the
// kernel lists them (/proc/net/unix: "Num RefCount Protocol Flags Type St Inode Path"): the sockets
// bearing a listening one's bound path, other than itself. Qt binds a server in a folder of its
// own and then moves it into place, so the listening ones are found by their inodes among this
// process's descriptors.
int waitingConnections() {
    constexpr QByteArrayView kListening = "00010000";
    QSet<QByteArray> ours;
    for (const QString& fd : QDir("/proc/self/fd").entryList(QDir::System | QDir::NoDotAndDotDot)) {
        char target[64] = {};
        if (::readlink(QFile::encodeName("/proc/self/fd/" + fd).constData(), target, sizeof target - 1) > 0 &&
            QByteArray(target).startsWith("socket:["))
            ours.insert(QByteArray(target).mid(8).chopped(1));
    }
    QList<QList<QByteArray>> rows;
    QSet<QByteArray> bound;
    for (const QByteArray& line : test::readAll("/proc/net/unix").split('\n')) {
        QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() != 8) continue;
        if (fields[3] == kListening && ours.contains(fields[6])) bound.insert(fields[7]);
        rows.append(std::move(fields));
    }
    return int(std::ranges::count_if(rows, [&](const auto& f) { return bound.contains(f[7]) && f[3] != kListening; }));
}

// The role a later start takes in `folder`, claimed on a thread of its own (a claim blocks) while
// this one serves no event.
SingleInstance::Role laterStart(const QString& folder, std::chrono::milliseconds timeout) {
    SingleInstance::Role role{};
    std::thread later([&] {
        SingleInstance second;
        role = second.claim({"/usr/bin/velto"}, timeout, folder);
    });
    later.join();
    return role;
}

class Delegate : public ::testing::Test {
protected:
    void SetUp() override {
        // Each test starts on a machine where the application never ran.
        for (const QString& folder : {dataHome(), cacheHome(), qEnvironmentVariable("XDG_RUNTIME_DIR")})
            for (const QFileInfo& item :
                 QDir(folder).entryInfoList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden | QDir::System)) {
                if (item.isDir() && !item.isSymLink())
                    QDir(item.filePath()).removeRecursively();
                else
                    QFile::remove(item.filePath());
            }
    }

    std::unique_ptr<AppDelegate> make() {
        LaunchEnvironment env;
        env.clock = &clock;
        env.secrets = [this] { return std::make_unique<test::SharedSecretStore>(secrets); };
        env.trustProbe = [this] { return std::make_unique<MemoryTrustProbe>(trust); };
        env.quit = [this] { ++quits; };
        env.platform = [this](Clock&) {
            test::MemoryPlatform platform;
            PlatformServices made = platform.take();
            grabber = platform.hotKeys;
            players = platform.players;
            return made;
        };
        env.singleInstance = false;
        env.workingDirectory = scratch.path();
        return std::make_unique<AppDelegate>(env);
    }
    QStringList args(QStringList rest = {}) const {
        rest.prepend("/usr/bin/velto");
        return rest;
    }
    void finishOnboarding() {
        test::writeAll(supportFolder() + "/settings.json", R"({"hasCompletedOnboarding": true})");
    }

    ManualClock clock;
    MemorySecretStore secrets;
    TrustReport trust{false, true, true};
    int quits = 0;
    MemoryHotKeyGrabber* grabber = nullptr;  // owned by the delegate's container
    MemoryPlayerBridge* players = nullptr;    // likewise
    test::ScratchDir scratch;
};

}  // namespace

TEST_F(Delegate, ANormalStartBuildsTheApplicationAndAnnouncesItOnce) {
    test::LogCapture log;
    auto delegate = make();
    EXPECT_EQ(delegate->applicationDidFinishLaunching(args()), std::nullopt);

    EXPECT_EQ(log.count("Velto Deck iniciado"), 1);
    ASSERT_TRUE(delegate->services());
    EXPECT_TRUE(delegate->statusItem());
    EXPECT_TRUE(delegate->mainMenu());
    EXPECT_TRUE(QFileInfo(supportFolder()).isDir());
    EXPECT_TRUE(QFileInfo(cacheHome() + "/Velto Deck").isDir());
    const auto& protection = delegate->services()->dataProtection();
    EXPECT_EQ(protection.kind(), DataProtectionStatus::Kind::enabled);
    EXPECT_TRUE(protection.keyCreated());
    EXPECT_EQ(secrets.count(), 1);
    // Quitting writes the stores: the history sealed, the settings plain.
    delegate->services()->activity().post(
        ActivityEvent::make(clock, "doc", "Feito", FeedbackStyle::success, "tests"),
        ActivityCenter::Presentation::historyOnly);
    delegate->applicationWillTerminate();
    EXPECT_TRUE(DataCipher::isSealedFile(supportFolder() + "/activity-history.json"));
    EXPECT_NO_THROW(json::parse(test::readAll(supportFolder() + "/settings.json")));

    // The next start reads the same key and the same history.
    delegate.reset();
    auto again = make();
    again->applicationDidFinishLaunching(args());
    EXPECT_FALSE(again->services()->dataProtection().keyCreated());
    EXPECT_EQ(again->services()->activity().history().size(), 1);
    EXPECT_EQ(secrets.writes(), 1);
}

TEST_F(Delegate, TheShelfModuleAndTheFourDropActionsTakeTheirPlaces) {
    auto delegate = make();
    ASSERT_EQ(delegate->applicationDidFinishLaunching(args()), std::nullopt);
    NotchModule* shelf = nullptr;
    for (NotchModule* m : delegate->services()->modules().modules())
        if (m->id() == "shelf") shelf = m;
    ASSERT_TRUE(shelf);
    EXPECT_EQ(shelf->title(), "Mesa");
    EXPECT_EQ(shelf->symbol(), "tray.full");
    QStringList actions;
    for (const auto& a : delegate->services()->actions().actions()) actions << a->id();
    EXPECT_EQ(actions, (QStringList{"files.open", "files.reveal", "files.copyPath", "content.copy"}));
    ASSERT_TRUE(delegate->dropTrays());
    // "Salvar como nota" reaches the notes store.
    test::ListDrop drop;
    drop.items = {DroppedItem::text("abc"), DroppedItem::text("def")};
    std::unique_ptr<TrayActions> tray(
        delegate->dropTrays()->makeActions(ShelfListing::Mode::result, &drop, noAppCommands()));
    const auto before = delegate->services()->notes().notes().size();
    tray->open(SmartTool::saveNote);
    ASSERT_EQ(delegate->services()->notes().notes().size(), before + 1);
    EXPECT_EQ(delegate->services()->notes().notes().back().text, "abc\n\ndef");
}

TEST_F(Delegate, TheMediaServiceFollowsThePlayersFromLaunchAndTheCameraTabStandsBetweenSystemAndActivity) {
    auto delegate = make();
    ASSERT_EQ(delegate->applicationDidFinishLaunching(args()), std::nullopt);
    ASSERT_TRUE(players);
    EXPECT_EQ(players->starts, 1) << "the service wiring started the media service";
    QStringList ids;
    for (NotchModule* m : delegate->services()->modules().modules()) ids << m->id();
    // The modules built so far, in the fixed order of the panel.
    const QStringList order{"home", "tools", "shelf", "clipboard", "calendar", "mail", "notes", "timers", "captures",
                            "system", "camera", "activity"};
    QStringList expected = order;
    expected.removeIf([&](const QString& id) { return !ids.contains(id); });
    EXPECT_EQ(ids, expected);
    EXPECT_TRUE(ids.contains("notes") && ids.contains("camera") && ids.contains("system") && ids.contains("activity"));
    // What plays reaches the notch: the dependencies carry the media service.
    EXPECT_EQ(&delegate->services()->notchDependencies().media, &delegate->services()->media());
}

TEST_F(Delegate, TheGlobalShortcutsAreRegisteredAtStartAndReachTheirHandlers) {
    test::writeAll(supportFolder() + "/settings.json",
                   R"({"clipboardHotKeyEnabled": false, "hasCompletedOnboarding": true})");
    auto delegate = make();
    delegate->applicationDidFinishLaunching(args());
    ASSERT_TRUE(grabber);
    constexpr quint32 controlOption = 0x1000 | 0x800;
    EXPECT_TRUE(delegate->services()->hotKeys().errors().empty());
    EXPECT_EQ(grabber->grabCount(), 3);
    EXPECT_FALSE(grabber->isGrabbed(9, controlOption));

    // The search shortcut calls whatever search is bound at the moment of the press.
    int searches = 0;
    delegate->services()->commands().bindSearch([&] { ++searches; });
    EXPECT_TRUE(grabber->press(40, controlOption));
    EXPECT_EQ(searches, 1);

    // The toggle opens and closes the panel.
    ASSERT_TRUE(delegate->notch());
    EXPECT_FALSE(delegate->services()->commands().isPanelOpen());
    EXPECT_TRUE(grabber->press(45, controlOption));
    EXPECT_TRUE(delegate->services()->commands().isPanelOpen());
    EXPECT_TRUE(grabber->press(45, controlOption));
    EXPECT_FALSE(delegate->services()->commands().isPanelOpen());

    // The new-note shortcut asks the notes store for a new note, then opens the Notes module,
    // which takes the request: one empty note.
    NotesStore& notes = delegate->services()->notes();
    QSignalSpy composeRequests(&notes, &NotesStore::pendingComposeChanged);
    EXPECT_TRUE(grabber->press(46, controlOption));
    ASSERT_GE(composeRequests.count(), 1);
    EXPECT_TRUE(delegate->services()->commands().isPanelOpen());
    EXPECT_EQ(delegate->notch()->controllers().front()->model().selectedModule()->id(), NotesModule::moduleID);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !notes.pendingCompose(); }, 5000));
    ASSERT_EQ(notes.notes().size(), 1);
    EXPECT_TRUE(notes.notes().front().text.isEmpty());

    // A handler that runs after the delegate is gone does nothing.
    const auto search = delegate->services()->hotKeys().handlers().at(HotKeyAction::search);
    delegate.reset();
    search();
    EXPECT_EQ(searches, 1);
}

TEST_F(Delegate, UntilOnboardingIsDoneThePanelOpensShortlyAfterEachStart) {
    for (bool onboarded : {false, true}) {
        SCOPED_TRACE(onboarded);
        SetUp();
        if (onboarded) finishOnboarding();
        auto delegate = make();
        delegate->applicationDidFinishLaunching(args());
        const AppCommands& commands = delegate->services()->commands();
        clock.advance(0.79);
        EXPECT_FALSE(commands.isPanelOpen());
        clock.advance(0.02);
        EXPECT_EQ(commands.isPanelOpen(), !onboarded);
        clock.advance(60);
        EXPECT_EQ(commands.isPanelOpen(), !onboarded);
        EXPECT_EQ(quits, 0);
    }
}

TEST_F(Delegate, ProbeOpenOpensAfterOneSecondAndQuitsAfterOnePlusN) {
    finishOnboarding();
    auto delegate = make();
    ASSERT_EQ(delegate->applicationDidFinishLaunching(args({"--probe-open", "2"})), std::nullopt);
    // A drive switch runs the real application, with the user's key.
    EXPECT_EQ(delegate->services()->dataProtection().kind(), DataProtectionStatus::Kind::enabled);
    const AppCommands& commands = delegate->services()->commands();
    clock.advance(0.99);
    EXPECT_FALSE(commands.isPanelOpen());
    clock.advance(0.02);
    EXPECT_TRUE(commands.isPanelOpen());
    clock.advance(1.97);
    EXPECT_EQ(quits, 0);
    clock.advance(0.02);
    EXPECT_EQ(quits, 1);
}

TEST_F(Delegate, ProbeDropQuitsAfterFourSecondsAndAnUnmatchedProbeSwitchStartsNormally) {
    finishOnboarding();
    auto delegate = make();
    ASSERT_EQ(delegate->applicationDidFinishLaunching(args({"--probe-drop", "x.txt", "--probe-ics", "https://a"})),
              std::nullopt);
    EXPECT_EQ(delegate->services()->dataProtection().kind(), DataProtectionStatus::Kind::enabled);
    clock.advance(3.99);
    EXPECT_EQ(quits, 0);
    clock.advance(0.02);
    EXPECT_EQ(quits, 1);
}

TEST_F(Delegate, TheNotchComesUpWithTheCommandsBoundToIt) {
    finishOnboarding();
    test::LogCapture log;
    auto delegate = make();
    delegate->applicationDidFinishLaunching(args());
    ASSERT_TRUE(delegate->notch());
    ASSERT_EQ(delegate->notch()->controllers().size(), 1u);
    EXPECT_EQ(log.count("Notch ativo em 1 tela(s)"), 1);
    auto& model = delegate->notch()->controllers().front()->model();
    AppCommands& commands = delegate->services()->commands();

    EXPECT_FALSE(commands.isPanelOpen());
    commands.showNotch();
    EXPECT_TRUE(commands.isPanelOpen());
    model.send(NotchEvent::escape);
    commands.openModule(QStringLiteral("home"));
    EXPECT_EQ(model.selectedModuleID(), QStringLiteral("home"));
    EXPECT_TRUE(commands.isPanelOpen());
    // The search command reaches the floating search bound at start, not the panel's own; its
    // window is made on the first opening, not at start.
    ASSERT_TRUE(delegate->surfaces());
    EXPECT_EQ(delegate->surfaces()->floatingSearch().window(), nullptr);
    commands.openSearch();
    EXPECT_TRUE(delegate->surfaces()->floatingSearch().window());
    EXPECT_TRUE(delegate->surfaces()->floatingSearch().state().isVisible);
    EXPECT_FALSE(model.isSearching());
    delegate->surfaces()->floatingSearch().close();
    const QUrl file = QUrl::fromLocalFile(scratch.file("a.pdf"));
    commands.openFilesInNotch({file});
    EXPECT_EQ(model.presentation(), NotchPresentation::dropResult());
    EXPECT_EQ(model.droppedItems(), QList<DroppedItem>{DroppedItem::file(file)});
}

TEST_F(Delegate, TheStatusMenuOpensThePanelAndHidesTheNotch) {
    finishOnboarding();
    auto delegate = make();
    delegate->applicationDidFinishLaunching(args());
    ASSERT_TRUE(delegate->statusItem());
    auto& services = *delegate->services();
    NotchCoordinator& notch = *delegate->notch();
    StatusItemController& item = *delegate->statusItem();
    // The panel shortcut as the hot-key controller shows it, whatever it is.
    const auto shortcut = services.hotKeys().displayString(HotKeyAction::toggle);
    EXPECT_EQ(item.currentState().panelShortcut, shortcut);

    item.perform(StatusMenuAction::openPanel);
    EXPECT_TRUE(services.commands().isPanelOpen());
    notch.controllers().front()->model().send(NotchEvent::escape);

    item.perform(StatusMenuAction::toggleHidden);
    EXPECT_TRUE(notch.isUserHidden());
    EXPECT_TRUE(item.currentState().userHidden);
    EXPECT_EQ(statusMenuEntries(item.currentState())[1].title, "Mostrar o notch");
    item.perform(StatusMenuAction::toggleHidden);
    EXPECT_FALSE(notch.isUserHidden());
}

TEST_F(Delegate, ProbeDropPlaysTheDropOfItsFile) {
    finishOnboarding();
    auto delegate = make();
    delegate->applicationDidFinishLaunching(args({"--probe-drop", "x.txt"}));
    auto& model = delegate->notch()->controllers().front()->model();
    clock.advance(1.49);
    EXPECT_FALSE(model.droplet());
    clock.advance(0.01);
    ASSERT_TRUE(model.droplet());
    EXPECT_EQ(model.droplet()->start, QPointF(260, 230));
    EXPECT_EQ(model.presentation(), NotchPresentation::dropTarget());
    clock.advance(0.05);
    EXPECT_EQ(model.presentation(), NotchPresentation::collapsed());
}

TEST_F(Delegate, TimersDoNothingOnceTheDelegateIsGone) {
    auto delegate = make();
    delegate->applicationDidFinishLaunching(args({"--probe-open", "0"}));
    delegate.reset();
    clock.advance(10);
    EXPECT_EQ(quits, 0);
}

TEST_F(Delegate, TheTrustProbeWritesItsReportAndCreatesNothingElse) {
    test::LogCapture log;
    auto delegate = make();
    const QString out = scratch.file("trust.txt");
    EXPECT_EQ(delegate->applicationDidFinishLaunching(args({"--probe-adobe", "a.txt", "--probe-trust", out})), 0);
    EXPECT_EQ(test::readAll(out), QByteArray("acessibilidade=false tela=true teclado=true"));
    EXPECT_FALSE(QFileInfo::exists(scratch.file("a.txt")));
    EXPECT_FALSE(delegate->services());
    EXPECT_FALSE(delegate->statusItem());
    EXPECT_FALSE(QFileInfo::exists(supportFolder()));
    EXPECT_FALSE(QFileInfo::exists(cacheHome() + "/Velto Deck"));
    EXPECT_EQ(secrets.reads(), 0);
    EXPECT_EQ(log.count("Velto Deck iniciado"), 0);
    delegate->applicationWillTerminate();  // a probe run has nothing to flush
    EXPECT_FALSE(QFileInfo::exists(supportFolder()));
}

TEST_F(Delegate, AProbeThatCannotWriteItsReportFails) {
    auto delegate = make();
    const auto status = delegate->applicationDidFinishLaunching(args({"--probe-trust", scratch.file("no/such/r.txt")}));
    ASSERT_TRUE(status);
    EXPECT_NE(*status, 0);
    EXPECT_FALSE(QFileInfo::exists(scratch.file("no")));
}

TEST_F(Delegate, ASwitchOfNoSelfCheckStartsTheApplication) {
    test::LogCapture log;
    auto delegate = make();
    EXPECT_EQ(delegate->applicationDidFinishLaunching(args({"--probe-later", scratch.file("r.txt")})), std::nullopt);
    EXPECT_EQ(log.count("Velto Deck iniciado"), 1);
    EXPECT_TRUE(delegate->services());
    EXPECT_TRUE(delegate->statusItem());
    EXPECT_FALSE(log.contains("--probe-later"));
    EXPECT_FALSE(QFileInfo::exists(scratch.file("r.txt")));
    delegate->applicationWillTerminate();
}

TEST_F(Delegate, TheRadialProbeWithoutADisplayFailsInsteadOfPlayingIntoNothing) {
    auto delegate = make();
    EXPECT_EQ(delegate->applicationDidFinishLaunching(args({"--probe-radial"})), 1);
    EXPECT_FALSE(delegate->services());
    EXPECT_FALSE(QFileInfo::exists(supportFolder()));
}

TEST_F(Delegate, WithoutTheSecretServiceTheApplicationStartsUnprotected) {
    secrets.failWith(SecretError{SecretError::Kind::unavailable, 0, QStringLiteral("Sem serviço de segredos")});
    test::LogCapture log;
    auto delegate = make();
    ASSERT_EQ(delegate->applicationDidFinishLaunching(args()), std::nullopt);
    const auto& protection = delegate->services()->dataProtection();
    EXPECT_EQ(protection.kind(), DataProtectionStatus::Kind::unavailable);
    EXPECT_EQ(protection.text(), "Sem serviço de segredos");
    EXPECT_EQ(log.count("Chave de criptografia indisponível: Sem serviço de segredos"), 1);
    EXPECT_EQ(log.count("Velto Deck iniciado"), 1);
    delegate->applicationWillTerminate();
    EXPECT_NO_THROW(json::parse(test::readAll(supportFolder() + "/activity-history.json")));
}

TEST_F(Delegate, FoldersThatCannotBeMadeAreLoggedAndStartUpGoesOn) {
    // A file stands where the support folder belongs.
    test::writeAll(supportFolder(), "not a folder");
    test::LogCapture log;
    auto delegate = make();
    ASSERT_EQ(delegate->applicationDidFinishLaunching(args()), std::nullopt);

    ASSERT_EQ(log.count("Não foi possível criar os diretórios do app: "), 1);
    for (const auto& e : log.entries()) {
        if (!e.message.startsWith("Não foi possível criar os diretórios do app: ")) continue;
        EXPECT_EQ(e.category, "app.veltodeck.VeltoDeck.storage");
        EXPECT_EQ(e.type, QtCriticalMsg);
    }
    ASSERT_TRUE(delegate->services());
    EXPECT_TRUE(delegate->notch());
    EXPECT_TRUE(delegate->statusItem());
    EXPECT_EQ(grabber->grabCount(), 4);
    EXPECT_EQ(log.count("Velto Deck iniciado"), 1);
    EXPECT_EQ(test::readAll(supportFolder()), QByteArray("not a folder"));
}

// Work that waits on a file for good (here on a pipe nobody writes to, as a read on a share whose
// server went away does) takes only the program's own pools, never Qt's global one: the raster
// engine splits large fills over that one and waits for them on the main thread. With every file
// worker stuck, a large fill is still drawn, and the hot key still opens the panel, which paints.
TEST_F(Delegate, FileWorkersStuckForGoodLeavePaintingAndThePanelAnswering) {
    finishOnboarding();
    auto delegate = make();
    delegate->applicationDidFinishLaunching(args());
    AppServices& services = *delegate->services();

    // Opening a pipe for reading waits until a writer comes; the test's writer, once opened, lets
    // every open through, those still to come included.
    const QByteArray pipe = QFile::encodeName(scratch.file("fila"));
    ASSERT_EQ(::mkfifo(pipe.constData(), 0600), 0);
    std::atomic<int> stuck = 0;
    const auto waitOnThePipe = [pipe, &stuck] {
        ++stuck;
        const int fd = ::open(pipe.constData(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0) ::close(fd);
    };
    std::mutex writerLock;
    int writer = -1;
    const auto release = [&] {
        const std::lock_guard guard(writerLock);
        if (writer < 0) writer = ::open(pipe.constData(), O_RDWR | O_CLOEXEC);
    };
    // However the test ends, the workers are let go and have ended before the application goes.
    const auto end = qScopeGuard([&] {
        release();
        for (QThreadPool* pool : WorkerPools::all()) pool->waitForDone();
        ::close(writer);
    });

    // Should painting wait for a stuck worker, the pipe is let go after a while: the test then
    // ends, failed, instead of hanging.
    std::atomic<bool> painted = false;
    std::atomic<bool> forced = false;
    std::thread watchdog([&] {
        const QDeadlineTimer until(30000);
        while (!painted && !until.hasExpired()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (painted) return;
        forced = true;
        release();
    });
    const auto stopWatching = qScopeGuard([&] {
        painted = true;
        watchdog.join();
    });

    // More jobs than any pool has threads, and the pool of the views' reads full.
    const int jobs = QThreadPool::globalInstance()->maxThreadCount() + WorkerPools::jobs()->maxThreadCount();
    for (int i = 0; i < jobs; ++i)
        services.jobs().run("Lendo da rede", "doc", "tests", [waitOnThePipe](JobProgress&) -> JobResult {
            waitOnThePipe();
            return JobOutcome{"Lido", std::nullopt, {}, FeedbackStyle::success};
        });
    const int reads = WorkerPools::files()->maxThreadCount();
    for (int i = 0; i < reads; ++i) WorkerPools::files()->start(waitOnThePipe);
    ASSERT_TRUE(QTest::qWaitFor([&] { return stuck.load() >= WorkerPools::jobs()->maxThreadCount() + reads; }, 10000));

    QImage canvas(1600, 1200, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::white);
    {
        QPainter painter(&canvas);
        painter.fillRect(canvas.rect(), QColor(30, 120, 200, 128));  // blended in bands over the pool
    }
    constexpr quint32 controlOption = 0x1000 | 0x800;
    EXPECT_TRUE(grabber->press(45, controlOption));
    EXPECT_TRUE(services.commands().isPanelOpen());
    const QPixmap panel = delegate->notch()->controllers().front()->panel().grab();
    painted = true;
    EXPECT_FALSE(forced) << "painting waited for the stuck file workers";
    EXPECT_NE(canvas.pixel(800, 600), qRgb(255, 255, 255));
    EXPECT_FALSE(panel.isNull());

    release();
    EXPECT_TRUE(QTest::qWaitFor([&] { return services.jobs().runningCount() == 0; }, 10000));
}

TEST_F(Delegate, ReopeningIsAnsweredFalseAndNoted) {
    auto delegate = make();
    delegate->applicationDidFinishLaunching(args());
    test::LogCapture log;
    EXPECT_FALSE(delegate->applicationShouldHandleReopen());
    EXPECT_EQ(log.count("Velto Deck aberto novamente"), 1);
}

TEST_F(Delegate, EveryWayInReachesTheOneSettingsWindowOnItsPane) {
    auto delegate = make();
    delegate->applicationDidFinishLaunching(args());
    ASSERT_TRUE(delegate->settingsWindow());
    EXPECT_FALSE(delegate->settingsWindow()->window());  // made when first asked for

    // A later launch.
    delegate->applicationShouldHandleReopen(QStringLiteral("launcher-1-host_TIME42"));
    SettingsWindow* window = delegate->settingsWindow()->window();
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->shownPane(), SettingsPane::general);

    // The gear, the notch menu, "Abrir Ajustes › Dados": the commands, with their pane.
    delegate->services()->commands().openSettings(SettingsPane::data);
    EXPECT_EQ(delegate->settingsWindow()->window(), window);
    EXPECT_EQ(window->shownPane(), SettingsPane::data);

    // The main menu's "Ajustes…" (Ctrl+,) keeps the pane; the window carries it and Ctrl+W.
    window->close();
    QAction* settings = nullptr;
    for (QAction* group : delegate->mainMenu()->actions())
        if (group->menu())
            for (QAction* a : group->menu()->actions())
                if (a->text() == "Ajustes…") settings = a;
    ASSERT_TRUE(settings);
    EXPECT_TRUE(window->actions().contains(settings));
    settings->trigger();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->shownPane(), SettingsPane::data);
    bool closes = false;
    for (QAction* a : window->actions()) closes |= a->shortcut() == QKeySequence("Ctrl+W");
    EXPECT_TRUE(closes);
    window->close();
}

TEST_F(Delegate, TheMainMenuActsOnTheFocusedFieldAndQuits) {
    auto delegate = make();
    delegate->applicationDidFinishLaunching(args());
    QMenu* menu = delegate->mainMenu();
    ASSERT_TRUE(menu);
    auto find = [&](const QString& title) -> QAction* {
        for (QAction* top : menu->actions())
            if (top->menu())
                for (QAction* a : top->menu()->actions())
                    if (a->text() == title) return a;
        return nullptr;
    };
    ASSERT_TRUE(find("Ajustes…"));
    EXPECT_EQ(find("Ajustes…")->shortcut(), QKeySequence("Ctrl+,"));
    ASSERT_TRUE(find("Refazer"));
    EXPECT_EQ(find("Refazer")->shortcut(), QKeySequence("Ctrl+Shift+Z"));

    QWidget window;
    auto* field = new QLineEdit("texto do campo", &window);
    (new QVBoxLayout(&window))->addWidget(field);
    window.show();
    window.activateWindow();
    field->setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ASSERT_EQ(QApplication::focusWidget(), field);

    find("Selecionar tudo")->trigger();
    EXPECT_EQ(field->selectedText(), "texto do campo");
    find("Copiar")->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "texto do campo");
    find("Recortar")->trigger();
    EXPECT_EQ(field->text(), "");
    find("Desfazer")->trigger();
    EXPECT_EQ(field->text(), "texto do campo");

    ASSERT_TRUE(find("Sair do Velto Deck"));
    find("Sair do Velto Deck")->trigger();
    EXPECT_EQ(quits, 1);
}

TEST(SingleInstanceClaim, ALaterStartHandsItsArgumentsToTheRunningOne) {
    test::ScratchDir dir;
    // What a process that died leaves at the socket's place.
    test::writeAll(dir.file(SingleInstance::baseName()), "stale");

    SingleInstance running;
    ASSERT_EQ(running.claim({"/usr/bin/velto"}, std::chrono::seconds(3), dir.path()), SingleInstance::Role::primary);
    QStringList received;
    QString startupID;
    QObject::connect(&running, &SingleInstance::activated, [&](const QStringList& a, const QString& id) {
        received = a;
        startupID = id;
    });

    // The later start blocks on its socket, so it runs beside the event loop of the running one.
    std::atomic<int> role{-1};
    std::thread later([&] {
        SingleInstance second;
        second.setStartupID(QStringLiteral("menu-1-host_TIME1234"));
        role = static_cast<int>(second.claim({"/usr/bin/velto", "--uma", "opção"}, std::chrono::seconds(5), dir.path()));
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return role.load() >= 0; }, 10000));
    later.join();
    EXPECT_EQ(role.load(), static_cast<int>(SingleInstance::Role::handedOver));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !received.isEmpty(); }, 2000));
    EXPECT_EQ(received, QStringList({"/usr/bin/velto", "--uma", "opção"}));
    // The launch's startup id comes with them, for the window it asks for.
    EXPECT_EQ(startupID, "menu-1-host_TIME1234");
}

// A running start that no longer serves its loop (it is quitting, its teardown stuck) takes the
// connection without answering. Once it ends, its socket and lock going with it, the later start
// runs; one that holds on without answering is hung, and the later start leaves it alone.
TEST(SingleInstanceClaim, AStartWaitsOutARunningOneThatEndsWithoutAnsweringButNotAHungOne) {
    struct Case {
        const char* name;
        bool ends;
        SingleInstance::Role role;
    };
    for (const Case& c : {Case{"ends", true, SingleInstance::Role::primary},
                          Case{"hung", false, SingleInstance::Role::failed}}) {
        SCOPED_TRACE(c.name);
        test::ScratchDir dir;
        auto running = std::make_unique<SingleInstance>();
        ASSERT_EQ(running->claim({"/usr/bin/velto"}, std::chrono::seconds(3), dir.path()),
                  SingleInstance::Role::primary);
        std::atomic<int> role{-1};
        std::thread later([&] {
            SingleInstance second;
            role = static_cast<int>(second.claim({"/usr/bin/velto"}, std::chrono::seconds(3), dir.path()));
        });
        // No event is served here meanwhile: the connection waits unanswered.
        const QDeadlineTimer connecting(10000);
        while (waitingConnections() == 0 && !connecting.hasExpired())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_EQ(waitingConnections(), 1);
        if (c.ends) running.reset();
        later.join();
        EXPECT_EQ(role.load(), static_cast<int>(c.role));
    }
}

// A later start that gave up waiting while the running one was busy has told its user that the
// running one did not answer, and left: when the running one serves its loop again, it finds
// nobody to confirm what it read and does not act on it.
TEST(SingleInstanceClaim, AStartThatGaveUpIsNotActedOnWhenTheRunningOneWakes) {
    test::ScratchDir dir;
    SingleInstance running;
    ASSERT_EQ(running.claim({"/usr/bin/velto"}, std::chrono::seconds(3), dir.path()), SingleInstance::Role::primary);
    int activations = 0;
    QObject::connect(&running, &SingleInstance::activated, [&] { ++activations; });

    // No event is served meanwhile: the running one is busy.
    EXPECT_EQ(laterStart(dir.path(), std::chrono::milliseconds(300)), SingleInstance::Role::failed);

    // Served again, it reads what waited for it: acted on, or dropped and noted.
    test::LogCapture log;
    const char* dropped = "Uma abertura que desistiu de esperar foi ignorada";
    ASSERT_TRUE(QTest::qWaitFor([&] { return activations > 0 || log.contains(dropped); }, 10000));
    EXPECT_EQ(activations, 0);
    EXPECT_TRUE(log.contains(dropped));
}

TEST(SingleInstanceClaim, AStartThatFindsTheLockTakenButNobodyListeningFails) {
    test::ScratchDir dir;
    SingleInstance running;
    ASSERT_EQ(running.claim({"/usr/bin/velto"}, std::chrono::seconds(3), dir.path()), SingleInstance::Role::primary);
    QFile::remove(dir.file(SingleInstance::baseName()));  // its socket is gone
    EXPECT_EQ(laterStart(dir.path(), std::chrono::milliseconds(300)), SingleInstance::Role::failed);
}
