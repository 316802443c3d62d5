#pragma once

// The desktop's light or dark preference, for the `system` theme.
//
//   kit::loadDesktopAppearance();                 // once at start-up: may ask D-Bus or run gsettings
//   ColorScheme s = colorScheme(settings.theme, kit::desktopColorScheme());   // cheap, any time
//
// Nothing here runs while painting: desktopColorScheme() only returns what was loaded (dark
// until then, and when the desktop states no preference).

#include "ui/kit/Palette.h"

#include <QString>

#include <optional>

namespace velto::kit {

// Reads the desktop preference once (Qt's style hints where the Qt version has them, the
// desktop portal's appearance setting, then GNOME's settings) and keeps it.
void loadDesktopAppearance();
ColorScheme desktopColorScheme();
// For tests and for a later change notification.
void setDesktopColorScheme(ColorScheme scheme);

// Parsers of the two desktop sources; none when the value states no preference.
// The portal's org.freedesktop.appearance color-scheme: 1 prefers dark, 2 prefers light.
std::optional<ColorScheme> schemeFromPortalValue(uint value);
// The output of `gsettings get org.gnome.desktop.interface color-scheme` (or gtk-theme).
std::optional<ColorScheme> schemeFromGnomeColorScheme(const QString& output);
std::optional<ColorScheme> schemeFromGtkThemeName(const QString& output);

}  // namespace velto::kit
