#include "app/AppServices.h"
#include "app/DropStores.h"
#include "app/SingleInstance.h"

#include "core/actions/ActionCatalog.h"
#include "core/activity/ActivityCenter.h"
#include "core/audio/VolumeHUDState.h"
#include "core/clipboard/ClipboardStore.h"
#include "core/context/ProfileStore.h"
#include "core/files/CaptureStore.h"
#include "core/files/CapturesFolder.h"
#include "core/files/JobCenter.h"
#include "core/files/ShelfStore.h"
#include "core/files/UnfinishedOutputs.h"
#include "core/mail/MailBannerState.h"
#include "core/notes/NotesStore.h"
#include "core/settings/SettingsStore.h"
#include "core/studio/StudioStore.h"
#include "core/support/WorkerPools.h"
#include "core/timers/TimerCenter.h"
#include "platform/AudioOutput.h"
#include "platform/CaptureUse.h"
#include "platform/DeviceState.h"
#include "platform/LoginItem.h"
#include "platform/MediaKeyTap.h"
#include "platform/NetworkPath.h"
#include "platform/Notifier.h"
#include "platform/TrustProbe.h"
#include "system/AppUpdater.h"
#include "system/apps/FavoriteApps.h"
#include "system/audio/AudioService.h"
#include "system/audio/VolumeIndicator.h"
#include "system/calendar/CalendarService.h"
#include "system/calendar/EventAlerts.h"
#include "system/camera/CameraService.h"
#include "system/capture/CaptureActions.h"
#include "system/capture/CursorTracker.h"
#include "system/capture/ScreenRecorder.h"
#include "system/capture/StudioIntake.h"
#include "system/clipboard/ClipboardMonitor.h"
#include "system/clipboard/ClipboardUpkeep.h"
#include "system/codecs/Codecs.h"
#include "system/context/ContextService.h"
#include "system/context/KeystrokeSender.h"
#include "system/context/MeetingActions.h"
#include "system/context/MenuBarService.h"
#include "system/context/MenuLearning.h"
#include "system/devices/ConnectivityService.h"
#include "system/devices/DeviceServices.h"
#include "system/devices/NearbySender.h"
#include "system/fileactions/OpenFailures.h"
#include "system/files/NotchMoves.h"
#include "system/hotkeys/GlobalHotKeyCenter.h"
#include "system/hotkeys/HotKeyController.h"
#include "system/hotkeys/MediaKeyInterceptor.h"
#include "system/login/LaunchAtLoginService.h"
#include "system/mail/MailAnnouncer.h"
#include "system/mail/MailService.h"
#include "system/media/ArtworkFetcher.h"
#include "system/media/MediaService.h"
#include "system/notifications/SystemNotifier.h"
#include "system/notifications/TaskReminders.h"
#include "system/notifications/TimerAnnouncer.h"
#include "system/storage/ShelfUpkeep.h"
#include "system/permissions/PermissionsCenter.h"
#include "ui/context/ToolbarContext.h"
#include "ui/context/ToolbarServices.h"
#include "ui/notch/ModuleRegistry.h"
#include "ui/notch/NotchViewModel.h"
#include "ui/notch/SmartContextSource.h"
#include "ui/search/SearchEngine.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <limits>

namespace velto {

namespace {
int retentionDaysOf(std::int64_t days) {
    return static_cast<int>(std::clamp<std::int64_t>(days, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

// A store's trash: the workspace's, whose new location nobody needs.
std::function<std::expected<void, QString>(const QString&)> trashThrough(Workspace& workspace) {
    return [w = &workspace](const QString& path) -> std::expected<void, QString> {
        if (auto trashed = w->trash(path); !trashed) return std::unexpected(trashed.error());
        return {};
    };
}

}  // namespace

AppServices::AppServices(AppPaths paths, DataProtectionStatus protection, Clock& clock, PlatformServices platform)
    : m_clock(clock), m_paths(std::move(paths)), m_dataProtection(std::move(protection)),
      m_platform(std::move(platform)) {
    // The services come to exist in a fixed order, each after those it is built with: the volume
    // indicator, the media-key interceptor, the context, menu-bar and keystroke services, the updater, the
    // new-mail banner and the commands; then the settings, the activity feed, permissions,
    // notifier and login item, the module registry and drop actions, the hot keys, timers,
    // notes, clipboard and its monitor, calendar, audio, media, camera, connectivity, profiles,
    // jobs, nearby sending, shelf, captures, unfinished outputs, screen recorder, mail, studio and, last, the search engine. A new service
    // takes its place in that order.
    Q_ASSERT(m_platform.hotKeys && m_platform.desktop && m_platform.workspace && m_platform.audio &&
             m_platform.mediaKeys && m_platform.devices && m_platform.network && m_platform.capture &&
             m_platform.notifier && m_platform.loginItem && m_platform.trust && m_platform.pasteboard &&
             m_platform.players && m_platform.cameras && m_platform.secrets && m_platform.tls &&
             m_platform.sleeper && m_platform.resume && m_platform.sounds && m_platform.calendar &&
             m_platform.share && m_platform.nearby && m_platform.windows && m_platform.apps && m_platform.screens &&
             m_platform.grabber && m_platform.accessibility && m_platform.input && m_platform.keyMap &&
             m_platform.keys && m_platform.pointer && m_platform.scripts);
    m_codecs = std::make_unique<Codecs>();
    m_volumeHUD = std::make_unique<VolumeHUDState>(clock);
    m_mediaKeys = std::make_unique<MediaKeyInterceptor>(*m_platform.mediaKeys, clock);
    m_context = std::make_unique<ContextService>(*m_platform.windows, *m_platform.apps, *m_platform.accessibility, clock);
    m_menus = std::make_unique<MenuBarService>(*m_platform.accessibility, *m_platform.keys, *m_platform.pointer, clock);
    m_keystrokes = std::make_unique<KeystrokeSender>(*m_platform.accessibility, *m_platform.input, *m_platform.keyMap,
                                                     *m_platform.windows, clock);
    m_updater = std::make_unique<AppUpdater>();
    m_mailBanner = std::make_unique<MailBannerState>(clock);
    m_commands = std::make_unique<AppCommandCenter>();

    m_settings = std::make_unique<SettingsStore>(location(StoreFile::settings), 0.3, clock);
    m_activity = std::make_unique<ActivityCenter>(
        ActivityCenter::Store(location(StoreFile::activityHistory), cipherFor(StoreFile::activityHistory), clock),
        retentionDaysOf(m_settings->settings().activityRetentionDays), clock);
    m_permissions = std::make_unique<PermissionsCenter>(m_platform.notifier.get(), m_platform.audio.get(),
                                                        m_platform.devices.get(), m_platform.capture.get(),
                                                        m_platform.trust.get(), m_platform.calendar.get(),
                                                        m_platform.workspace.get());
    m_notifier = std::make_unique<SystemNotifier>(*m_permissions, *m_platform.notifier, clock,
                                                  location(StoreFile::notifications),
                                                  cipherFor(StoreFile::notifications));
    m_launchAtLogin = std::make_unique<LaunchAtLoginService>(*m_platform.loginItem);
    m_modules = std::make_unique<ModuleRegistry>();
    m_actions = std::make_unique<ActionCatalog>();
    m_hotKeyCenter = std::make_unique<GlobalHotKeyCenter>(*m_platform.hotKeys);
    // Nothing is registered until start-up applies the settings.
    m_hotKeys = std::make_unique<HotKeyController>(*m_settings, *m_hotKeyCenter);
    // Never sealed: the timers file stays plain whatever data protection says.
    m_timers = std::make_unique<TimerCenter>(TimerCenter::Store(location(StoreFile::timers), std::nullopt, clock),
                                             m_activity.get(), clock);
    m_calendar = std::make_unique<CalendarService>(
        *m_platform.calendar,
        CalendarService::Subscriptions(location(StoreFile::calendarSubscriptions),
                                       cipherFor(StoreFile::calendarSubscriptions), clock),
        CalendarService::networkFetch(clock), clock);
    m_notes = std::make_unique<NotesStore>(location(StoreFile::notes), cipherFor(StoreFile::notes), clock);
    m_meetings = std::make_unique<MeetingActions>(*m_activity, *m_platform.workspace, clock, m_notes.get());
    m_clipboard = std::make_unique<ClipboardStore>(location(StoreFile::clipboard), cipherFor(StoreFile::clipboard), clock);
    // Reads the settings afresh at every change; started by the service wiring.
    SettingsStore* settings = m_settings.get();
    m_clipboardMonitor = std::make_unique<ClipboardMonitor>(
        *m_clipboard, [settings] { return settings->settings(); }, *m_platform.pasteboard, *m_platform.windows,
        *m_platform.apps, clock);
    m_audio = std::make_unique<AudioService>(*m_platform.audio, clock);
    // Follows the players once the service wiring starts it.
    // The artwork's and the drop thumbnails' readers note the mount they read beside the
    // single-instance lock: a reader stuck on a dead mount outlives the program, and the temporary
    // folder is emptied at each start.
    ArtworkFetcher::setReadersFolder(SingleInstance::defaultFolder() + QLatin1Char('/') + SingleInstance::baseName() +
                                     QStringLiteral("-artwork"));
    m_artwork = std::make_unique<ArtworkFetcher>();
    m_media = std::make_unique<MediaService>(*m_platform.players, *m_artwork, clock);
    // Touches no camera until the Camera module is shown.
    m_camera = std::make_unique<CameraService>(*m_platform.cameras, *m_platform.capture, clock);
    m_connectivity = std::make_unique<ConnectivityService>(*m_platform.network, *m_platform.devices);
    m_profiles = std::make_unique<ProfileStore>(location(StoreFile::profiles), cipherFor(StoreFile::profiles), clock);
    m_power = std::make_unique<PowerInfo>(*m_platform.devices);
    m_accessories = std::make_unique<Accessories>(*m_platform.devices);
    m_captureActivity = std::make_unique<CaptureDeviceActivity>(*m_platform.capture);
    m_favorites = std::make_unique<FavoriteApps>(*m_settings, *m_activity, *m_platform.apps, clock);
    m_jobs = std::make_unique<JobCenter>(*m_activity, clock);
    m_nearby = std::make_unique<NearbySender>(*m_platform.nearby, *m_jobs, *m_activity, clock);
    MailService::Environment mail;
    mail.secrets = m_platform.secrets.get();
    mail.tls = m_platform.tls;
    mail.sleeper = m_platform.sleeper.get();
    mail.resume = m_platform.resume.get();
    mail.network = m_platform.network.get();
    mail.clock = &clock;
    m_mail = std::make_unique<MailService>(
        MailService::Store(location(StoreFile::mailAccounts), cipherFor(StoreFile::mailAccounts), clock), mail);
    m_mailAnnouncer = std::make_unique<MailAnnouncer>(*m_settings, *m_mailBanner, *m_platform.sounds, *m_activity, clock,
                                                      *m_commands);
    m_notchFolder = notchFolderFor(m_paths.support, QDir::homePath());
    m_shelf = std::make_unique<ShelfStore>(location(StoreFile::shelf), cipherFor(StoreFile::shelf), m_notchFolder, clock);
    m_dropStores = std::make_unique<DropStores>(*m_favorites, *m_shelf, *m_jobs, *m_nearby);
    // Copies leave the shelf, and captures the list, through the desktop's Trash, the one every part of the
    // application uses.
    m_shelf->setTrash(trashThrough(*m_platform.workspace));
    // Dropped files move in through a helper process: one on a dead share holds it, not us.
    m_shelf->setMover(&NotchMoves::moveInto);
    m_captures = std::make_unique<CaptureStore>(location(StoreFile::captures), cipherFor(StoreFile::captures), clock);
    m_captures->setTrash(trashThrough(*m_platform.workspace));
    m_unfinished = std::make_unique<UnfinishedOutputs>(location(StoreFile::unfinishedOutputs),
                                                       cipherFor(StoreFile::unfinishedOutputs), clock);
    // x11grab reads the display this process draws on; other window systems record nothing.
    const QString display =
        QGuiApplication::platformName() == QLatin1String("xcb") ? qEnvironmentVariable("DISPLAY") : QString();
    m_recordingSources = std::make_unique<DesktopRecordingSources>(display, *m_platform.screens, *m_platform.windows,
                                                                   *m_platform.audio, *m_permissions,
                                                                   QCoreApplication::applicationPid());
    m_recorder = std::make_unique<ScreenRecorder>(clock, *m_recordingSources, *m_codecs, *m_unfinished, m_paths.caches);
    m_keyboardFocus = std::make_unique<ApplicationFocus>();
    m_cursorTracking = std::make_unique<CursorTracking>(*m_platform.pointer, *m_platform.keys, *m_keyboardFocus);
    m_captureActions = std::make_unique<CaptureActions>(
        *m_captures, *m_activity, *m_settings, *m_permissions, *m_platform.pasteboard, *m_platform.screens,
        *m_platform.grabber, m_platform.textRecognizer.get(), clock, *m_codecs, m_recorder.get(), *m_cursorTracking);
    // Loading neither prunes projects whose video is gone nor writes the file.
    m_studio = std::make_unique<StudioStore>(location(StoreFile::studio), cipherFor(StoreFile::studio), clock);
    m_studioIntake = std::make_unique<StudioIntake>(*m_codecs, *m_studio, *m_activity, *m_settings, clock);

    // The toolbar's context as the notch reads it; it runs the toolbar's services made above.
    m_smartContext = std::make_unique<ToolbarContext>(*m_settings, toolbarServices());

    // The observer holds the activity center, not the container.
    ActivityCenter* activity = m_activity.get();
    m_retentionObserver = m_settings->observe([activity, &clock](const AppSettings& before, const AppSettings& after) {
        if (before.activityRetentionDays == after.activityRetentionDays) return;
        activity->setRetentionDays(retentionDaysOf(after.activityRetentionDays));
        activity->prune(clock.now());
    });

    // It reads the stores and runs the toolbar's services made above.
    m_searchEngine = std::make_unique<SearchEngine>(*m_modules, *m_settings, *m_notes, *m_clipboard, *m_clipboardMonitor,
                                                    *m_shelf, *m_captures, toolbarServices());

    m_timerAnnouncer = std::make_unique<TimerAnnouncer>(*m_activity, *m_settings, *m_platform.sounds, *m_notifier, clock);
    m_taskReminders = std::make_unique<TaskReminders>(*m_notifier, clock);
    m_openFailures = std::make_unique<OpenFailures>(*m_activity, clock);
    m_eventAlerts = std::make_unique<EventAlerts>(*m_calendar, *m_notifier, *m_settings, clock);
    m_volumeIndicator =
        std::make_unique<VolumeIndicator>(*m_audio, *m_mediaKeys, *m_volumeHUD, *m_settings, *m_commands, clock);
    m_clipboardUpkeep = std::make_unique<ClipboardUpkeep>(*m_clipboard, *m_clipboardMonitor, *m_settings, clock);
    m_shelfUpkeep = std::make_unique<ShelfUpkeep>(*m_shelf, *m_jobs, *m_settings, clock);
    m_menuLearning = std::make_unique<MenuLearning>(*m_context, *m_menus, *m_profiles, *m_settings);
}

AppServices::~AppServices() {
    m_unfinishedSweep.waitForFinished();
    m_settings->removeObserver(m_retentionObserver);
}

void AppServices::sweepUnfinishedOutputs(const QStringList& joinFolders) {
    m_unfinishedSweep = QtConcurrent::run(WorkerPools::files(), [unfinished = m_unfinished.get(), since = startedAt(), joinFolders] {
        unfinished->removeLeftovers(since, joinFolders);
    });
}

QString AppServices::location(StoreFile file) const {
    return m_paths.support + QLatin1Char('/') + QString::fromUtf8(storeFileEntry(file).name);
}

std::optional<DataCipher> AppServices::cipherFor(StoreFile file) const {
    if (!storeFileEntry(file).sealed) return std::nullopt;
    return m_dataProtection.cipher();
}

std::optional<QString> AppServices::notchFolderFor(const QString& support, const QString& home) {
    if (support.isEmpty() || home.isEmpty()) return std::nullopt;
    const QString cleanHome = QDir::cleanPath(home);
    const QString cleanSupport = QDir::cleanPath(support);
    const QString prefix = cleanHome.endsWith(QLatin1Char('/')) ? cleanHome : cleanHome + QLatin1Char('/');
    if (!cleanSupport.startsWith(prefix)) return std::nullopt;
    return prefix + QStringLiteral("No Notch");
}

QString AppServices::capturesFolder() const {
    return CapturesFolder::resolve(m_settings->settings().capturesFolderPath);
}

void AppServices::flush() {
    // Termination and the closing settings window write in this order: settings, activity
    // history, notes, clipboard, studio projects.
    m_settings->flush();
    m_activity->flush();
    m_notes->flush();
    m_clipboard->flush();
    m_studio->flush();
}

NotchDependencies AppServices::notchDependencies() const {
    return NotchDependencies{.clock = m_clock,
                             .settings = *m_settings,
                             .modules = *m_modules,
                             .activity = *m_activity,
                             .volumeHUD = *m_volumeHUD,
                             .commands = *m_commands,
                             .media = *m_media,
                             .mailBanner = *m_mailBanner,
                             .smart = *m_smartContext,
                             .desktop = *m_platform.desktop,
                             .workspace = *m_platform.workspace,
                             .hotKeys = m_hotKeys.get(),
                             .calendar = m_calendar.get(),
                             .power = m_power.get(),
                             // The notch zone of the drop target: files move into the notch folder, links
                             // and texts join the shelf; desktop entries become favourites; the Bluetooth
                             // zone sends to a nearby device.
                             .drops = m_dropStores.get()};
}

ToolbarServices AppServices::toolbarServices() const {
    ToolbarServices s{.context = *m_context,
                      .keystrokes = *m_keystrokes,
                      .menus = *m_menus,
                      .profiles = *m_profiles,
                      .activity = *m_activity,
                      .jobs = *m_jobs,
                      .pasteboard = *m_platform.pasteboard,
                      .workspace = *m_platform.workspace,
                      .shelf = *m_shelf,
                      .notes = *m_notes,
                      .timers = *m_timers,
                      .calendar = *m_calendar,
                      .clock = m_clock,
                      .accessibility = *m_platform.accessibility,
                      .input = *m_platform.input,
                      .windows = *m_platform.windows,
                      .commands = *m_commands,
                      .captures = m_captureActions.get(),
                      .grabber = m_platform.grabber.get()};
    return s;
}

}  // namespace velto
