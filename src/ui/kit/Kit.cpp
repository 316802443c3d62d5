#include "ui/kit/Kit.h"

#include "ui/kit/Appearance.h"
#include "ui/kit/SymbolCatalog.h"

namespace velto::kit {

void initialize() {
    SymbolCatalog::loadFont();
    // Reads the desktop once here, so that nothing asks it while painting.
    loadDesktopAppearance();
}

}  // namespace velto::kit
