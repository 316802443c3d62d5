#pragma once

#include "platform/LoginItem.h"

#include <optional>

namespace velto {

class MemoryLoginItem final : public LoginItem {
public:
    LoginItemStatus status() override { return current; }
    std::expected<void, QString> registerItem() override {
        if (refusal) return std::unexpected(*refusal);
        current = registersAs;
        return {};
    }
    std::expected<void, QString> unregisterItem() override {
        if (refusal) return std::unexpected(*refusal);
        current = LoginItemStatus::notRegistered;
        return {};
    }
    void openSettings() override { ++settingsOpened; }

    LoginItemStatus current = LoginItemStatus::notRegistered;
    LoginItemStatus registersAs = LoginItemStatus::enabled;
    std::optional<QString> refusal;
    int settingsOpened = 0;
};

}  // namespace velto
