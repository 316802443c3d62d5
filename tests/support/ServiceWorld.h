#pragma once

// The stores and services the search and the radial menu read, each made as the container makes
// it, over the in-memory desktop and in a scratch folder: settings, the activity feed, modules,
// notes, clipboard (and its monitor), shelf, captures, profiles, jobs, timers, calendar, the front
// application, its menus and keys, media and sound. The accessors bear the container's names.
//
//   test::MemoryPlatform platform;
//   test::ServiceWorld services(dir.path(), clock, platform, commands);
//   SearchEngine engine(services.modules(), ..., services.toolbarServices());

#include "app/PlatformServices.h"
#include "core/activity/ActivityCenter.h"
#include "core/clipboard/ClipboardStore.h"
#include "core/context/ProfileStore.h"
#include "core/files/CaptureStore.h"
#include "core/files/JobCenter.h"
#include "core/files/ShelfStore.h"
#include "core/notes/NotesStore.h"
#include "core/persistence/StoreFile.h"
#include "core/settings/SettingsStore.h"
#include "core/support/Clock.h"
#include "core/timers/TimerCenter.h"
#include "support/MemoryPlatform.h"
#include "system/audio/AudioService.h"
#include "system/calendar/CalendarService.h"
#include "system/clipboard/ClipboardMonitor.h"
#include "system/context/ContextService.h"
#include "system/context/KeystrokeSender.h"
#include "system/context/MenuBarService.h"
#include "system/media/ArtworkFetcher.h"
#include "system/media/MediaService.h"
#include "ui/context/ToolbarServices.h"
#include "ui/notch/ModuleRegistry.h"

#include <QString>

namespace velto::test {

class ServiceWorld {
public:
    // `platform` is taken here; its views stay the test's. `commands`: what the tools and the
    // rows ask of the application.
    ServiceWorld(const QString& folder, Clock& clock, MemoryPlatform& platform, AppCommands& commands)
        : m_folder(folder), m_clock(clock), m_commands(commands), m_platform(platform.take()),
          m_settings(file(StoreFile::settings), 0.3, clock),
          m_activity(std::nullopt, 7, clock),
          m_notes(file(StoreFile::notes), std::nullopt, clock),
          m_clipboard(file(StoreFile::clipboard), std::nullopt, clock),
          m_clipboardMonitor(m_clipboard, [this] { return m_settings.settings(); }, *m_platform.pasteboard,
                             *m_platform.windows, *m_platform.apps, clock),
          m_shelf(file(StoreFile::shelf), std::nullopt, std::nullopt, clock),
          m_captures(file(StoreFile::captures), std::nullopt, clock),
          m_profiles(file(StoreFile::profiles), std::nullopt, clock),
          m_jobs(m_activity, clock),
          m_timers(TimerCenter::Store(file(StoreFile::timers), std::nullopt, clock), &m_activity, clock),
          m_calendar(*m_platform.calendar, std::nullopt, CalendarService::networkFetch(clock), clock),
          m_context(*m_platform.windows, *m_platform.apps, *m_platform.accessibility, clock),
          m_menus(*m_platform.accessibility, *m_platform.keys, *m_platform.pointer, clock),
          m_keystrokes(*m_platform.accessibility, *m_platform.input, *m_platform.keyMap, *m_platform.windows, clock),
          m_media(*m_platform.players, m_artwork, clock),
          m_audio(*m_platform.audio, clock) {}

    Clock& clock() const { return m_clock; }
    SettingsStore& settings() { return m_settings; }
    ActivityCenter& activity() { return m_activity; }
    ModuleRegistry& modules() { return m_modules; }
    NotesStore& notes() { return m_notes; }
    ClipboardStore& clipboard() { return m_clipboard; }
    ClipboardMonitor& clipboardMonitor() { return m_clipboardMonitor; }
    ShelfStore& shelf() { return m_shelf; }
    CaptureStore& captures() { return m_captures; }
    ProfileStore& profiles() { return m_profiles; }
    JobCenter& jobs() { return m_jobs; }
    ContextService& context() { return m_context; }
    MenuBarService& menus() { return m_menus; }
    MediaService& media() { return m_media; }
    AudioService& audio() { return m_audio; }
    Share& share() { return *m_platform.share; }
    Workspace& workspace() { return *m_platform.workspace; }
    Pasteboard& pasteboard() { return *m_platform.pasteboard; }
    WindowList& windows() { return *m_platform.windows; }
    AppCatalog& apps() { return *m_platform.apps; }
    KeyMap& keyMap() { return *m_platform.keyMap; }

    // As the container's, with the test's commands and without the screenshot command.
    ToolbarServices toolbarServices() {
        return ToolbarServices{.context = m_context,
                               .keystrokes = m_keystrokes,
                               .menus = m_menus,
                               .profiles = m_profiles,
                               .activity = m_activity,
                               .jobs = m_jobs,
                               .pasteboard = *m_platform.pasteboard,
                               .workspace = *m_platform.workspace,
                               .shelf = m_shelf,
                               .notes = m_notes,
                               .timers = m_timers,
                               .calendar = m_calendar,
                               .clock = m_clock,
                               .accessibility = *m_platform.accessibility,
                               .input = *m_platform.input,
                               .windows = *m_platform.windows,
                               .commands = m_commands,
                               .captures = nullptr};
    }

private:
    QString file(StoreFile entry) const { return m_folder + QLatin1Char('/') + QString::fromUtf8(storeFileEntry(entry).name); }

    QString m_folder;
    Clock& m_clock;
    AppCommands& m_commands;
    PlatformServices m_platform;
    SettingsStore m_settings;
    ActivityCenter m_activity;
    ModuleRegistry m_modules;
    NotesStore m_notes;
    ClipboardStore m_clipboard;
    ClipboardMonitor m_clipboardMonitor;
    ShelfStore m_shelf;
    CaptureStore m_captures;
    ProfileStore m_profiles;
    JobCenter m_jobs;
    TimerCenter m_timers;
    CalendarService m_calendar;
    ContextService m_context;
    MenuBarService m_menus;
    KeystrokeSender m_keystrokes;
    ArtworkFetcher m_artwork;
    MediaService m_media;
    AudioService m_audio;
};

}  // namespace velto::test
