#include "core/input/KeyNames.h"

#include <QStringList>

#include <array>
#include <utility>

namespace velto::KeyNames {

namespace {
struct Special {
    std::uint32_t code;
    const char* name;
};

constexpr std::array<Special, 26> specialKeys{{
    {49, "Espaço"}, {36, "Enter"}, {48, "Tab"},  {51, "Backspace"}, {117, "Delete"}, {53, "Esc"},
    {123, "←"},     {124, "→"},    {126, "↑"},   {125, "↓"},        {115, "Home"},   {119, "End"},
    {116, "PgUp"},  {121, "PgDown"}, {122, "F1"}, {120, "F2"},      {99, "F3"},      {118, "F4"},
    {96, "F5"},     {97, "F6"},    {98, "F7"},   {100, "F8"},       {101, "F9"},     {109, "F10"},
    {103, "F11"},   {111, "F12"},
}};
}  // namespace

std::optional<QString> special(std::uint32_t keyCode) {
    for (const auto& s : specialKeys)
        if (s.code == keyCode) return QString::fromUtf8(s.name);
    return std::nullopt;
}

QString name(std::uint32_t keyCode, const LayoutText& layout) {
    if (auto fixed = special(keyCode)) return *fixed;
    if (layout) {
        const QString typed = layout(keyCode);
        // Full upper-casing: a letter without a single capital form may become two.
        if (!typed.isEmpty()) return typed.toUpper();
    }
    return QStringLiteral("#") + QString::number(keyCode);
}

QString shortcut(KeyCombo::Modifiers modifiers, const QString& key, Command command) {
    using M = KeyCombo::Modifiers;
    const bool commandIsCtrl = command == Command::ctrl && modifiers.contains(M::command);
    QStringList parts;
    if (modifiers.contains(M::control) || commandIsCtrl) parts << QStringLiteral("Ctrl");
    if (modifiers.contains(M::option)) parts << QStringLiteral("Alt");
    if (modifiers.contains(M::shift)) parts << QStringLiteral("Shift");
    if (modifiers.contains(M::command) && !commandIsCtrl) parts << QStringLiteral("Super");
    if (!key.isEmpty()) parts << key;
    return parts.join(QLatin1Char('+'));
}

QString display(const KeyCombo& combo, const LayoutText& layout) {
    return shortcut(combo.modifiers, name(combo.keyCode, layout));
}

}  // namespace velto::KeyNames
