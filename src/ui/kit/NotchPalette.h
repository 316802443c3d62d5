#pragma once

// The notch theme. Every view draws with the palette its nearest installer gave it:
//
//   kit::installPalette(rootView, kit::NotchPalette::forScheme(ColorScheme::dark, settings.accent));
//   ...
//   void MyView::paintEvent(QPaintEvent*) {
//       const kit::NotchPalette& p = kit::paletteOf(this);   // the dark base when nothing is installed
//       painter.fillRect(r, p.surface);
//   }
//
// Installing an equal palette does nothing; a different one repaints the installer and every
// widget below it; each of them also receives kit::paletteChangeEvent() to refresh cached colours.

#include "core/settings/SettingsEnums.h"
#include "platform/DesktopPreferences.h"

#include <QColor>
#include <QEvent>
#include <QPalette>

class QWidget;

namespace velto::kit {

// The colour roles of the palette, for widgets that are told which one to use.
enum class PaletteRole {
    background,
    primary,
    secondary,
    tertiary,
    surface,
    surfaceHover,
    separator,
    accent,
    accentEnd,
    onAccent,
};

struct NotchPalette {
    QColor background;
    QColor primary;
    QColor secondary;
    QColor tertiary;
    QColor surface;
    QColor surfaceHover;
    QColor separator;
    bool isDark = true;
    QColor accent;
    QColor accentEnd;
    QColor onAccent;
    bool isSilver = true;

    bool operator==(const NotchPalette& other) const;

    QColor color(PaletteRole role) const;

    static const NotchPalette& dark();
    static const NotchPalette& light();
    static NotchPalette forScheme(ColorScheme scheme, AccentChoice accent);
};

// An opaque sRGB colour from components in 0...1, and white/black at an opacity.
QColor srgb(double red, double green, double blue, double alpha = 1.0);
QColor white(double opacity);
QColor black(double opacity);

// The opacity a disabled control is drawn at: its secondary text still reads at 3:1.
double disabledOpacity(const NotchPalette& palette);
// `top` laid over an opaque `bottom` (alpha ignored), as painting one over the other gives.
QColor over(const QColor& top, const QColor& bottom);
// The WCAG contrast ratio (1 to 21) of `foreground`, laid over the opaque `ground`, against it.
double contrastRatio(const QColor& foreground, const QColor& ground);

// The colour scheme a window shows for a theme preference; `system` follows the desktop.
ColorScheme colorScheme(ThemePreference theme, ColorScheme desktop);

// The Qt palette of the windows a view opens (menus, tool tips) in the notch palette's colours:
// an opaque ground, its text at the palette's strengths, the accent as the highlight. Menus and
// tool tips opened from a view a palette reaches take it by themselves.
QPalette qtPalette(const NotchPalette& palette);
// Whether a palette was installed on `widget` or one of its ancestors.
bool hasInstalledPalette(const QWidget* widget);

// Installs `palette` for `root` and everything below it. Returns false when it was already installed.
bool installPalette(QWidget* root, const NotchPalette& palette);
// The palette installed on `widget` or its nearest ancestor; the dark base when there is none.
const NotchPalette& paletteOf(const QWidget* widget);

// The event a widget receives when the palette above it changed (after it has been installed).
QEvent::Type paletteChangeEvent();

}  // namespace velto::kit
