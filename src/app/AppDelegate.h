#pragma once

#include "app/PlatformServices.h"
#include "ui/modules/home/HomeCardParts.h"
#include "ui/panel/NotchRootView.h"
#include "ui/studio/StudioEditorWindow.h"

#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QMenu;

namespace velto {

class AppServices;
class Clock;
class NotchCoordinator;
class NotchPlatform;
class SecretStore;
class SettingsPanes;
class SettingsWindowController;
class SingleInstance;
class StatusItemController;
class TrustProbe;
class ToolForms;
class AppSurfaces;
class AppPanelViews;
class DropTrays;
class RecordingBar;
class RegionSelector;
class StudioMediaComposer;
class StudioPlayerMaker;
struct ProbeLaunch;

// What the delegate takes from the system; tests replace them.
struct LaunchEnvironment {
    Clock* clock = nullptr;                                    // LinuxClock::shared() when null
    std::function<std::unique_ptr<SecretStore>()> secrets;     // the Secret Service, time-boxed
    std::function<std::unique_ptr<TrustProbe>()> trustProbe;  // the X11 and AT-SPI checks
    std::function<PlatformServices(Clock&)> platform;          // this desktop's, on the delegate's clock
    // What the context toolbar's self-checks use: the accessibility layer, windows, applications,
    // made-up input, keyboard layout, capture use and scripts of this desktop.
    std::function<PlatformServices()> probePlatform;
    std::function<void()> quit;                                // QCoreApplication::quit
    bool singleInstance = true;
    QString workingDirectory;                                  // the process's when empty
    QString startupID;                                         // DESKTOP_STARTUP_ID, read before Qt takes it
};

// The application's delegate: decides at launch between a self-check and the application, builds
// everything of a normal start in a fixed order, flushes the stores at quit and answers a second
// launch. Main thread only.
class AppDelegate : public QObject {
    Q_OBJECT
public:
    // How long the start waits for the Secret Service before it runs without the key.
    static constexpr int secretServiceTimeoutMs = 3000;
    // The first-run panel opens this long after start-up.
    static constexpr double firstRunOpenDelay = 0.8;
    // What start-up freed goes back to the system this long after it: by then the desktop's
    // calendars have answered and the deferred start-up work is done.
    static constexpr double heapSettleDelay = 5;

    explicit AppDelegate(LaunchEnvironment environment = {}, QObject* parent = nullptr);
    ~AppDelegate() override;

    // The launch routine, `arguments` starting with the executable's path. A value means the
    // process ends at once with that status (a self-check that ran, or a launch handed to the
    // running application); none means the event loop runs the application.
    //
    // A normal start runs in this order, each part needing those before it: folders, data
    // protection, the container (clipboard images still plain are sealed right after it), the
    // modules and drop actions, the settings window and the notch coordinator, the commands and
    // the shortcut handlers bound to them, the service wiring, the updater, the main menu, the
    // notch windows, the global shortcuts, the status item, the drive switches and the first-run
    // panel.
    std::optional<int> applicationDidFinishLaunching(const QStringList& arguments);
    // Flushes the stores, when a normal start built them.
    void applicationWillTerminate();
    // The application was launched again while running: show the settings window, brought up
    // for that launch (its startup id).
    bool applicationShouldHandleReopen(const QString& startupID = {});

    AppServices* services() const { return m_services.get(); }
    // None before start-up has wired the services.
    AppSurfaces* surfaces() const { return m_surfaces.get(); }
    NotchCoordinator* notch() const { return m_notch.get(); }
    StatusItemController* statusItem() const { return m_statusItem.get(); }
    SettingsWindowController* settingsWindow() const { return m_settingsWindow.get(); }
    // The commands with their shortcuts, for the application's windows to carry.
    QMenu* mainMenu() const { return m_mainMenu.get(); }
    // The drop trays of the notch and of the Shelf module, over the container's parts.
    const DropTrays* dropTrays() const { return m_dropTrays.get(); }
    RecordingBar* recordingBar() const { return m_recordingBar.get(); }

private:
    std::optional<int> runProbe(const ProbeLaunch& launch, const QStringList& arguments);
    void installMainMenu();
    void registerModules();
    void registerDropActions();
    // The tool forms and the page organiser in the tray's tools.
    void makeToolForms();
    // The editors the tray and the captures ask for through the commands.
    void openAnnotationEditor(const QUrl& image);
    void openPDFOrganizer(const QUrl& pdf);
    // The stores whose problems the open panel's warning reports.
    std::unique_ptr<StorageIssueSources> storageIssueSources() const;
    // What the studio's editor windows use, from the container.
    StudioEditorSources studioSources() const;
    // What each card of the Home row is made from, from the container.
    HomeCardParts homeCards() const;
    void bindHotKeys();
    void armDriveSwitches(const QStringList& arguments);
    void quit();
    // The settings window was closed: the debounced stores are written now.
    void writeStores();

    LaunchEnvironment m_env;
    Clock& m_clock;
    SingleInstance* m_instance = nullptr;
    std::unique_ptr<AppServices> m_services;
    // The radial menu and the floating search window; they read the stores, so they go first.
    std::unique_ptr<AppSurfaces> m_surfaces;
    std::unique_ptr<DropTrays> m_dropTrays;
    // The screenshot command's region choice.
    std::unique_ptr<RegionSelector> m_regionSelector;
    std::unique_ptr<RecordingBar> m_recordingBar;
    // The studio editors' composer, shared by every editor window.
    std::unique_ptr<StudioMediaComposer> m_studioComposer;
    // Each editor window's preview player.
    std::unique_ptr<StudioPlayerMaker> m_studioPlayers;
    // The tray's tool forms, with what they and their jobs reach of the container.
    std::unique_ptr<ToolForms> m_toolForms;
    // The views the notch panel hosts from the folders above it.
    std::unique_ptr<AppPanelViews> m_panelViews;
    std::unique_ptr<StorageIssueSources> m_storageIssues;
    std::unique_ptr<NotchRootView::Maker> m_rootViews;
    // Destroyed in reverse: the notch and the status item go before the container whose stores
    // they read.
    std::unique_ptr<NotchPlatform> m_notchPlatform;
    std::unique_ptr<SettingsPanes> m_settingsPanes;
    std::unique_ptr<SettingsWindowController> m_settingsWindow;
    std::unique_ptr<NotchCoordinator> m_notch;
    std::unique_ptr<StatusItemController> m_statusItem;
    std::unique_ptr<QMenu> m_mainMenu;
    // A self-check's desktop services, kept while it runs.
    std::unique_ptr<PlatformServices> m_probePlatform;
};

}  // namespace velto
