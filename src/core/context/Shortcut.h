#pragma once

// One key combination a toolbar key types into the application in front: a key text and the
// stored modifier bits (command 0x100, shift 0x200, option 0x800, control 0x1000; other bits are
// kept and mean nothing here).
//
//   Shortcut save(QStringLiteral("s"), KeyCombo::Modifiers::command);
//   save.display();            // "Ctrl+S"
//   Shortcut(QStringLiteral("f05"), {}).isNamedKey();   // true: a function key

#include "core/input/KeyCombo.h"
#include "core/persistence/JsonCoding.h"

#include <QString>

#include <optional>

namespace velto {

struct Shortcut {
    // A character, a named key ("space", "return", "tab", "esc", "delete", "forwardDelete",
    // "left", "right", "up", "down", "home", "end", "pageUp", "pageDown", matched exactly), or a
    // function key: "f" and a number from 1 to 20.
    QString key;
    KeyCombo::Modifiers modifiers;

    Shortcut() = default;
    // Stored as given: no case folding, no check.
    Shortcut(QString key, KeyCombo::Modifiers modifiers) : key(std::move(key)), modifiers(modifiers) {}

    // A row of the named keys, or a function key.
    bool isNamedKey() const;
    // The named key's own spelling for a text that differs from it at most in case ("PAGEUP" is
    // "pageUp"); none for any other text, function keys included.
    static std::optional<QString> namedKeySpelling(const QString& key);
    // The stored virtual key code of a named key or a function key (F1 to F20); none for others.
    std::optional<std::uint32_t> namedKeyCode() const;
    // The number of a function key: "f" followed by a decimal integer (a sign allowed, so "f05"
    // and "f+5" are F5) from 1 to 20; none for anything else, "F5" and "f21" included.
    static std::optional<int> functionKeyNumber(const QString& key);

    // The combination as the user sees it, written as every shortcut here (KeyNames::shortcut)
    // with the modifiers the keystroke reaches the application with: command and control are
    // Ctrl, control held with command adds Alt, option is Alt, shift is Shift ("Ctrl+Alt+F" for
    // control, command and f). The key: a named key's name ("Espaço", "Enter", "←", ...), "F" and
    // the number of a function key, else the key in upper case. An empty key leaves the modifiers
    // alone, no modifier the key alone.
    QString display() const;
    // The key's part of display().
    QString keyName() const;
    // The modifiers the application receives: control (Ctrl), option (Alt) and shift bits only.
    KeyCombo::Modifiers sentModifiers() const;

    bool operator==(const Shortcut&) const = default;
};

// {"key": text, "modifiers": raw word}; both required.
Json toJson(const Shortcut& shortcut);
void fromJson(const Json& j, Shortcut& shortcut);

}  // namespace velto
