#pragma once

#include "ui/kit/NotchPalette.h"

#include <QColor>
#include <QWidget>

#include <optional>

namespace velto::kit {

// A colour that is either a palette role or fixed.
class Ink {
public:
    Ink(PaletteRole role = PaletteRole::primary) : m_role(role) {}
    Ink(const QColor& color) : m_color(color) {}
    QColor resolve(const QWidget* widget) const { return m_color ? *m_color : paletteOf(widget).color(m_role); }

private:
    PaletteRole m_role = PaletteRole::primary;
    std::optional<QColor> m_color;
};

}  // namespace velto::kit
