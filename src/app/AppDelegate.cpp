#include "app/AppDelegate.h"

#include "app/AppServices.h"
#include "app/CompressProbe.h"
#include "app/MainMenu.h"
#include "app/MeetingProbe.h"
#include "app/ProbeSwitches.h"
#include "app/ServiceWiring.h"
#include "app/SingleInstance.h"
#include "core/activity/ActivityCenter.h"
#include "core/actions/ActionCatalog.h"
#include "core/clipboard/ClipboardStore.h"
#include "core/files/ShelfStore.h"
#include "core/files/WorkFolder.h"
#include "core/logging/Log.h"
#include "core/notes/NotesStore.h"
#include "core/persistence/AppPaths.h"
#include "core/settings/SettingsStore.h"
#include "core/studio/StudioStore.h"
#include "core/support/Clock.h"
#include "platform/linux/KeychainSecretStore.h"
#include "platform/linux/LinuxClock.h"
#include "platform/linux/LinuxTrustProbe.h"
#include "system/AppUpdater.h"
#include "system/calendar/CalendarService.h"
#include "system/hotkeys/HotKeyController.h"
#include "system/fileactions/FileActions.h"
#include "system/security/DataProtectionStatus.h"
#include "ui/kit/Kit.h"
#include "ui/kit/NotchPalette.h"
#include "ui/menubar/StatusItemController.h"
#include "system/devices/DeviceServices.h"
#include "ui/modules/activity/ActivityModule.h"
#include "ui/modules/calendar/CalendarModule.h"
#include "core/mail/MailBannerState.h"
#include "system/mail/MailService.h"
#include "ui/modules/camera/CameraModule.h"
#include "ui/modules/clipboard/ClipboardModule.h"
#include "ui/modules/shelf/ShelfModule.h"
#include "ui/modules/mail/MailModule.h"
#include "ui/modules/notes/NotesModule.h"
#include "ui/views/MediaWidgets.h"
#include "ui/modules/system/SystemModule.h"
#include "ui/modules/timers/TimersModule.h"
#include "ui/views/MailBannerView.h"
#include "ui/notch/ModuleRegistry.h"
#include "ui/notch/NotchCoordinator.h"
#include "ui/notch/NotchPlatform.h"
#include "ui/views/FileDragSource.h"
#include "ui/views/NotchRootView.h"
#include "ui/editor/PDFOrganizerWindow.h"
#include "ui/views/forms/ToolContext.h"
#include "ui/views/forms/ToolForm.h"
#include "ui/views/tray/FolderChooser.h"
#include "ui/views/tray/TrayTools.h"
#include "ui/views/tray/TrayView.h"
#include "ui/views/StorageIssuesButton.h"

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
    if (!m_env.platform) m_env.platform = [] { return PlatformServices::linuxDesktop(); };
    if (!m_env.quit) m_env.quit = [] { QCoreApplication::quit(); };
    if (m_env.workingDirectory.isEmpty()) m_env.workingDirectory = QDir::currentPath();
}

AppDelegate::~AppDelegate() = default;

std::optional<int> AppDelegate::applicationDidFinishLaunching(const QStringList& arguments) {
    // A self-check runs instead of the application and creates none of its folders.
    if (const auto probe = scanProbeSwitches(arguments, m_env.workingDirectory)) return runProbe(*probe);

    // One application per user: a later launch hands its arguments over before it touches any
    // folder, since emptying the temporary folder would pull files from under the running one.
    if (m_env.singleInstance) {
        m_instance = new SingleInstance(this);
        switch (m_instance->claim(arguments)) {
        case SingleInstance::Role::primary: break;
        case SingleInstance::Role::handedOver: return 0;
        case SingleInstance::Role::failed:
            Log::error(Log::app(), QStringLiteral("O Velto Deck já está aberto, mas não respondeu."));
            return 1;
        }
        connect(m_instance, &SingleInstance::activated, this, [this] { applicationShouldHandleReopen(); });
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
    m_services = std::make_unique<AppServices>(paths, std::move(protection), m_clock, m_env.platform());

    // Clipboard pictures written before there was a key are sealed now (nothing without a key).
    m_services->clipboard().encryptLegacyImages();

    m_trayTools = std::make_unique<TrayTools>();
    fillToolForms();
    registerModules();
    registerDropActions();
    // The tray's "Salvar como nota" appends to the notes store.
    m_trayTools->createNote = [notes = &m_services->notes()](const QString& text) { notes->createNote(text); };

    // The notch coordinator; every notch window draws its presentations through the root view.
    QPointer<AppDelegate> self(this);
    m_notchPlatform = std::make_unique<NotchPlatform>();
    NotchCoordinatorEnvironment notchEnvironment = m_notchPlatform->environment();
    notchEnvironment.makeRootView = NotchRootView::factory(rootViewHooks());
    // Dragging a shelf or tray file out of the panel must not open the panel's own drop target.
    notchEnvironment.isDragSourceActive = [] { return FileDragSource::isActive(); };
    m_notch = std::make_unique<NotchCoordinator>(m_services->notchDependencies(), std::move(notchEnvironment));

    // The commands reach the notch and the settings window from now on, both held weakly.
    m_services->commands().bindNotch(m_notch.get());
    m_services->commands().bindSettings([self](std::optional<SettingsPane>) {
        if (self) self->showSettings();
    });

    // The handlers exist before the wiring and the shortcuts; no key is registered yet.
    bindHotKeys();

    ServiceWiring::start(*m_services);

    // The updater decides itself whether it is configured.
    m_services->updater().start(m_services->activity());

    installMainMenu();

    m_notch->start();

    // Registered only now that every handler is bound and the notch can answer them.
    m_services->hotKeys().apply();

    m_statusItem = std::make_unique<StatusItemController>(m_services->settings(), m_services->hotKeys(),
                                                          m_services->updater(), m_services->commands(),
                                                          m_services->desktop(), m_notch.get());

    armDriveSwitches(arguments);

    // Until the welcome card is confirmed, the panel opens by itself shortly after each start.
    if (!m_services->settings().settings().hasCompletedOnboarding) {
        m_clock.schedule(firstRunOpenDelay, [self] {
            if (self && self->m_services) self->m_services->commands().showNotch();
        });
    }

    Log::info(Log::app(), QStringLiteral("Velto Deck iniciado"));
    connect(qApp, &QCoreApplication::aboutToQuit, this, &AppDelegate::applicationWillTerminate,
            Qt::UniqueConnection);
    return std::nullopt;
}

std::optional<int> AppDelegate::runProbe(const ProbeLaunch& launch) {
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
        MeetingProbe::runICS(launch.text, launch.output, [](int status) { QCoreApplication::exit(status); });
        return std::nullopt;
    }
    // The other self-checks belong to subsystems that are not part of this build yet.
    std::fprintf(stderr, "%s\n", qUtf8Printable(probeUnavailableMessage(launch)));
    return 2;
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
    if (m_services) m_services->flush();
}

bool AppDelegate::applicationShouldHandleReopen() {
    Log::info(Log::app(), QStringLiteral("Velto Deck aberto novamente"));
    showSettings();
    return false;
}

void AppDelegate::showSettings() {
    if (!m_services) return;  // a self-check run
    // Without a settings window the request is logged, so that a shortcut or an entry that asks
    // for it is seen to arrive rather than lost.
    Log::info(Log::app(), QStringLiteral("Ajustes pedidos: a janela de ajustes ainda não existe"));
}

void AppDelegate::registerModules() {
    // The tabs stand in this order until the user reorders them: home, tools, shelf, clipboard,
    // calendar, mail, notes, timers, captures, system, camera, activity. A module joins at its
    // place, built with the stores and services it reads.
    ModuleRegistry& modules = m_services->modules();
    modules.registerModule(std::make_unique<ShelfModule>(trayServices()));
    modules.registerModule(std::make_unique<ClipboardModule>(m_services->clipboard(), m_services->clipboardMonitor(),
                                                             m_services->settings(), m_services->activity(),
                                                             m_services->workspace(), m_clock));
    // The panel widens as entries arrive while it is open.
    QObject::connect(&m_services->clipboard(), &ClipboardStore::itemsChanged, &modules,
                     &ModuleRegistry::contentWidthsChanged);
    modules.registerModule(
        std::make_unique<CalendarModule>(m_services->calendar(), m_services->permissions(), m_clock));
    // The Agenda asks for the connection view's width only while it has nothing to read.
    for (auto signal : {&CalendarService::accessChanged, &CalendarService::subscriptionsChanged})
        connect(&m_services->calendar(), signal, &modules, &ModuleRegistry::contentWidthsChanged);
    modules.registerModule(std::make_unique<MailModule>(mailViewSources()));
    // The form asks for its own width until the first account exists.
    QObject::connect(&m_services->mail(), &MailService::accountsChanged, &modules,
                     &ModuleRegistry::contentWidthsChanged);
    modules.registerModule(
        std::make_unique<NotesModule>(m_services->notes(), m_clock, m_services->workspace()));
    modules.registerModule(std::make_unique<TimersModule>(m_services->timers(), m_services->settings(), m_clock));
    modules.registerModule(std::make_unique<SystemModule>(m_services->audio(), m_services->connectivity(),
                                                          m_services->power(), m_services->accessories(),
                                                          m_services->captureActivity(), m_clock));
    modules.registerModule(std::make_unique<CameraModule>(m_services->camera(), m_services->activity(), m_clock));
    modules.registerModule(
        std::make_unique<ActivityModule>(m_services->activity(), m_clock, m_services->workspace()));
}

MailViewSources AppDelegate::mailViewSources() const {
    MailViewSources in;
    in.mail = &m_services->mail();
    in.banner = &m_services->mailBanner();
    in.settings = &m_services->settings();
    in.activity = &m_services->activity();
    in.workspace = &m_services->workspace();
    in.pasteboard = &m_services->pasteboard();
    in.commands = &m_services->commands();
    in.clock = &m_clock;
    return in;
}

NotchRootView::Hooks AppDelegate::rootViewHooks() const {
    NotchRootView::Hooks hooks;
    // Data files that could not be read stay in place, and the panel's warning says so.
    hooks.storage.activity = storageIssueSource(m_services->activity());
    hooks.storage.settings = storageIssueSource(m_services->settings());
    hooks.storage.shelf = storageIssueSource(m_services->shelf());
    hooks.storage.shelfReturnFailures = shelfReturnFailures(m_services->shelf());
    hooks.storage.clipboard = storageIssueSource(m_services->clipboard());
    hooks.storage.timers = storageIssueSource(m_services->timers());
    hooks.storage.notes = storageIssueSource(m_services->notes());
    hooks.storage.studio = storageIssueSource(m_services->studio());
    // The media widgets over the container's media service, which outlives every notch view.
    MediaService& media = m_services->media();
    hooks.mediaArtworkEar = [&media] { return media_widgets::artworkEar(media); };
    hooks.mediaIndicatorEar = [&media] { return media_widgets::barsEar(media); };
    hooks.nowPlaying = [&media] { return media_widgets::nowPlaying(media); };
    // The hover preview's next meeting, looked at again at every change of the agenda.
    CalendarService* calendar = &m_services->calendar();
    hooks.nextEvent = [calendar](const QDateTime& now) -> std::optional<PreviewEvent> {
        const auto next = calendar->nextEvent(now);
        if (!next) return std::nullopt;
        return PreviewEvent{next->title, next->start,
                            QColor::fromRgbF(float(next->color.r), float(next->color.g), float(next->color.b))};
    };
    hooks.watchNextEvent = [calendar](QObject* receiver, std::function<void()> refresh) {
        QObject::connect(calendar, &CalendarService::refreshed, receiver, refresh);
    };
    // The drop tray: the zones while a drag hovers the notch, the items after a drop on "Ações".
    hooks.makeDropTray = [services = trayServices()](NotchViewModel* model, bool dragging) -> QWidget* {
        return model ? TrayView::forNotch(*model, dragging, services) : nullptr;
    };
    // The new-mail banner over the container's mail service and banner state.
    hooks.makeMailBanner = [in = mailViewSources()](const MailMessage& message, qint64 extra) -> QWidget* {
        return new MailBannerView(in, message, extra);
    };
    return hooks;
}

TrayActions::Services AppDelegate::trayServices() const {
    TrayActions::Services s;
    s.shelf = &m_services->shelf();
    s.activity = &m_services->activity();
    s.workspace = &m_services->workspace();
    s.share = &m_services->share();
    s.clock = &m_clock;
    s.tools = m_trayTools.get();
    return s;
}

void AppDelegate::fillToolForms() {
    m_toolServices = std::make_unique<ToolServices>();
    ToolServices& tools = *m_toolServices;
    tools.jobs = &m_services->jobs();
    tools.activity = &m_services->activity();
    tools.shelf = &m_services->shelf();
    tools.workspace = &m_services->workspace();
    tools.pasteboard = &m_services->pasteboard();
    tools.clock = &m_clock;
    tools.textRecognizer = m_services->textRecognizer();
    tools.chooseFolder = [](const ToolServices::Presenting& presenting, const QString& prompt) {
        return FolderChooser::choose(presenting, prompt);
    };
    tools.askPassword = [](const ToolServices::Presenting& presenting, const QString& fileName, bool wrong) {
        return FolderChooser::askPassword(presenting, fileName, wrong);
    };
    // The tray's own note entry, the one way into the notes store.
    tools.createNote = [tray = m_trayTools.get()](const QString& text) {
        if (tray->createNote) tray->createNote(text);
    };
    m_trayTools->form = [&tools](const TrayToolForm& request) -> QWidget* {
        ToolModel model;
        model.services = &tools;
        model.dismiss = request.dismiss;
        model.presentingSystemUI = request.presentingSystemUI;
        return new ToolForm(request.tool, std::move(model), request.targets, request.back);
    };
    m_trayTools->organizePDF = [this](const QUrl& pdf) {
        PDFOrganizerServices organizer;
        organizer.activity = &m_services->activity();
        organizer.clock = &m_clock;
        organizer.isDark = [services = m_services.get()] {
            return kit::colorScheme(services->settings().settings().theme, services->desktop().colorScheme()) ==
                   ColorScheme::dark;
        };
        PDFOrganizerWindow::open(pdf.toLocalFile(), organizer);
    };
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
    m_mainMenu = buildMainMenu([self] { if (self) self->showSettings(); },
                               [self] { if (self) self->quit(); });
}

}  // namespace velto
