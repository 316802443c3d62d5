#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace velto {

// The window system the program starts on. In a Wayland session Qt would start it as a native
// Wayland client, where a window cannot place itself at the top of the screen nor take a global
// key: nothing would show and the hot keys would fail. Then it starts on X11 through XWayland,
// unless the user chose a platform in QT_QPA_PLATFORM.
struct SessionPlatform {
    QByteArray platform;  // what QT_QPA_PLATFORM is set to; empty: left as it is
    QString note;         // the line logged once at start; empty: nothing to say

    // `variable` reads the environment; `hasXcb` tells whether Qt's xcb plug-in is installed.
    static SessionPlatform choose(const std::function<QByteArray(const char*)>& variable, bool hasXcb);
    // Whether Qt's xcb plug-in is where Qt looks for platform plug-ins.
    static bool xcbPluginInstalled();
    // Chooses from this process's environment, sets the variable and logs the note. Before the
    // application object is made and before any thread starts.
    static void apply();
};

}  // namespace velto
