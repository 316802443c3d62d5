#include "core/settings/SettingsPane.h"

namespace velto::settingspane {

namespace {
struct Named {
    SettingsPane pane;
    const char* raw;
};
constexpr Named kNames[] = {
    {SettingsPane::general, "general"},   {SettingsPane::appearance, "appearance"},
    {SettingsPane::displays, "displays"}, {SettingsPane::modules, "modules"},
    {SettingsPane::dazezAdezu, "dazezAdezu"}, {SettingsPane::radial, "radial"},
    {SettingsPane::privacy, "privacy"},   {SettingsPane::data, "data"},
    {SettingsPane::about, "about"},
};
}  // namespace

const std::array<SettingsPane, 9>& allCases() {
    static const std::array<SettingsPane, 9> all = [] {
        std::array<SettingsPane, 9> list{};
        for (size_t i = 0; i < list.size(); ++i) list[i] = kNames[i].pane;
        return list;
    }();
    return all;
}

QString rawValue(SettingsPane pane) {
    for (const auto& n : kNames)
        if (n.pane == pane) return QString::fromLatin1(n.raw);
    return {};
}

std::optional<SettingsPane> fromRawValue(const QString& raw) {
    for (const auto& n : kNames)
        if (raw == QLatin1String(n.raw)) return n.pane;
    return std::nullopt;
}

}  // namespace velto::settingspane
