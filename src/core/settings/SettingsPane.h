#pragma once

#include "core/persistence/JsonCoding.h"

namespace velto {

// The panes of the settings window, in their order; the argument of the open-settings callback.
enum class SettingsPane { general, appearance, displays, modules, dazezAdezu, radial, privacy, data, about };

template <>
struct json::EnumTable<SettingsPane> {
    static constexpr std::array<std::pair<SettingsPane, std::string_view>, 9> entries{
        {{SettingsPane::general, "general"},
         {SettingsPane::appearance, "appearance"},
         {SettingsPane::displays, "displays"},
         {SettingsPane::modules, "modules"},
         {SettingsPane::dazezAdezu, "dazezAdezu"},
         {SettingsPane::radial, "radial"},
         {SettingsPane::privacy, "privacy"},
         {SettingsPane::data, "data"},
         {SettingsPane::about, "about"}}};
};

}  // namespace velto
