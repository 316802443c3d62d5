#pragma once

// What the toolbar's keys and tools reach: the services they drive and the application's
// commands. References to the container's services, handed around by value.
//
//   ToolbarServices services{.context = ..., .keystrokes = ..., ...};
//   SmartActions::perform(item, services, &model);

#include "system/context/ContextService.h"

namespace velto {

class Accessibility;
class ActivityCenter;
class AppCommands;
class CalendarService;
class CaptureActions;
class Clock;
class JobCenter;
class KeystrokeSender;
class MenuBarService;
class NotesStore;
class Pasteboard;
class ProfileStore;
class ScreenGrabber;
class ShelfStore;
class SyntheticInput;
class TimerCenter;
class WindowList;
class Workspace;

struct ToolbarServices {
    ContextService& context;
    KeystrokeSender& keystrokes;
    MenuBarService& menus;
    ProfileStore& profiles;
    ActivityCenter& activity;
    JobCenter& jobs;
    Pasteboard& pasteboard;
    Workspace& workspace;
    ShelfStore& shelf;
    NotesStore& notes;
    TimerCenter& timers;
    CalendarService& calendar;
    Clock& clock;
    // The web page buttons of a meeting are found and pressed through these.
    Accessibility& accessibility;
    SyntheticInput& input;
    WindowList& windows;
    AppCommands& commands;
    // The screenshot command (none: the capture tools say they are not available).
    CaptureActions* captures = nullptr;
    // The picture of the screens the colour pick freezes (none: the root window's image).
    ScreenGrabber* grabber = nullptr;
};

}  // namespace velto
