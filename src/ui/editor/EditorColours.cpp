#include "ui/editor/EditorColours.h"

namespace velto::editor_colours {

QColor underPage(const kit::NotchPalette& pal) {
    return pal.isDark ? kit::srgb(0.11, 0.11, 0.12) : kit::srgb(0.87, 0.87, 0.89);
}

QPalette windowPalette(const kit::NotchPalette& pal, const QPalette& base) {
    const QColor window = pal.isDark ? kit::srgb(0.16, 0.16, 0.17) : kit::srgb(0.95, 0.95, 0.96);
    const QColor text = pal.isDark ? kit::srgb(0.92, 0.92, 0.93) : kit::srgb(0.1, 0.1, 0.11);
    QPalette qp = base;
    qp.setColor(QPalette::Window, window);
    qp.setColor(QPalette::WindowText, text);
    qp.setColor(QPalette::Text, text);
    qp.setColor(QPalette::ButtonText, text);
    qp.setColor(QPalette::Button, pal.isDark ? kit::srgb(0.3, 0.3, 0.31) : kit::srgb(1, 1, 1));
    qp.setColor(QPalette::Base, underPage(pal));
    qp.setColor(QPalette::Highlight, kit::srgb(0.04, 0.52, 1.0));
    qp.setColor(QPalette::HighlightedText, kit::srgb(1, 1, 1));
    qp.setColor(QPalette::Mid, pal.isDark ? kit::white(0.12) : kit::black(0.15));
    qp.setColor(QPalette::Disabled, QPalette::ButtonText, pal.isDark ? kit::white(0.35) : kit::black(0.3));
    return qp;
}

}  // namespace velto::editor_colours
