#include "core/input/KeyCombo.h"

#include <algorithm>

namespace velto {

bool KeyCombo::isAcceptableGlobalShortcut() const {
    const Modifiers strong{Modifiers::control, Modifiers::option, Modifiers::command};
    if (!modifiers.isDisjoint(strong)) return true;
    return std::ranges::find(functionKeyCodes, keyCode) != functionKeyCodes.end();
}

Json toJson(const KeyCombo& combo) {
    return Json{{"keyCode", combo.keyCode}, {"modifiers", combo.modifiers.rawValue()}};
}

void fromJson(const Json& j, KeyCombo& combo) {
    combo.keyCode = json::field<std::uint32_t>(j, "keyCode");
    combo.modifiers = KeyCombo::Modifiers(json::field<std::uint32_t>(j, "modifiers"));
}

}  // namespace velto
