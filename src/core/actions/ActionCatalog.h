#pragma once

#include "core/actions/NotchAction.h"

#include <memory>
#include <vector>

namespace velto {

// The registry of drop actions, in registration order. Main thread only.
class ActionCatalog {
public:
    // Appends the action. Registering an id twice is a programming error and stops the process.
    void registerAction(std::shared_ptr<NotchAction> action);

    const std::vector<std::shared_ptr<NotchAction>>& actions() const { return m_actions; }

    // The registered actions that apply to the whole list, in registration order; none for an
    // empty list, although several actions would accept one.
    std::vector<std::shared_ptr<NotchAction>> actions(const std::vector<DroppedItem>& items) const;

private:
    std::vector<std::shared_ptr<NotchAction>> m_actions;
};

}  // namespace velto
