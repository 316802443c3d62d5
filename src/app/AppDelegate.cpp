#include "app/AppDelegate.h"

#include "app/MainMenu.h"
#include "app/ProbeSwitches.h"
#include "app/SingleInstance.h"
#include "core/activity/ActivityCenter.h"
#include "core/logging/Log.h"
#include "core/persistence/AppPaths.h"
#include "core/settings/SettingsStore.h"
#include "core/support/Clock.h"
#include "platform/linux/KeychainSecretStore.h"
#include "platform/linux/LinuxTrustProbe.h"
#include "system/AppUpdater.h"
#include "system/security/DataProtectionStatus.h"
#include "ui/kit/Kit.h"
#include "ui/menubar/StatusItemController.h"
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

    // 5. Data protection. Only the headless self-checks above run without the key; the drive
    // switches below are normal runs and read and write the user's sealed files like any other.
    const auto secrets = m_env.secrets();
    DataProtectionStatus protection =
        DataProtectionStatus::fromKeychain(*secrets, paths.caches + QStringLiteral("/data-key.lock"));

    // 6. The container; every store loads its file.
    m_services = std::make_unique<AppServices>(paths, std::move(protection), m_clock);

    // Later subsystems enter here, in this order:
    //  7. sealing of clipboard images still plain (clipboard store);
    //  8. the twelve modules: home, tools, shelf, clipboard, calendar, mail, notes, timers, captures,
    //     system, camera, activity;
    //  9. the four drop actions: files.open, files.reveal, files.copyPath, content.copy;
    // 10. the settings window controller;
    // 11. the notch coordinator;
    // 12. the container's callbacks bound to them (openSettings, showNotch, openModule, isPanelOpen,
    //     openSearch, openFilesInNotch), each holding this delegate weakly;
    // 13. the hot-key handlers (toggle, newNote, clipboard, search);
    // 14. the service wiring.

    // 15. The updater decides itself whether it is configured.
    m_services->updater().start(m_services->activity());

    // 16.
    installMainMenu();

    // 17. coordinator.start() and 18. the global hot keys enter here.

    // 19.
    m_statusItem = std::make_unique<StatusItemController>(*m_services);

    // 20.
    armDriveSwitches(arguments);

    // 21. Until the welcome card is confirmed, the panel opens by itself shortly after each start.
    if (!m_services->settings().settings().hasCompletedOnboarding) {
        QPointer<AppDelegate> self(this);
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
        // At DriveSwitches::dropDelay the notch coordinator's debug drop of the file at (260, 230)
        // enters here.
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

void AppDelegate::installMainMenu() {
    QPointer<AppDelegate> self(this);
    m_mainMenu = buildMainMenu([self] { if (self) self->showSettings(); },
                               [self] { if (self) self->quit(); });
}

}  // namespace velto
