#pragma once

// The shortcuts' texts as the panel names them, read by its hints and tooltips.

#include "system/hotkeys/HotKeyAction.h"

#include <QString>

#include <optional>

namespace velto {

class HotKeyTexts {
public:
    virtual ~HotKeyTexts() = default;
    // "Ctrl+Alt+N"; none when the action is disabled or its shortcut is not registered.
    virtual std::optional<QString> displayString(HotKeyAction action) const = 0;
};

}  // namespace velto
