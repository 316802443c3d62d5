#pragma once

#include "platform/DesktopControl.h"

#include <map>

namespace velto {

// Desktop settings a test sets; a setting left out of `states` is unavailable, and `refusal`
// makes every change fail with that reason.
class MemoryDesktopControl final : public DesktopControl {
public:
    std::optional<bool> state(DesktopSetting setting) const override {
        const auto found = states.find(setting);
        if (found == states.end()) return std::nullopt;
        return found->second;
    }
    std::expected<void, QString> set(DesktopSetting setting, bool on) override {
        ++changes;
        if (!states.contains(setting)) return std::unexpected(QStringLiteral("Indisponível neste ambiente"));
        if (!refusal.isEmpty()) return std::unexpected(refusal);
        states[setting] = on;
        return {};
    }

    std::map<DesktopSetting, bool> states;
    QString refusal;
    int changes = 0;
};

}  // namespace velto
