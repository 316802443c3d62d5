#pragma once

// What the toolbar's keys and tools reach: the services they drive and the application's
// commands. References to the container's services, handed around by value.
//
//   ToolbarServices services{.context = ..., .keystrokes = ..., ...};
//   SmartActions::perform(item, services, &model);

#include "system/context/ContextService.h"

#include <QFuture>
#include <QList>
#include <QUrl>

#include <expected>
#include <functional>
#include <optional>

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
class ShelfStore;
class SyntheticInput;
class TimerCenter;
class WindowList;
class Workspace;

struct ToolbarServices {
    using Selection = QFuture<std::expected<QList<QUrl>, ContextService::ContextError>>;
    using ColorDone = std::function<void(std::optional<QString> color)>;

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
    // Lets the user pick a colour on screen; `done` gets "#RRGGBB", or none when cancelled (none:
    // the colour tool says it is not available).
    std::function<void(ColorDone done)> pickColor;
    // The file manager's selection (none: the front-application service's, which no file manager
    // here answers).
    std::function<Selection()> selection;
};

}  // namespace velto
