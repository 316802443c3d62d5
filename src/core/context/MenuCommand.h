#pragma once

// One command of another application's menu bar, as the menu reader finds it: its title path from
// the menu-bar entry down, whether it was enabled, and its keyboard shortcut.
//
//   MenuCommand save{{"Arquivo", "Salvar"}, true, MenuShortcut::fromKeyBinding("Ctrl+S", "Salvar")};
//   save.id();                    // "Arquivo › Salvar"
//   save.shortcut->display();     // "Ctrl+S"
//   save.shortcut->glyphs();      // "⌘S", the form the profiles store

#include "core/input/KeyCombo.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace velto {

struct MenuShortcut {
    // In the stored form of the profiles: command is Ctrl, option Alt, shift Shift, control Super.
    KeyCombo::Modifiers modifiers;
    // The key as the panel names keys: "S", "F5", "Delete", "Espaço", "←".
    QString key;

    // "Ctrl+Shift+S": written as every shortcut of the panel.
    QString display() const;
    // "⇧⌘S": ⌃ (Super), ⌥ (Alt), ⇧ (Shift) and ⌘ (Ctrl) in that order, then the key.
    QString glyphs() const;

    // The shortcut a toolkit writes for an item's action: Qt's "Ctrl+Shift+S" (the first of several
    // joined by ";"), GTK's "mnemonic;path;accelerator" with the accelerator "<Primary><Shift>e".
    // Qt writes an item's mnemonic ("Alt+A") where it has no shortcut: a lone Alt with a letter of
    // the title is taken for that, so no shortcut. None for an empty or unreadable binding.
    static std::optional<MenuShortcut> fromKeyBinding(const QString& binding, const QString& title);

    bool operator==(const MenuShortcut&) const = default;
};

struct MenuCommand {
    QStringList path;
    bool isEnabled = true;
    std::optional<MenuShortcut> shortcut;

    // The path joined by " › ".
    QString id() const { return path.join(QStringLiteral(" › ")); }
    QString title() const { return path.isEmpty() ? QString() : path.back(); }
    QString location() const { return path.mid(0, path.size() - 1).join(QStringLiteral(" › ")); }

    bool operator==(const MenuCommand&) const = default;
};

}  // namespace velto
