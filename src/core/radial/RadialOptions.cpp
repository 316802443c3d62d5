#include "core/radial/RadialOptions.h"

namespace velto {

QString title(RadialTrigger trigger) {
    switch (trigger) {
    // X11 never sees fn: its trigger is the right Ctrl key here.
    case RadialTrigger::fn: return QStringLiteral("Segurar Ctrl direito");
    case RadialTrigger::rightOption: return QStringLiteral("Segurar Alt direito");
    case RadialTrigger::rightCommand: return QStringLiteral("Segurar Super direito");
    case RadialTrigger::off: return QStringLiteral("Só pelo botão do notch");
    }
    return {};
}

QString title(RadialSize size) {
    switch (size) {
    case RadialSize::small: return QStringLiteral("Pequeno");
    case RadialSize::regular: return QStringLiteral("Médio");
    case RadialSize::large: return QStringLiteral("Grande");
    }
    return {};
}

QString title(RadialStyle style) {
    switch (style) {
    case RadialStyle::classic: return QStringLiteral("Clássico");
    case RadialStyle::glass: return QStringLiteral("Vidro líquido");
    }
    return {};
}

QString title(RadialRingKind ring) {
    switch (ring) {
    case RadialRingKind::context: return QStringLiteral("App em uso");
    case RadialRingKind::general: return QStringLiteral("Geral");
    case RadialRingKind::apps: return QStringLiteral("Apps");
    case RadialRingKind::music: return QStringLiteral("Música");
    case RadialRingKind::captures: return QStringLiteral("Capturas");
    case RadialRingKind::favorites: return QStringLiteral("Meu anel");
    }
    return {};
}

QString symbol(RadialRingKind ring) {
    switch (ring) {
    case RadialRingKind::context: return QStringLiteral("app.badge");
    case RadialRingKind::general: return QStringLiteral("circle.grid.3x3");
    case RadialRingKind::apps: return QStringLiteral("square.grid.2x2");
    case RadialRingKind::music: return QStringLiteral("music.note");
    case RadialRingKind::captures: return QStringLiteral("camera.viewfinder");
    case RadialRingKind::favorites: return QStringLiteral("star");
    }
    return {};
}

}  // namespace velto
