#pragma once

#include "ui/kit/NotchPalette.h"
#include "ui/kit/StatusTone.h"

#include <QColor>
#include <QWidget>

#include <optional>

namespace velto::kit {

// A colour that is a palette role, a status tone on the palette's ground, or fixed.
class Ink {
public:
    Ink(PaletteRole role = PaletteRole::primary) : m_role(role) {}
    Ink(StatusTone tone) : m_tone(tone) {}
    Ink(const QColor& color) : m_color(color) {}
    QColor resolve(const QWidget* widget) const {
        if (m_color) return *m_color;
        const NotchPalette& palette = paletteOf(widget);
        return m_tone ? statusColor(*m_tone, palette.background) : palette.color(m_role);
    }

private:
    PaletteRole m_role = PaletteRole::primary;
    std::optional<StatusTone> m_tone;
    std::optional<QColor> m_color;
};

}  // namespace velto::kit
