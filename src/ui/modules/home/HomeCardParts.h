#pragma once

// What each card of the Home row is made from, card by card. The application gives every card its
// parts; a card left without them is left out of the row (a test gives only the cards it looks at).
//
//   HomeCardParts cards;
//   cards.focus.emplace(timers);
//   HomeModule home(settings, clock, cards);   // the row may show the focus card, nothing else

#include <optional>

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
class FavoriteApps;
class MediaService;
class MeetingActions;
class NotesStore;
class PowerInfo;
class ShelfStore;
class TimerCenter;
class Workspace;

struct HomeCardParts {
    struct Favorites {
        FavoriteApps& favorites;
        ActivityCenter& activity;  // the card's toasts
        Workspace& workspace;      // launching
    };
    struct Music {
        MediaService& media;
        AppCatalog* apps;  // the players' entries (their icons); none: no icons
    };
    struct Agenda {
        CalendarService& calendar;
        MeetingActions* meetings;  // none: no "Entrar" on meetings
    };
    struct Focus {
        TimerCenter& timers;
    };
    struct Shelf {
        ShelfStore& shelf;
        Workspace& workspace;  // reveals
    };
    struct Notes {
        NotesStore& notes;
        ActivityCenter& activity;
    };
    struct Clipboard {
        ClipboardStore& clipboard;
        ClipboardMonitor& monitor;
        ActivityCenter& activity;
    };
    struct System {
        PowerInfo& power;
        AudioService& audio;
        CaptureDeviceActivity& captureActivity;
    };
    struct Captures {
        CaptureStore& captures;
        CaptureActions& actions;  // the screenshot command and the recorder
    };

    std::optional<Favorites> favorites;
    std::optional<Music> music;
    std::optional<Agenda> agenda;
    std::optional<Focus> focus;
    std::optional<Shelf> shelf;
    std::optional<Notes> notes;
    std::optional<Clipboard> clipboard;
    std::optional<System> system;
    std::optional<Captures> captures;
};

}  // namespace velto
