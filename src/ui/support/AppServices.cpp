#include "ui/support/AppServices.h"

#include "core/actions/ActionCatalog.h"
#include "core/activity/ActivityCenter.h"
#include "core/audio/VolumeHUDState.h"
#include "core/files/JobCenter.h"
#include "core/settings/SettingsStore.h"
#include "platform/memory/MemoryHotKeyGrabber.h"
#include "system/AppUpdater.h"
#include "system/hotkeys/GlobalHotKeyCenter.h"
#include "system/hotkeys/HotKeyController.h"
#include "ui/notch/ModuleRegistry.h"

#include <QDir>
#include <QStandardPaths>

#include <algorithm>
#include <limits>

namespace velto {

namespace settingspane {

namespace {
struct Named {
    SettingsPane pane;
    const char* raw;
};
constexpr Named kNames[] = {
    {SettingsPane::general, "general"},   {SettingsPane::appearance, "appearance"},
    {SettingsPane::displays, "displays"}, {SettingsPane::modules, "modules"},
    {SettingsPane::dazezAdezu, "dazezAdezu"}, {SettingsPane::radial, "radial"},
    {SettingsPane::privacy, "privacy"},   {SettingsPane::data, "data"},
    {SettingsPane::about, "about"},
};
}  // namespace

const std::array<SettingsPane, 9>& allCases() {
    static const std::array<SettingsPane, 9> all = [] {
        std::array<SettingsPane, 9> list{};
        for (size_t i = 0; i < list.size(); ++i) list[i] = kNames[i].pane;
        return list;
    }();
    return all;
}

QString rawValue(SettingsPane pane) {
    for (const auto& n : kNames)
        if (n.pane == pane) return QString::fromLatin1(n.raw);
    return {};
}

std::optional<SettingsPane> fromRawValue(const QString& raw) {
    for (const auto& n : kNames)
        if (raw == QLatin1String(n.raw)) return n.pane;
    return std::nullopt;
}

}  // namespace settingspane

const std::array<StoreFileEntry, 11>& storeFileTable() {
    static const std::array<StoreFileEntry, 11> table{{
        {StoreFile::settings, "settings.json", false, false},
        {StoreFile::activityHistory, "activity-history.json", false, true},
        {StoreFile::timers, "timers.json", false, false},
        {StoreFile::notes, "notes.json", false, true},
        {StoreFile::clipboard, "Clipboard", true, true},
        {StoreFile::calendarSubscriptions, "calendar-subscriptions.json", false, true},
        {StoreFile::profiles, "profiles.json", false, true},
        {StoreFile::shelf, "Shelf", true, true},
        {StoreFile::captures, "captures.json", false, true},
        {StoreFile::mailAccounts, "mail-accounts.json", false, true},
        {StoreFile::studio, "studio.json", false, true},
    }};
    return table;
}

namespace {
const StoreFileEntry& entryOf(StoreFile file) {
    const auto& table = storeFileTable();
    return *std::find_if(table.begin(), table.end(), [&](const StoreFileEntry& e) { return e.file == file; });
}

int retentionDaysOf(std::int64_t days) {
    return static_cast<int>(std::clamp<std::int64_t>(days, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}
}  // namespace

AppServices::AppServices(AppPaths paths, DataProtectionStatus protection, Clock& clock,
                         std::unique_ptr<HotKeyGrabber> hotKeyGrabber)
    : m_clock(clock), m_paths(std::move(paths)), m_dataProtection(std::move(protection)),
      m_hotKeyGrabber(std::move(hotKeyGrabber)) {
    // The order below is the order in which the services come to exist; later subsystems enter
    // at their places.
    m_volumeHUD = std::make_unique<VolumeHUDState>(clock);
    // Media-key interceptor, context service and menu-bar service enter here.
    // dazezAdezuFocusProfileID starts empty.
    m_updater = std::make_unique<AppUpdater>();
    // The new-mail banner state enters here.
    openSettings = [](std::optional<SettingsPane>) {};
    showNotch = [] {};
    openModule = [](const QString&) {};
    isPanelOpen = [] { return false; };
    openSearch = [] {};
    openFilesInNotch = [](const QList<QUrl>&) {};
    openRadial = [] {};

    m_settings = std::make_unique<SettingsStore>(location(StoreFile::settings), 0.3, clock);
    m_activity = std::make_unique<ActivityCenter>(
        ActivityCenter::Store(location(StoreFile::activityHistory), cipherFor(StoreFile::activityHistory), clock),
        retentionDaysOf(m_settings->settings().activityRetentionDays), clock);
    // Permissions center, notifier and launch-at-login service enter here.
    m_modules = std::make_unique<ModuleRegistry>();
    m_actions = std::make_unique<ActionCatalog>();
    if (!m_hotKeyGrabber) m_hotKeyGrabber = std::make_unique<MemoryHotKeyGrabber>();
    m_hotKeyCenter = std::make_unique<GlobalHotKeyCenter>(*m_hotKeyGrabber);
    // Nothing is registered until start-up applies the settings.
    m_hotKeys = std::make_unique<HotKeyController>(*m_settings, *m_hotKeyCenter);
    // Timers, notes, clipboard and its monitor, calendar, audio, media,
    // camera, connectivity and profiles enter here, in this order.
    m_jobs = std::make_unique<JobCenter>(*m_activity, clock);
    m_notchFolder = notchFolderFor(m_paths.support, QDir::homePath());
    // Shelf (with the notch folder), captures, screen recorder, mail and studio enter here.

    // The observer holds the activity center, not the container.
    ActivityCenter* activity = m_activity.get();
    m_retentionObserver = m_settings->observe([activity, &clock](const AppSettings& before, const AppSettings& after) {
        if (before.activityRetentionDays == after.activityRetentionDays) return;
        activity->setRetentionDays(retentionDaysOf(after.activityRetentionDays));
        activity->prune(clock.now());
    });
}

AppServices::~AppServices() { m_settings->removeObserver(m_retentionObserver); }

QString AppServices::location(StoreFile file) const {
    return m_paths.support + QLatin1Char('/') + QString::fromUtf8(entryOf(file).name);
}

std::optional<DataCipher> AppServices::cipherFor(StoreFile file) const {
    if (!entryOf(file).sealed) return std::nullopt;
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
    const QString chosen = m_settings->settings().capturesFolderPath;
    if (!chosen.isEmpty()) return chosen;
    QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (pictures.isEmpty()) pictures = QDir::homePath() + QStringLiteral("/Pictures");
    return pictures + QStringLiteral("/Velto Deck");
}

void AppServices::flush() {
    m_settings->flush();
    m_activity->flush();
    // Notes and clipboard flush here, in this order, once they exist.
}

}  // namespace velto
