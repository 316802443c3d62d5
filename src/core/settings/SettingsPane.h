#pragma once

#include <QString>

#include <array>
#include <optional>

namespace velto {

// The panes of the settings window, stored by their case names; what "open the settings" may
// name.
enum class SettingsPane { general, appearance, displays, modules, dazezAdezu, radial, privacy, data, about };

namespace settingspane {
const std::array<SettingsPane, 9>& allCases();
QString rawValue(SettingsPane pane);
// None for any text that is not a case name.
std::optional<SettingsPane> fromRawValue(const QString& raw);
}  // namespace settingspane

}  // namespace velto
