#include "ui/kit/NotchPalette.h"

#include <QCoreApplication>
#include <QHash>
#include <QWidget>

namespace velto::kit {

QColor srgb(double red, double green, double blue, double alpha) {
    return QColor::fromRgbF(static_cast<float>(red), static_cast<float>(green), static_cast<float>(blue),
                            static_cast<float>(alpha));
}

QColor white(double opacity) { return srgb(1, 1, 1, opacity); }
QColor black(double opacity) { return srgb(0, 0, 0, opacity); }
QColor errorRed() { return srgb(1.0, 0.42, 0.4); }

bool NotchPalette::operator==(const NotchPalette& o) const {
    // QColor compares spec and components exactly, which is what a value record wants.
    return background == o.background && primary == o.primary && secondary == o.secondary &&
           tertiary == o.tertiary && surface == o.surface && surfaceHover == o.surfaceHover &&
           separator == o.separator && isDark == o.isDark && accent == o.accent && accentEnd == o.accentEnd &&
           onAccent == o.onAccent && isSilver == o.isSilver;
}

QColor NotchPalette::color(PaletteRole role) const {
    switch (role) {
    case PaletteRole::background: return background;
    case PaletteRole::primary: return primary;
    case PaletteRole::secondary: return secondary;
    case PaletteRole::tertiary: return tertiary;
    case PaletteRole::surface: return surface;
    case PaletteRole::surfaceHover: return surfaceHover;
    case PaletteRole::separator: return separator;
    case PaletteRole::accent: return accent;
    case PaletteRole::accentEnd: return accentEnd;
    case PaletteRole::onAccent: return onAccent;
    }
    return primary;
}

namespace {
const QColor kSilver = srgb(0.96, 0.96, 0.97);
const QColor kSilverEnd = srgb(0.81, 0.81, 0.83);
const QColor kNearBlack = srgb(0.07, 0.07, 0.07);
}  // namespace

const NotchPalette& NotchPalette::dark() {
    static const NotchPalette p{srgb(0, 0, 0), white(0.94), white(0.58), white(0.34), white(0.07), white(0.13),
                                white(0.08),   true,        kSilver,     kSilverEnd,  kNearBlack,  true};
    return p;
}

const NotchPalette& NotchPalette::light() {
    static const NotchPalette p{srgb(0.965, 0.965, 0.965), black(0.86), black(0.54), black(0.32),
                                black(0.045),               black(0.085), black(0.07), false,
                                kSilver,                    kSilverEnd,   kNearBlack,  true};
    return p;
}

NotchPalette NotchPalette::forScheme(ColorScheme scheme, AccentChoice accent) {
    NotchPalette p = scheme == ColorScheme::dark ? dark() : light();
    p.isSilver = accent == AccentChoice::silver;
    if (!p.isSilver) {
        const Rgb c = rgb(accent);
        p.accent = srgb(c.red, c.green, c.blue);
        p.accentEnd = srgb(c.red, c.green, c.blue, 0.82);
        p.onAccent = kNearBlack;
    } else if (scheme == ColorScheme::light) {
        // Silver reads as a dark grey on the light scheme, with white content on it.
        p.accent = srgb(0.2, 0.2, 0.22);
        p.accentEnd = srgb(0.08, 0.08, 0.09);
        p.onAccent = srgb(1, 1, 1);
    }
    return p;
}

ColorScheme colorScheme(ThemePreference theme, ColorScheme desktop) {
    switch (theme) {
    case ThemePreference::light: return ColorScheme::light;
    case ThemePreference::dark: return ColorScheme::dark;
    case ThemePreference::system: return desktop;
    }
    return desktop;
}

namespace {
QHash<const QWidget*, NotchPalette>& installed() {
    static QHash<const QWidget*, NotchPalette> table;
    return table;
}

void notifyTree(QWidget* root) {
    const QEvent::Type type = kit::paletteChangeEvent();
    root->update();
    QEvent self(type);
    QCoreApplication::sendEvent(root, &self);
    for (QWidget* w : root->findChildren<QWidget*>()) {
        QEvent e(type);
        QCoreApplication::sendEvent(w, &e);
        w->update();
    }
}
}  // namespace

QEvent::Type paletteChangeEvent() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

bool installPalette(QWidget* root, const NotchPalette& palette) {
    if (!root) return false;
    auto& table = installed();
    auto it = table.find(root);
    if (it != table.end()) {
        if (*it == palette) return false;
        *it = palette;
    } else {
        if (paletteOf(root) == palette) {
            // Equal to what the widget already sees: record it, but nothing needs a repaint.
            table.insert(root, palette);
            QObject::connect(root, &QObject::destroyed, [root] { installed().remove(root); });
            return false;
        }
        table.insert(root, palette);
        QObject::connect(root, &QObject::destroyed, [root] { installed().remove(root); });
    }
    notifyTree(root);
    return true;
}

const NotchPalette& paletteOf(const QWidget* widget) {
    const auto& table = installed();
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        auto it = table.constFind(w);
        if (it != table.constEnd()) return *it;
    }
    return NotchPalette::dark();
}

}  // namespace velto::kit
