#include "ui/kit/NotchPalette.h"

#include <QApplication>
#include <QCoreApplication>
#include <QHash>
#include <QMenu>
#include <QPalette>
#include <QPointer>
#include <QToolTip>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace velto::kit {

QColor srgb(double red, double green, double blue, double alpha) {
    return QColor::fromRgbF(static_cast<float>(red), static_cast<float>(green), static_cast<float>(blue),
                            static_cast<float>(alpha));
}

QColor white(double opacity) { return srgb(1, 1, 1, opacity); }
QColor black(double opacity) { return srgb(0, 0, 0, opacity); }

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

// Secondary and tertiary text reach 4.5:1 on the panel and on its surfaces, hovered too, in both
// schemes (the tertiary role carries captions and empty-state texts, not only hints).
const NotchPalette& NotchPalette::dark() {
    static const NotchPalette p{srgb(0, 0, 0), white(0.94), white(0.62), white(0.5), white(0.07), white(0.13),
                                white(0.08),   true,        kSilver,     kSilverEnd, kNearBlack,  true};
    return p;
}

const NotchPalette& NotchPalette::light() {
    static const NotchPalette p{srgb(0.965, 0.965, 0.965), black(0.86), black(0.66), black(0.56),
                                black(0.045),               black(0.085), black(0.07), false,
                                kSilver,                    kSilverEnd,   kNearBlack,  true};
    return p;
}

double disabledOpacity(const NotchPalette& palette) { return palette.isDark ? 0.62 : 0.72; }

namespace {
double linear(double channel) {
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}
double luminance(const QColor& c) {
    return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
}
QColor composed(const QColor& top, const QColor& bottom) {
    const double a = top.alphaF();
    auto mix = [a](double t, double b) { return t * a + b * (1 - a); };
    return QColor::fromRgbF(float(mix(top.redF(), bottom.redF())), float(mix(top.greenF(), bottom.greenF())),
                            float(mix(top.blueF(), bottom.blueF())));
}
}  // namespace

QColor over(const QColor& top, const QColor& bottom) { return composed(top.toRgb(), bottom.toRgb()); }

double contrastRatio(const QColor& foreground, const QColor& ground) {
    const QColor solidGround = ground.toRgb();
    const double a = luminance(composed(foreground.toRgb(), solidGround)), b = luminance(solidGround);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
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

QPalette qtPalette(const NotchPalette& p) {
    // Menus and tool tips are opaque windows: the panel's ground, a step lighter on the dark
    // scheme so that a menu stands apart from the panel it opens over.
    const QColor ground = p.isDark ? over(p.surfaceHover, p.background) : over(white(0.7), p.background);
    const QColor text = over(p.primary, ground), secondary = over(p.secondary, ground), faint = over(p.tertiary, ground);
    const QColor line = over(p.isDark ? white(0.16) : black(0.14), ground);
    QPalette q;
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const bool disabled = group == QPalette::Disabled;
        const QColor ink = disabled ? faint : text;
        for (const QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::AlternateBase, QPalette::Button,
                                               QPalette::ToolTipBase})
            q.setColor(group, role, ground);
        for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText,
                                               QPalette::ToolTipText, QPalette::BrightText})
            q.setColor(group, role, ink);
        q.setColor(group, QPalette::PlaceholderText, disabled ? faint : secondary);
        q.setColor(group, QPalette::Highlight, over(p.accent, ground));
        q.setColor(group, QPalette::HighlightedText, disabled ? faint : over(p.onAccent, over(p.accent, ground)));
        q.setColor(group, QPalette::Light, over(p.isDark ? white(0.22) : white(1), ground));
        q.setColor(group, QPalette::Midlight, over(p.isDark ? white(0.18) : black(0.06), ground));
        q.setColor(group, QPalette::Mid, line);
        q.setColor(group, QPalette::Dark, line);
        q.setColor(group, QPalette::Shadow, over(black(p.isDark ? 0.6 : 0.25), ground));
        q.setColor(group, QPalette::Link, over(p.accent, ground));
    }
    return q;
}

bool hasInstalledPalette(const QWidget* widget) {
    const auto& table = installed();
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (table.contains(w)) return true;
    return false;
}

namespace {
// Menus and tool tips opened from a view that a palette reaches are drawn in that palette, not
// the desktop style's white and pale yellow: a menu at each showing (the theme may have changed
// since), a tool tip as it is asked for.
class PopupPalettes : public QObject {
public:
    static void hold() {
        static PopupPalettes* filter = nullptr;
        if (filter || !qobject_cast<QApplication*>(QCoreApplication::instance())) return;
        filter = new PopupPalettes(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(filter);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!watched->isWidgetType()) return false;
        auto* widget = static_cast<QWidget*>(watched);
        if (event->type() == QEvent::ToolTip) {
            m_tipFrom = widget;
            dressTip();
        } else if (event->type() == QEvent::Show) {
            if (auto* menu = qobject_cast<QMenu*>(widget)) {
                if (hasInstalledPalette(menu->parentWidget())) menu->setPalette(qtPalette(paletteOf(menu->parentWidget())));
            } else if (widget->inherits("QTipLabel")) {
                dressTip(widget);
            }
        }
        return false;
    }

private:
    explicit PopupPalettes(QObject* parent) : QObject(parent), m_desktopTip(QToolTip::palette()) {}

    // The tool tip label shown (or about to be) for the widget that asked last.
    void dressTip(QWidget* label = nullptr) {
        if (!label)
            for (QWidget* top : QApplication::topLevelWidgets())
                if (top->inherits("QTipLabel")) label = top;
        const bool ours = m_tipFrom && hasInstalledPalette(m_tipFrom);
        const QPalette palette = ours ? qtPalette(paletteOf(m_tipFrom)) : m_desktopTip;
        QToolTip::setPalette(palette);
        if (label) label->setPalette(palette);
    }

    QPointer<QWidget> m_tipFrom;
    const QPalette m_desktopTip;  // the style's, for tool tips of the other windows
};
}  // namespace

bool installPalette(QWidget* root, const NotchPalette& palette) {
    if (!root) return false;
    PopupPalettes::hold();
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
