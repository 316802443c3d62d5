#include "app/SessionPlatform.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

using namespace velto;

TEST(SessionPlatform, AWaylandSessionStartsOnXWaylandUnlessTheUserChoseOrX11CannotStart) {
    struct Case {
        const char* name;
        std::map<std::string, QByteArray> environment;
        bool hasXcb;
        QByteArray platform;
        QString note;
    };
    const QString xwayland = QStringLiteral("Sessão Wayland: usando X11 (XWayland), plataforma xcb");
    const Case cases[] = {
        {"an X11 session", {{"DISPLAY", ":0"}, {"XDG_SESSION_TYPE", "x11"}}, true, {}, {}},
        {"no session type, no Wayland display", {{"DISPLAY", ":0"}}, true, {}, {}},
        {"a Wayland display", {{"DISPLAY", ":0"}, {"WAYLAND_DISPLAY", "wayland-0"}}, true, "xcb", xwayland},
        {"a Wayland session type", {{"DISPLAY", ":1"}, {"XDG_SESSION_TYPE", "wayland"}}, true, "xcb", xwayland},
        {"the user's platform",
         {{"DISPLAY", ":0"}, {"WAYLAND_DISPLAY", "wayland-0"}, {"QT_QPA_PLATFORM", "wayland"}},
         true,
         {},
         QStringLiteral("Sessão Wayland: a plataforma de QT_QPA_PLATFORM (wayland) é mantida")},
        {"no xcb plug-in",
         {{"DISPLAY", ":0"}, {"WAYLAND_DISPLAY", "wayland-0"}},
         false,
         {},
         QStringLiteral("Sessão Wayland sem o plug-in xcb do Qt: o notch e os atalhos globais não funcionam")},
        {"no XWayland",
         {{"WAYLAND_DISPLAY", "wayland-0"}, {"XDG_SESSION_TYPE", "wayland"}},
         true,
         {},
         QStringLiteral("Sessão Wayland sem X11 (XWayland): o notch e os atalhos globais não funcionam")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SessionPlatform chosen = SessionPlatform::choose(
            [&c](const char* name) {
                const auto found = c.environment.find(name);
                return found == c.environment.end() ? QByteArray() : found->second;
            },
            c.hasXcb);
        EXPECT_EQ(chosen.platform, c.platform);
        EXPECT_EQ(chosen.note, c.note);
    }
}

TEST(SessionPlatform, TheXcbPlugInIsFoundWhereQtLooksForIt) {
    // The test itself runs on a platform plug-in of this Qt; xcb is among those the project installs.
    EXPECT_TRUE(SessionPlatform::xcbPluginInstalled());
}
