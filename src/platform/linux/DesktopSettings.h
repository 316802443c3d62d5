#pragma once

// The desktop's own settings, read the two ways a Linux desktop offers them: the settings portal
// on the session bus, and GNOME's settings tool. Both are time-boxed, since either may be missing
// or slow to start; call them at start-up, never while painting.

#include "platform/DesktopPreferences.h"

#include <QString>
#include <QVariant>

#include <optional>

namespace velto::desktop {

// org.freedesktop.portal.Settings.Read(group, key), its value unwrapped; none when no portal
// answers within a moment or it has no such setting.
std::optional<QVariant> readPortalSetting(const QString& group, const QString& key);

// A value of the portal, which arrives wrapped once or twice in a variant depending on its version.
QVariant unwrapPortalValue(QVariant value);

// Starts GNOME's settings tool at a panel ("online-accounts"), without waiting for it; false
// when it is not installed or did not start.
bool openGnomeSettings(const QString& panel);

// The output of `gsettings get org.gnome.desktop.interface <key>`; none without the tool or
// when it fails or hangs.
std::optional<QString> gnomeInterfaceSetting(const QString& key);
// The same for any schema: `gsettings get <schema> <key>`.
std::optional<QString> gnomeSetting(const QString& schema, const QString& key);

// The local file a `gsettings get org.gnome.desktop.background picture-uri` output names
// ("'file:///usr/share/backgrounds/a%20b.jpg'" is "/usr/share/backgrounds/a b.jpg"); none when
// it is empty, not a local file, or a slideshow description (.xml).
std::optional<QString> pictureFromGnomeUri(const QString& output);

// What the two sources say; none when the value states no preference.
// The portal's org.freedesktop.appearance color-scheme: 1 prefers dark, 2 prefers light.
std::optional<ColorScheme> schemeFromPortalValue(uint value);
// `gsettings get org.gnome.desktop.interface color-scheme` ("'prefer-dark'"), or gtk-theme.
std::optional<ColorScheme> schemeFromGnomeColorScheme(const QString& output);
std::optional<ColorScheme> schemeFromGtkThemeName(const QString& output);
// `gsettings get org.gnome.desktop.interface enable-animations`: reduced motion when animations
// are off; none when the output is not a boolean.
std::optional<bool> reducedMotionFromGnomeAnimations(const QString& output);

}  // namespace velto::desktop
