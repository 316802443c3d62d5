#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

namespace velto {

struct KeyCombo;

// The text shown for a key: special keys by a fixed table, every other key by what the current
// keyboard layout types for it. The layout is the platform's; it is handed in as a function
// returning the key's unmodified text, or an empty text when the layout has none.
namespace KeyNames {

using LayoutText = std::function<QString(std::uint32_t keyCode)>;

// The fixed name of a special key (space, return, arrows, F1 to F12, ...), none for others.
std::optional<QString> special(std::uint32_t keyCode);

// The special name; else the layout's text in upper case; else "#" and the code.
QString name(std::uint32_t keyCode, const LayoutText& layout = {});

// The modifier glyphs followed directly by the key's name: "⌃⌥N".
QString display(const KeyCombo& combo, const LayoutText& layout = {});

}  // namespace KeyNames
}  // namespace velto
