#pragma once

#include "core/input/KeyCombo.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

namespace velto {

// The text shown for a key, written as desktops here write shortcuts: "Ctrl+Alt+N", "Alt+Enter",
// "Shift+Super+Espaço". Special keys by a fixed table, every other key by what the current
// keyboard layout types for it. The layout is the platform's; it is handed in as a function
// returning the key's unmodified text, or an empty text when the layout has none. The stored
// forms (key codes and modifier bits) are never changed by what is shown.
namespace KeyNames {

using LayoutText = std::function<QString(std::uint32_t keyCode)>;

// What the stored command flag is on this desktop: Super for global hot keys (the platform grabs
// it as Super), Ctrl for the panel's own shortcuts and keystrokes sent to applications.
enum class Command { super, ctrl };

// The fixed name of a special key (space, return, arrows, F1 to F12, ...), none for others.
std::optional<QString> special(std::uint32_t keyCode);

// The special name; else the layout's text in upper case; else "#" and the code.
QString name(std::uint32_t keyCode, const LayoutText& layout = {});

// The held modifiers and then the key, joined by "+", modifiers in the order Ctrl, Alt, Shift,
// Super: shortcut({control, option}, "M") is "Ctrl+Alt+M". Bits outside the four flags are not
// shown; with `Command::ctrl` a command held with control is one Ctrl.
QString shortcut(KeyCombo::Modifiers modifiers, const QString& key, Command command = Command::super);

// A global hot key as shown: shortcut() of its modifiers and name().
QString display(const KeyCombo& combo, const LayoutText& layout = {});

}  // namespace KeyNames
}  // namespace velto
