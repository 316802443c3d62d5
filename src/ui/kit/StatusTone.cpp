#include "ui/kit/StatusTone.h"

#include "ui/kit/NotchPalette.h"

namespace velto::kit {

QColor statusColor(StatusTone tone, const QColor& ground) {
    struct Shades {
        QColor onLight, onDark;
    };
    const Shades shades = [tone]() -> Shades {
        switch (tone) {
        case StatusTone::warning: break;
        case StatusTone::error: return {QColor(0xA5, 0x1D, 0x12), QColor(0xFF, 0x8A, 0x80)};
        case StatusTone::success: return {QColor(0x15, 0x64, 0x29), QColor(0x4C, 0xC7, 0x64)};
        }
        return {QColor(0x8F, 0x45, 0x00), QColor(0xF5, 0xA5, 0x24)};
    }();
    return contrastRatio(shades.onLight, ground) >= contrastRatio(shades.onDark, ground) ? shades.onLight : shades.onDark;
}

}  // namespace velto::kit
