#include "ui/panel/InternalDropTargets.h"

namespace velto {

InternalDropTargets& InternalDropTargets::shared() {
    static InternalDropTargets* registry = new InternalDropTargets;
    return *registry;
}

void InternalDropTargets::add(const QString& id, QWidget* view, Action action) {
    m_targets[id] = Target{view, std::move(action)};
    connect(view, &QObject::destroyed, this, [this, id, view] {
        auto it = m_targets.find(id);
        if (it != m_targets.end() && (!it->second.view || it->second.view == view)) m_targets.erase(it);
    });
}

void InternalDropTargets::remove(const QString& id) { m_targets.erase(id); }

std::optional<std::pair<QString, InternalDropTargets::Target>> InternalDropTargets::target(QPoint global) const {
    for (const auto& [id, target] : m_targets) {
        QWidget* view = target.view;
        if (!view || !view->isVisible()) continue;
        if (view->rect().contains(view->mapFromGlobal(global))) return std::make_pair(id, target);
    }
    return std::nullopt;
}

void InternalDropTargets::setHovered(const std::optional<QString>& id) {
    if (id == m_hovered) return;
    m_hovered = id;
    Q_EMIT hoveredChanged();
}

}  // namespace velto
