#include "ui/kit/Kit.h"

#include "ui/kit/SymbolCatalog.h"

namespace velto::kit {

void initialize() { SymbolCatalog::loadFont(); }

}  // namespace velto::kit
