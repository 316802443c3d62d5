#include "app/AppDelegate.h"

#include "app/AppPanelViews.h"
#include "app/AppServices.h"
#include "app/AppSurfaces.h"
#include "app/MainMenu.h"
#include "app/selfcheck/CompressProbe.h"
#include "app/selfcheck/DazezAdezuProbe.h"
#include "app/selfcheck/FinderActionsProbe.h"
#include "app/selfcheck/MeetingProbe.h"
#include "app/selfcheck/ProbeSwitches.h"
#include "app/selfcheck/RadialProbe.h"
#include "app/selfcheck/SideClickProbe.h"
#include "app/selfcheck/StudioProbe.h"
#include "ui/radial/RadialActions.h"
#include "ui/studio/StudioEditorWindow.h"
#include "ui/studio/StudioMediaPorts.h"
#include <QGuiApplication>
#include "app/ServiceWiring.h"
#include "app/SettingsPanes.h"
#include "app/SettingsWindowController.h"
#include "app/QuitDeadline.h"
#include "app/SingleInstance.h"
#include "core/actions/ActionCatalog.h"
#include "core/activity/ActivityCenter.h"
#include "core/clipboard/ClipboardStore.h"
#include "core/files/CaptureStore.h"
#include "core/files/ShelfStore.h"
#include "core/files/WorkFolder.h"
#include "core/logging/Log.h"
#include "core/mail/MailBannerState.h"
#include "core/notes/NotesStore.h"
#include "core/persistence/AppPaths.h"
#include "core/settings/SettingsStore.h"
#include "core/studio/StudioStore.h"
#include "core/support/Clock.h"
#include "platform/linux/FreedHeap.h"
#include "platform/linux/KeychainSecretStore.h"
#include "platform/linux/LinuxAccessibility.h"
#include "platform/linux/LinuxCaptureUse.h"
#include "platform/linux/LinuxClock.h"
#include "platform/linux/LinuxScriptRunner.h"
#include "platform/linux/LinuxTrustProbe.h"
#include "platform/linux/TesseractTextRecognizer.h"
#include "platform/linux/X11KeyMap.h"
#include "platform/linux/X11SyntheticInput.h"
#include "platform/linux/X11WindowList.h"
#include "platform/linux/XdgAppCatalog.h"
#include "system/AppUpdater.h"
#include "system/calendar/CalendarService.h"
#include "system/capture/CaptureActions.h"
#include "system/devices/DeviceServices.h"
#include "system/fileactions/FileActions.h"
#include "system/hotkeys/HotKeyController.h"
#include "system/mail/MailService.h"
#include "system/security/DataProtectionStatus.h"
#include "ui/capture/RecordingBar.h"
#include "ui/capture/RegionSelector.h"
#include "ui/editor/AnnotationEditorWindow.h"
#include "ui/editor/PDFOrganizerWindow.h"
#include "ui/kit/Kit.h"
#include "ui/kit/NotchPalette.h"
#include "ui/menubar/StatusItemController.h"
#include "ui/modules/activity/ActivityModule.h"
#include "ui/modules/calendar/CalendarModule.h"
#include "ui/modules/camera/CameraModule.h"
#include "ui/modules/captures/CapturesModule.h"
#include "ui/modules/clipboard/ClipboardModule.h"
#include "ui/modules/home/HomeModule.h"
#include "ui/modules/mail/MailModule.h"
#include "ui/modules/notes/NotesModule.h"
#include "ui/modules/shelf/DropTrays.h"
#include "ui/modules/shelf/FolderChooser.h"
#include "ui/modules/shelf/ShelfModule.h"
#include "ui/modules/shelf/TrayView.h"
#include "ui/modules/shelf/forms/ToolContext.h"
#include "ui/modules/shelf/forms/ToolForm.h"
#include "ui/modules/system/SystemModule.h"
#include "ui/modules/timers/TimersModule.h"
#include "ui/modules/tools/ToolsModule.h"
#include "ui/notch/ModuleRegistry.h"
#include "ui/notch/NotchCoordinator.h"
#include "ui/notch/NotchPlatform.h"
#include "ui/notch/SmartContextSource.h"
#include "ui/panel/FileDragSource.h"
#include "ui/panel/NotchRootView.h"
#include "ui/panel/StorageIssuesButton.h"
#include "ui/settings/SettingsListing.h"

#include <QCoreApplication>
#include <QDir>
#include <QMenu>
#include <QPointer>

#include <algorithm>
#include <cstdio>

namespace velto {

AppDelegate::AppDelegate(LaunchEnvironment environment, QObject* parent)
    : QObject(parent), m_env(std::move(environment)), m_clock(m_env.clock ? *m_env.clock : LinuxClock::shared()) {
    if (!m_env.secrets)
        m_env.secrets = [] {
            return std::make_unique<KeychainSecretStore>(std::chrono::milliseconds(secretServiceTimeoutMs));
        };
    if (!m_env.trustProbe) m_env.trustProbe = [] { return std::make_unique<LinuxTrustProbe>(); };
    if (!m_env.platform) m_env.platform = [](Clock& clock) { return PlatformServices::linuxDesktop(clock); };
    if (!m_env.probePlatform)
        m_env.probePlatform = [] {
            PlatformServices p;
            p.accessibility = std::make_unique<LinuxAccessibility>();
            p.windows = std::make_unique<X11WindowList>();
            p.apps = std::make_unique<XdgAppCatalog>();
            p.input = std::make_unique<X11SyntheticInput>();
            p.keyMap = std::make_unique<X11KeyMap>();
            p.capture = std::make_unique<LinuxCaptureUse>();
            p.scripts = std::make_unique<LinuxScriptRunner>();
            p.textRecognizer = std::make_unique<TesseractTextRecognizer>();
            return p;
        };
    if (!m_env.quit) m_env.quit = [] { QCoreApplication::quit(); };
    if (m_env.workingDirectory.isEmpty()) m_env.workingDirectory = QDir::currentPath();
}

AppDelegate::~AppDelegate() {
    // The lock and the socket close with the instance below: a forced end must not close them again.
    QuitDeadline::forget();
    // The editor windows use the container and the composer: they go first.
    for (QWidget* window : StudioEditorWindow::windows()) delete window;
}

std::optional<int> AppDelegate::applicationDidFinishLaunching(const QStringList& arguments) {
    // A self-check runs instead of the application and creates none of its folders.
    if (const auto probe = scanProbeSwitches(arguments, m_env.workingDirectory)) return runProbe(*probe, arguments);

    // One application per user: a later launch hands its arguments over before it touches any
    // folder, since emptying the temporary folder would pull files from under the running one.
    if (m_env.singleInstance) {
        m_instance = new SingleInstance(this);
        m_instance->setStartupID(m_env.startupID);
        switch (m_instance->claim(arguments)) {
        case SingleInstance::Role::primary:
            // A forced end closes these, and nothing else, before it leaves.
            QuitDeadline::closeFirst(m_instance->lockDescriptor(), m_instance->socketDescriptor());
            break;
        case SingleInstance::Role::handedOver: return 0;
        case SingleInstance::Role::failed:
            Log::error(Log::app(), QStringLiteral("O Velto Deck já está aberto, mas não respondeu."));
            return 1;
        }
        connect(m_instance, &SingleInstance::activated, this,
                [this](const QStringList&, const QString& startupID) { applicationShouldHandleReopen(startupID); });
    }
    kit::initialize();

    // Folders; a failure is logged and start-up goes on.
    const AppPaths paths = AppPaths::standard(QStringLiteral("Velto Deck"), QStringLiteral("Velto"));
    if (auto made = paths.ensureExists(); !made)
        Log::error(Log::storage(),
                   QStringLiteral("Não foi possível criar os diretórios do app: %1").arg(made.error().description));
    paths.purgeTemporary();
    // File operations that a crash interrupted leave their work folders in the system's temporary
    // directory, possibly gigabytes of extracted files.
    WorkFolder::purgeLeftovers();

    // Data protection. Only the headless self-checks above run without the key; the drive
    // switches below are normal runs and read and write the user's sealed files like any other.
    const auto secrets = m_env.secrets();
    DataProtectionStatus protection =
        DataProtectionStatus::fromKeychain(*secrets, paths.caches + QStringLiteral("/data-key.lock"));

    // The container: every store loads its file here.
    m_services = std::make_unique<AppServices>(paths, std::move(protection), m_clock, m_env.platform(m_clock));

    // Clipboard pictures written before there was a key are sealed now (nothing without a key).
    m_services->clipboard().encryptLegacyImages();

    m_dropTrays = std::make_unique<DropTrays>(m_services->shelf(), m_services->jobs(), m_services->activity(), m_clock,
                                              m_services->workspace(), m_services->share(), m_services->nearby(),
                                              &m_services->notes(), desktopPrompts());
    makeToolForms();
    registerModules();
    registerDropActions();
    m_regionSelector = std::make_unique<RegionSelector>(&m_services->windows());
    m_services->captureActions().setRegionChooser(m_regionSelector.get());
    m_services->captureActions().setWindowChooser(m_regionSelector.get());
    m_recordingBar = std::make_unique<RecordingBar>(m_services->settings(), m_services->screens(),
                                                    m_services->captureActions(), m_clock, m_services->desktop());

    // The notch coordinator; every notch window draws its presentations through the root view.
    QPointer<AppDelegate> self(this);
    m_notchPlatform = std::make_unique<NotchPlatform>();
    // The settings window, made before the notch so that the panel's gear reaches it.
    m_settingsPanes = std::make_unique<SettingsPanes>(*m_services, &m_notchPlatform->screens(), m_surfaces);
    m_settingsWindow = std::make_unique<SettingsWindowController>(
        *m_settingsPanes, &m_services->desktop(), &m_services->permissions(), &m_services->launchAtLogin(),
        paths.state.isEmpty() ? QString() : paths.state + QStringLiteral("/VeltoSettings.frame"),
        [paths] { return paths.ensureState().has_value(); });
    connect(m_settingsWindow.get(), &SettingsWindowController::closed, this, &AppDelegate::writeStores);
    NotchCoordinatorEnvironment notchEnvironment = m_notchPlatform->environment();
    m_panelViews = std::make_unique<AppPanelViews>(*m_services, *m_dropTrays, m_clock);
    m_storageIssues = storageIssueSources();
    m_rootViews = std::make_unique<NotchRootView::Maker>(m_panelViews.get(), m_storageIssues.get());
    notchEnvironment.rootViews = m_rootViews.get();
    // Dragging a shelf or tray file out of the panel must not open the panel's own drop target.
    notchEnvironment.isDragSourceActive = [] { return FileDragSource::isActive(); };
    // Escape closes an open panel that does not hold the keyboard; the front application keeps it.
    notchEnvironment.escapeKeys = &m_services->hotKeyGrabber();
    m_notch = std::make_unique<NotchCoordinator>(m_services->notchDependencies(), std::move(notchEnvironment));

    // The commands reach the notch and the settings window from now on, both held weakly.
    m_services->commands().bindNotch(m_notch.get());
    m_services->commands().bindSettings([self](std::optional<SettingsPane> pane, const QString& selection) {
        if (self && self->m_settingsWindow) self->m_settingsWindow->show(pane, selection);
    });
    m_services->commands().bindQuit([self] {
        if (self) self->quit();
    });
    m_services->commands().bindRecordingBar([self] {
        if (self && self->m_recordingBar) self->m_recordingBar->show();
    });
    m_studioComposer = std::make_unique<StudioMediaComposer>(
        m_services->codecs(), m_clock, &m_services->workspace(), [services = m_services.get()] { return services->desktop().desktopPicture(); },
        &m_services->unfinishedOutputs());
    m_studioPlayers = std::make_unique<StudioPlayerMaker>(m_services->playback(), m_clock);
    m_services->commands().bindStudio([self](const QString& videoPath) {
        if (self && self->m_services) StudioEditorWindow::open(videoPath, self->studioSources());
    });

    // The handlers exist before the wiring and the shortcuts; no key is registered yet.
    bindHotKeys();

    ServiceWiring::start(*m_services);
    m_surfaces = std::make_unique<AppSurfaces>(*m_services);
    // The open radial menu takes Escape and the wheel from the desktop: the panels leave Escape to it.
    if (RadialActions* radial = m_surfaces->radialMenu())
        connect(&radial->controller(), &RadialMenuController::openChanged, m_notch.get(), &NotchCoordinator::yieldEscape);

    // The updater decides itself whether it is configured.
    m_services->updater().start(m_services->activity());

    installMainMenu();

    m_notch->start();

    // Registered only now that every handler is bound and the notch can answer them.
    m_services->hotKeys().apply();

    m_statusItem = std::make_unique<StatusItemController>(m_services->settings(), m_services->hotKeys(),
                                                          m_services->updater(), m_services->commands(),
                                                          m_services->desktop(), m_notch.get(),
                                                          m_services->captureActions());

    armDriveSwitches(arguments);

    // Until the welcome card is confirmed, the panel opens by itself shortly after each start.
    if (!m_services->settings().settings().hasCompletedOnboarding) {
        m_clock.schedule(firstRunOpenDelay, [self] {
            if (self && self->m_services) self->m_services->commands().showNotch();
        });
    }

    m_clock.schedule(heapSettleDelay, [] { returnFreedHeap(); });

    Log::info(Log::app(), QStringLiteral("Velto Deck iniciado"));
    connect(qApp, &QCoreApplication::aboutToQuit, this, &AppDelegate::applicationWillTerminate,
            Qt::UniqueConnection);
    return std::nullopt;
}

std::optional<int> AppDelegate::runProbe(const ProbeLaunch& launch, const QStringList& arguments) {
    if (launch.kind == ProbeKind::trust) {
        QString error;
        if (writeTrustReport(*m_env.trustProbe(), launch.output, &error)) return 0;
        std::fprintf(stderr, "Velto Deck: não foi possível gravar o relatório %s: %s\n", qUtf8Printable(launch.output),
                     qUtf8Printable(error));
        return 1;
    }
    if (launch.kind == ProbeKind::compress) return CompressProbe::run(launch.output, launch.files);
    if (launch.kind == ProbeKind::ics) {
        // Runs on the event loop; the process ends with its status once the report is written.
        MeetingProbe::runICS(launch.text, launch.output, [](int status) { QCoreApplication::exit(status); }, m_clock);
        return std::nullopt;
    }
    // The context toolbar's self-checks run on the event loop over this desktop's services; the
    // process ends with their status once the report is written. A check may finish before the
    // loop runs, when an exit would be lost: it is queued for the loop.
    const auto exit = [](int status) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [status] { QCoreApplication::exit(status); }, Qt::QueuedConnection);
    };
    switch (launch.kind) {
    case ProbeKind::smart:
        m_probePlatform = std::make_unique<PlatformServices>(m_env.probePlatform());
        DazezAdezuProbe::run(*m_probePlatform, m_clock, launch.output, exit);
        return std::nullopt;
    case ProbeKind::sideclick:
        m_probePlatform = std::make_unique<PlatformServices>(m_env.probePlatform());
        SideClickProbe::run(*m_probePlatform, m_clock, launch.output, exit);
        return std::nullopt;
    case ProbeKind::realside:
        m_probePlatform = std::make_unique<PlatformServices>(m_env.probePlatform());
        SideClickProbe::runReal(*m_probePlatform, m_clock, launch.output, exit);
        return std::nullopt;
    case ProbeKind::menus:
        m_probePlatform = std::make_unique<PlatformServices>(m_env.probePlatform());
        DazezAdezuProbe::menus(*m_probePlatform, launch.text, launch.output, exit);
        return std::nullopt;
    case ProbeKind::adobe:
        m_probePlatform = std::make_unique<PlatformServices>(m_env.probePlatform());
        DazezAdezuProbe::runAdobe(*m_probePlatform->scripts, launch.output, exit);
        return std::nullopt;
    case ProbeKind::finderActions:
        m_probePlatform = std::make_unique<PlatformServices>(m_env.probePlatform());
        FinderActionsProbe::run(launch.output, m_probePlatform->textRecognizer.get(), m_clock, exit);
        return std::nullopt;
    case ProbeKind::meeting:
        m_probePlatform = std::make_unique<PlatformServices>(m_env.probePlatform());
        MeetingProbe::run(*m_probePlatform, m_clock, launch.output, arguments.contains(QStringLiteral("--press")), exit);
        return std::nullopt;
    case ProbeKind::radial: {
        m_probePlatform = std::make_unique<PlatformServices>(m_env.probePlatform());
        const bool x11 = QGuiApplication::platformName() == QLatin1String("xcb");
        if (const auto why = RadialProbe::missing(*m_probePlatform->input, *m_probePlatform->keyMap, x11)) {
            std::fprintf(stderr, "%s\n", qUtf8Printable(*why));
            return 1;
        }
        RadialProbe::run(*m_probePlatform->input, *m_probePlatform->keyMap, m_clock, x11, exit);
        return std::nullopt;
    }
    case ProbeKind::studio:
        // Status 0 whatever the run could or could not write.
        StudioProbe::run(launch.output, launch.video, m_clock, [exit] { exit(0); });
        return std::nullopt;
    case ProbeKind::trust:
    case ProbeKind::compress:
    case ProbeKind::ics:
        break;  // answered above
    }
    Q_UNREACHABLE();
    return 1;
}

void AppDelegate::armDriveSwitches(const QStringList& arguments) {
    const DriveSwitches drive = scanDriveSwitches(arguments, m_env.workingDirectory);
    QPointer<AppDelegate> self(this);
    if (drive.openSeconds) {
        m_clock.schedule(DriveSwitches::openDelay, [self] {
            if (self && self->m_services) self->m_services->commands().showNotch();
        });
        m_clock.schedule(std::max(0.0, DriveSwitches::openDelay + *drive.openSeconds), [self] {
            if (self) self->quit();
        });
    }
    if (drive.dropFile) {
        m_clock.schedule(DriveSwitches::dropDelay, [self, file = *drive.dropFile] {
            if (self && self->m_notch) self->m_notch->debugDropAnimation(QUrl::fromLocalFile(file), QPointF(260, 230));
        });
        m_clock.schedule(DriveSwitches::dropQuitDelay, [self] {
            if (self) self->quit();
        });
    }
}

void AppDelegate::quit() { m_env.quit(); }

void AppDelegate::applicationWillTerminate() {
    if (!m_services) return;
    m_services->flush();
    // An editor saves 0.6 s after its last change; what it still holds is written now.
    StudioEditorWindow::flushAll();
    m_services->studio().flush();
}

void AppDelegate::writeStores() {
    if (m_services) m_services->flush();
}

bool AppDelegate::applicationShouldHandleReopen(const QString& startupID) {
    Log::info(Log::app(), QStringLiteral("Velto Deck aberto novamente"));
    if (!m_services) return false;  // a self-check run
    if (m_settingsWindow) m_settingsWindow->setPendingStartupID(startupID);
    m_services->commands().openSettings(std::nullopt);
    return false;
}

void AppDelegate::registerModules() {
    // The tabs stand in this order until the user reorders them: home, tools, shelf, clipboard,
    // calendar, mail, notes, timers, captures, system, camera, activity. A module joins at its
    // place, built with the stores and services it reads.
    ModuleRegistry& modules = m_services->modules();
    modules.registerModule(std::make_unique<HomeModule>(m_services->settings(), m_clock, homeCards()));
    // The row's width follows the cards the user shows and the welcome card.
    QObject::connect(&m_services->settings(), &SettingsStore::settingsChanged, &modules,
                     &ModuleRegistry::contentWidthsChanged);
    modules.registerModule(
        std::make_unique<ToolsModule>(m_services->toolbarServices(), m_services->settings(), m_services->permissions()));
    // Its width follows the application in front and its profile.
    QObject::connect(&m_services->smartContext(), &SmartContextSource::changed, &modules,
                     &ModuleRegistry::contentWidthsChanged);
    modules.registerModule(std::make_unique<ShelfModule>(*m_dropTrays));
    modules.registerModule(std::make_unique<ClipboardModule>(m_services->clipboard(), m_services->clipboardMonitor(),
                                                             m_services->settings(), m_services->activity(),
                                                             m_services->workspace(), m_clock));
    // The panel widens as entries arrive while it is open.
    QObject::connect(&m_services->clipboard(), &ClipboardStore::itemsChanged, &modules,
                     &ModuleRegistry::contentWidthsChanged);
    modules.registerModule(
        std::make_unique<CalendarModule>(m_services->calendar(), m_services->meetings(), m_services->permissions(),
                                         m_clock));
    // The Agenda asks for the connection view's width only while it has nothing to read.
    for (auto signal : {&CalendarService::accessChanged, &CalendarService::subscriptionsChanged})
        connect(&m_services->calendar(), signal, &modules, &ModuleRegistry::contentWidthsChanged);
    modules.registerModule(std::make_unique<MailModule>(m_services->mail(), m_services->mailBanner(),
                                                        m_services->settings(), m_services->activity(),
                                                        m_services->workspace(), m_services->pasteboard(), m_clock));
    // The form asks for its own width until the first account exists.
    QObject::connect(&m_services->mail(), &MailService::accountsChanged, &modules,
                     &ModuleRegistry::contentWidthsChanged);
    modules.registerModule(
        std::make_unique<NotesModule>(m_services->notes(), m_clock, m_services->workspace()));
    modules.registerModule(std::make_unique<TimersModule>(m_services->timers(), m_services->settings(), m_clock));
    modules.registerModule(std::make_unique<CapturesModule>(
        m_services->captures(), m_services->captureActions(), m_services->shelf(), m_services->activity(),
        m_services->pasteboard(), m_services->workspace(), m_services->textRecognizer(), m_clock));
    // The panel widens as captures arrive while it is open.
    QObject::connect(&m_services->captures(), &CaptureStore::itemsChanged, &modules,
                     &ModuleRegistry::contentWidthsChanged);
    modules.registerModule(std::make_unique<SystemModule>(m_services->audio(), m_services->connectivity(),
                                                          m_services->power(), m_services->accessories(),
                                                          m_services->captureActivity(), m_clock));
    modules.registerModule(std::make_unique<CameraModule>(m_services->camera(), m_services->activity(), m_clock));
    modules.registerModule(
        std::make_unique<ActivityModule>(m_services->activity(), m_clock, m_services->workspace()));
}

HomeCardParts AppDelegate::homeCards() const {
    AppServices& in = *m_services;
    return HomeCardParts{
        .favorites = HomeCardParts::Favorites{in.favorites(), in.activity(), in.workspace()},
        .music = HomeCardParts::Music{in.media(), &in.apps()},
        .agenda = HomeCardParts::Agenda{in.calendar(), &in.meetings()},
        .focus = HomeCardParts::Focus{in.timers()},
        .shelf = HomeCardParts::Shelf{in.shelf(), in.workspace()},
        .notes = HomeCardParts::Notes{in.notes(), in.activity()},
        .clipboard = HomeCardParts::Clipboard{in.clipboard(), in.clipboardMonitor(), in.activity()},
        .system = HomeCardParts::System{in.power(), in.audio(), in.captureActivity()},
        .captures = HomeCardParts::Captures{in.captures(), in.captureActions()},
    };
}

StudioEditorSources AppDelegate::studioSources() const {
    AppServices& in = *m_services;
    return StudioEditorSources(in.studio(), in.activity(), m_clock, in.workspace(), *m_studioComposer,
                               *m_studioPlayers, in.settings(), in.desktop());
}

std::unique_ptr<StorageIssueSources> AppDelegate::storageIssueSources() const {
    auto storage = std::make_unique<StorageIssueSources>();
    // Data files that could not be read stay in place, and the panel's warning says so.
    storage->activity = storageIssueSource(m_services->activity());
    storage->settings = storageIssueSource(m_services->settings());
    storage->shelf = storageIssueSource(m_services->shelf());
    storage->clipboard = storageIssueSource(m_services->clipboard());
    storage->captures = storageIssueSource(m_services->captures());
    storage->timers = storageIssueSource(m_services->timers());
    storage->notes = storageIssueSource(m_services->notes());
    storage->profiles = storageIssueSource(m_services->profiles());
    storage->studio = storageIssueSource(m_services->studio());
    return storage;
}

void AppDelegate::makeToolForms() {
    m_toolForms = std::make_unique<ToolForms>(ToolRun{m_services->jobs(), &m_services->shelf()}, desktopPrompts(),
                                              m_services->activity(), m_clock, m_services->workspace(),
                                              m_services->pasteboard(), m_services->textRecognizer(),
                                              &m_services->notes(), m_services->commands());
    AppCommandCenter& commands = m_services->commands();
    commands.bindToolForms(*m_toolForms);
    connect(&commands, &AppCommandCenter::pdfOrganizerRequested, this, &AppDelegate::openPDFOrganizer);
    connect(&commands, &AppCommandCenter::annotationRequested, this, &AppDelegate::openAnnotationEditor);
}

void AppDelegate::openPDFOrganizer(const QUrl& pdf) {
    AppServices& in = *m_services;
    PDFOrganizerWindow::open(pdf.toLocalFile(), in.activity(), m_clock, in.settings(), in.desktop());
}

void AppDelegate::openAnnotationEditor(const QUrl& image) {
    AppServices& in = *m_services;
    AnnotationEditorWindow::open(image.toLocalFile(), in.activity(), in.captures(), in.pasteboard(), m_clock,
                                 in.settings(), in.desktop());
}

void AppDelegate::registerDropActions() {
    // In this order: open, reveal, copy paths, copy content.
    ActionCatalog& actions = m_services->actions();
    actions.registerAction(std::make_shared<OpenItemAction>(m_services->workspace()));
    actions.registerAction(std::make_shared<RevealInFinderAction>(m_services->workspace()));
    actions.registerAction(std::make_shared<CopyPathAction>(m_services->pasteboard()));
    actions.registerAction(std::make_shared<CopyContentAction>(m_services->pasteboard()));
}

void AppDelegate::bindHotKeys() {
    QPointer<AppDelegate> self(this);
    m_services->hotKeys().setHandlers({
        {HotKeyAction::toggle,
         [self] {
             if (self && self->m_notch) self->m_notch->toggleFromHotKey();
         }},
        // The Notes module takes the request when it comes up, on its notes tab.
        {HotKeyAction::newNote,
         [self] {
             if (!self || !self->m_services) return;
             self->m_services->notes().requestCompose();
             self->m_services->commands().openModule(NotesModule::moduleID);
         }},
        {HotKeyAction::clipboard,
         [self] {
             if (self && self->m_services) self->m_services->commands().openModule(ClipboardModule::moduleID);
         }},
        // Whatever opens the search at the moment of the press: the floating search once wired.
        {HotKeyAction::search,
         [self] {
             if (self && self->m_services) self->m_services->commands().openSearch();
         }},
    });
}

void AppDelegate::installMainMenu() {
    QPointer<AppDelegate> self(this);
    m_mainMenu = buildMainMenu(
        [self] {
            if (self && self->m_services) self->m_services->commands().openSettings(std::nullopt);
        },
        [self] {
            if (self) self->quit();
        });
    // The settings window carries the commands with their shortcuts (Ctrl+W closes it).
    QList<QAction*> actions;
    for (QAction* group : m_mainMenu->actions())
        if (QMenu* menu = group->menu())
            for (QAction* action : menu->actions())
                if (!action->isSeparator()) actions << action;
    if (m_settingsWindow) m_settingsWindow->setWindowActions(actions);
}

}  // namespace velto
