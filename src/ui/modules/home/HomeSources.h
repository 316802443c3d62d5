#pragma once

#include <functional>

namespace velto {

class ActivityCenter;
class AppCatalog;
class AudioService;
class CalendarService;
class CaptureActions;
class CaptureDeviceActivity;
class CaptureStore;
class ClipboardMonitor;
class ClipboardStore;
class Clock;
class FavoriteApps;
class MediaService;
class MeetingActions;
class NotesStore;
class PowerInfo;
class SettingsStore;
class ShelfStore;
class TimerCenter;
class Workspace;

// What the Home row's cards read and act on. Start-up fills it from the container; a test fills
// what its cards need (a card whose sources are missing is left out of the row).
struct HomeSources {
    SettingsStore* settings = nullptr;  // required: the order, the hidden cards, the favourites
    ActivityCenter* activity = nullptr; // the cards' toasts
    Workspace* workspace = nullptr;     // reveals, meeting links
    Clock* clock = nullptr;             // required
    FavoriteApps* favorites = nullptr;
    AppCatalog* apps = nullptr;         // the players' entries (their icons)
    MediaService* media = nullptr;
    CalendarService* calendar = nullptr;
    MeetingActions* meetings = nullptr;
    TimerCenter* timers = nullptr;
    NotesStore* notes = nullptr;
    ClipboardStore* clipboard = nullptr;
    ClipboardMonitor* clipboardMonitor = nullptr;
    AudioService* audio = nullptr;
    PowerInfo* power = nullptr;
    CaptureDeviceActivity* captureActivity = nullptr;
    ShelfStore* shelf = nullptr;
    CaptureStore* captures = nullptr;
    CaptureActions* captureActions = nullptr;  // the screenshot command
};

}  // namespace velto
