#pragma once

#include "core/input/KeyCombo.h"
#include "core/persistence/JsonCoding.h"

#include <QString>

#include <array>
#include <optional>

namespace velto {

struct AppSettings;

// The four system-wide shortcuts. The order of allHotKeyActions is the order of registration,
// so when two share a combination the later one is refused.
enum class HotKeyAction { toggle, newNote, clipboard, search };

inline constexpr std::array<HotKeyAction, 4> allHotKeyActions{HotKeyAction::toggle, HotKeyAction::newNote,
                                                              HotKeyAction::clipboard, HotKeyAction::search};

template <>
struct json::EnumTable<HotKeyAction> {
    static constexpr std::array<std::pair<HotKeyAction, std::string_view>, 4> entries{
        {{HotKeyAction::toggle, "toggle"},
         {HotKeyAction::newNote, "newNote"},
         {HotKeyAction::clipboard, "clipboard"},
         {HotKeyAction::search, "search"}}};
};

namespace hotKeyAction {

QString rawValue(HotKeyAction action);
std::optional<HotKeyAction> fromRawValue(const QString& raw);
// The name used in messages ("Abrir e fechar o painel").
QString title(HotKeyAction action);
bool isEnabled(HotKeyAction action, const AppSettings& settings);
KeyCombo combo(HotKeyAction action, const AppSettings& settings);
// The shortcut of a settings record with every default.
KeyCombo defaultCombo(HotKeyAction action);

}  // namespace hotKeyAction
}  // namespace velto
