#include "core/actions/ActionCatalog.h"

#include <QtGlobal>

namespace velto {

void ActionCatalog::registerAction(std::shared_ptr<NotchAction> action) {
    Q_ASSERT(action);
    const QString id = action->id();
    for (const auto& existing : m_actions)
        if (existing->id() == id) qFatal("Drop action registered twice: %s", qPrintable(id));
    m_actions.push_back(std::move(action));
}

std::vector<std::shared_ptr<NotchAction>> ActionCatalog::actions(const std::vector<DroppedItem>& items) const {
    std::vector<std::shared_ptr<NotchAction>> applicable;
    if (items.empty()) return applicable;
    for (const auto& action : m_actions)
        if (action->isAvailable(items)) applicable.push_back(action);
    return applicable;
}

}  // namespace velto
