#include "app/AppDelegate.h"

#include "app/MainMenu.h"
#include "app/ProbeSwitches.h"
#include "app/SingleInstance.h"
#include "core/activity/ActivityCenter.h"
#include "core/files/WorkFolder.h"
#include "core/logging/Log.h"
#include "core/persistence/AppPaths.h"
#include "core/settings/SettingsStore.h"
#include "core/support/Clock.h"
#include "platform/linux/KeychainSecretStore.h"
#include "platform/linux/LinuxTrustProbe.h"
#include "platform/linux/X11HotKeyGrabber.h"
#include "system/AppUpdater.h"
#include "system/hotkeys/HotKeyController.h"
#include "system/security/DataProtectionStatus.h"
#include "ui/kit/Kit.h"
#include "ui/menubar/StatusItemController.h"
#include "ui/modules/ActivityModule.h"
#include "ui/notch/ModuleRegistry.h"
#include "ui/notch/NotchCoordinator.h"
#include "ui/views/NotchRootView.h"
#include "ui/views/StorageIssuesButton.h"
#include "ui/notch/NotchPlatform.h"
#include "ui/support/AppServices.h"

#include <QCoreApplication>
#include <QDir>
#include <QMenu>
#include <QPointer>

#include <algorithm>
#include <cstdio>

namespace velto {

AppDelegate::AppDelegate(LaunchEnvironment environment, QObject* parent)
    : QObject(parent), m_env(std::move(environment)), m_clock(m_env.clock ? *m_env.clock : Clock::system()) {
    if (!m_env.secrets)
        m_env.secrets = [] {
            return std::make_unique<KeychainSecretStore>(std::chrono::milliseconds(secretServiceTimeoutMs));
        };
    if (!m_env.trustProbe) m_env.trustProbe = [] { return std::make_unique<LinuxTrustProbe>(); };
    if (!m_env.hotKeyGrabber) m_env.hotKeyGrabber = [] { return std::make_unique<X11HotKeyGrabber>(); };
    if (!m_env.quit) m_env.quit = [] { QCoreApplication::quit(); };
    if (m_env.workingDirectory.isEmpty()) m_env.workingDirectory = QDir::currentPath();
}

AppDelegate::~AppDelegate() = default;

std::optional<int> AppDelegate::applicationDidFinishLaunching(const QStringList& arguments) {
    // 1. A self-check runs instead of the application and creates none of its folders.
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

    // 2-4. Folders; a failure is logged and start-up goes on.
    const AppPaths paths = AppPaths::standard(QStringLiteral("Velto Deck"), QStringLiteral("Velto"));
    if (auto made = paths.ensureExists(); !made)
        Log::error(Log::storage(),
                   QStringLiteral("Não foi possível criar os diretórios do app: %1").arg(made.error().description));
    paths.purgeTemporary();
    // File operations that a crash interrupted leave their work folders in the system's temporary
    // directory, possibly gigabytes of extracted files.
    WorkFolder::purgeLeftovers();

    // 5. Data protection. Only the headless self-checks above run without the key; the drive
    // switches below are normal runs and read and write the user's sealed files like any other.
    const auto secrets = m_env.secrets();
    DataProtectionStatus protection =
        DataProtectionStatus::fromKeychain(*secrets, paths.caches + QStringLiteral("/data-key.lock"));

    // 6. The container; every store loads its file.
    m_services = std::make_unique<AppServices>(paths, std::move(protection), m_clock, m_env.hotKeyGrabber());

    // Later subsystems enter here, in this order:
    //  7. sealing of clipboard images still plain (clipboard store);
    //  8. the twelve modules: home, tools, shelf, clipboard, calendar, mail, notes, timers, captures,
    //     system, camera, activity (those built are registered below, in that order);
    //  9. the four drop actions: files.open, files.reveal, files.copyPath, content.copy;
    // 10. the settings window controller.

    // 8. The modules that exist, in their fixed order.
    m_services->modules().registerModule(std::make_unique<ActivityModule>());

    // 11. The notch coordinator.
    QPointer<AppDelegate> self(this);
    m_notchPlatform = std::make_unique<NotchPlatform>();
    NotchCoordinatorEnvironment notchEnvironment = m_notchPlatform->environment([self] {
        if (self) self->showSettings();
    });
    // Every notch window draws its presentations through the root view; the container's
    // callbacks are read when used, since they are bound below and by later subsystems.
    NotchRootView::Hooks rootHooks;
    AppServices* services = m_services.get();
    rootHooks.openSettings = [services](std::optional<SettingsPane> pane) {
        if (services->openSettings) services->openSettings(pane);
    };
    rootHooks.openSearch = [services] {
        if (services->openSearch) services->openSearch();
    };
    rootHooks.openRadial = [services] {
        if (services->openRadial) services->openRadial();
    };
    // Data files that could not be read stay in place, and the panel's warning says so.
    rootHooks.storage.activity = storageIssueSource(m_services->activity());
    rootHooks.storage.settings = storageIssueSource(m_services->settings());
    notchEnvironment.makeRootView = NotchRootView::factory(std::move(rootHooks));
    m_notch = std::make_unique<NotchCoordinator>(notchDependencies(*m_services), std::move(notchEnvironment));

    // 12. The container's callbacks, each holding the coordinator weakly (openSettings joins with
    // the settings window).
    QPointer<NotchCoordinator> notch(m_notch.get());
    m_services->showNotch = [notch] {
        if (notch) notch->open();
    };
    m_services->openModule = [notch](const QString& moduleID) {
        if (notch) notch->open(moduleID);
    };
    m_services->isPanelOpen = [notch] { return notch && notch->isAnyPanelOpen(); };
    m_services->openSearch = [notch] {
        if (notch) notch->openSearch();
    };
    m_services->openFilesInNotch = [notch](const QList<QUrl>& files) {
        if (notch) notch->openFiles(files);
    };

    // 13. The hot-key handlers; no key is registered yet.
    bindHotKeys();

    // 14. The service wiring enters here.

    // 15. The updater decides itself whether it is configured.
    m_services->updater().start(m_services->activity());

    // 16.
    installMainMenu();

    // 17. The notch windows.
    m_notch->start();

    // 18.
    m_services->hotKeys().apply();

    // 19.
    m_statusItem = std::make_unique<StatusItemController>(*m_services, m_notch.get());

    // 20.
    armDriveSwitches(arguments);

    // 21. Until the welcome card is confirmed, the panel opens by itself shortly after each start.
    if (!m_services->settings().settings().hasCompletedOnboarding) {
        m_clock.schedule(firstRunOpenDelay, [self] {
            if (self && self->m_services) self->m_services->showNotch();
        });
    }

    // 22.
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
    // The other self-checks belong to subsystems that are not part of this build yet.
    std::fprintf(stderr, "%s\n", qUtf8Printable(probeUnavailableMessage(launch)));
    return 2;
}

void AppDelegate::armDriveSwitches(const QStringList& arguments) {
    const DriveSwitches drive = scanDriveSwitches(arguments, m_env.workingDirectory);
    QPointer<AppDelegate> self(this);
    if (drive.openSeconds) {
        m_clock.schedule(DriveSwitches::openDelay, [self] {
            if (self && self->m_services) self->m_services->showNotch();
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
    // The settings window joins here; until then the request is only noted.
    Log::info(Log::app(), QStringLiteral("Ajustes pedidos: a janela de ajustes ainda não existe"));
}

void AppDelegate::bindHotKeys() {
    QPointer<AppDelegate> self(this);
    const auto notYet = [](HotKeyAction action, const char* what) {
        return [action, what] {
            Log::info(Log::input(), QStringLiteral("Atalho %1: %2 ainda não está disponível")
                                        .arg(hotKeyAction::rawValue(action), QString::fromUtf8(what)));
        };
    };
    m_services->hotKeys().setHandlers({
        {HotKeyAction::toggle,
         [self] {
             if (self && self->m_notch) self->m_notch->toggleFromHotKey();
         }},
        // A new note in the notes store, then the Notes module, join here.
        {HotKeyAction::newNote, notYet(HotKeyAction::newNote, "o módulo Notas")},
        // The Clipboard module joins here.
        {HotKeyAction::clipboard, notYet(HotKeyAction::clipboard, "o módulo Clipboard")},
        // Whatever opens the search at the moment of the press: the floating search once wired.
        {HotKeyAction::search,
         [self] {
             if (self && self->m_services && self->m_services->openSearch) self->m_services->openSearch();
         }},
    });
}

void AppDelegate::installMainMenu() {
    QPointer<AppDelegate> self(this);
    m_mainMenu = buildMainMenu([self] { if (self) self->showSettings(); },
                               [self] { if (self) self->quit(); });
}

}  // namespace velto
