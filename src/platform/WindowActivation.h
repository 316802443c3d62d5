#pragma once

// Bringing an ordinary window of ours to the front when another launch asked for it. Window
// managers that prevent focus stealing let a window up only for a recent user action; a launch
// from a menu or a terminal carries one in its startup id (DESKTOP_STARTUP_ID), which the later
// process hands over to the running one.

#include <QString>

class QWindow;

namespace velto::windowactivation {

// The X time stamp the id carries after "_TIME" ("app-123-host_TIME4567" → 4567); 0 for none.
quint32 startupTime(const QString& startupID);

// "remove: ID=<id>" with the characters the startup-notification syntax quotes (space, quote,
// backslash) escaped: the message that ends the launch's busy cursor.
QByteArray removeMessage(const QString& startupID);

// Before the window is shown: the launch's id and time go on it, for the window manager to read
// when it maps. Nothing without an id or off X11.
void prepare(QWindow* window, const QString& startupID);
// After it is shown and raised: asks the window manager to activate it with the launch's time,
// and ends the launch's startup notification. Off X11, or without an id, Qt's own activation.
void activate(QWindow* window, const QString& startupID);

// After a window of ours is shown: asks the window manager to give it the keyboard for the user's
// action at `time` (the window system's time of the key press or click that asked for it). The
// window's user time and the request both carry it, so focus-stealing prevention lets it
// through. With 0, Qt's own request only.
void activateAt(QWindow* window, quint32 time);

}  // namespace velto::windowactivation
