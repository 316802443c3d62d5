#pragma once

// The desktop's light or dark preference, for the `system` theme.
//
//   kit::loadDesktopAppearance();                 // once at start-up: may ask D-Bus or run gsettings
//   ColorScheme s = colorScheme(settings.theme, kit::desktopColorScheme());   // cheap, any time
//
// Nothing here runs while painting: desktopColorScheme() only returns what was loaded (dark
// until then, and when the desktop states no preference).

#include "ui/kit/Palette.h"

#include <QDBusMessage>
#include <QObject>
#include <QString>

#include <optional>



namespace velto::kit {

// Reads the desktop preference (Qt's style hints where the Qt version has them, the desktop
// portal's appearance setting, then GNOME's settings) and keeps it; from then on the portal's
// change signal keeps it current.
void loadDesktopAppearance();
ColorScheme desktopColorScheme();
// Sets the kept preference; a different value is announced through desktopAppearance().
void setDesktopColorScheme(ColorScheme scheme);

// Announces a change of the desktop's preference (main thread).
class DesktopAppearance : public QObject {
    Q_OBJECT
public:
    static DesktopAppearance& shared();

Q_SIGNALS:
    void changed();

private Q_SLOTS:
    // The portal's SettingChanged(group, key, value).
    void portalSettingChanged(const QDBusMessage& message);
};

// Parsers of the two desktop sources; none when the value states no preference.
// The portal's org.freedesktop.appearance color-scheme: 1 prefers dark, 2 prefers light.
std::optional<ColorScheme> schemeFromPortalValue(uint value);
// The output of `gsettings get org.gnome.desktop.interface color-scheme` (or gtk-theme).
std::optional<ColorScheme> schemeFromGnomeColorScheme(const QString& output);
std::optional<ColorScheme> schemeFromGtkThemeName(const QString& output);

}  // namespace velto::kit
