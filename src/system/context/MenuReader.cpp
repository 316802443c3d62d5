#include "system/context/MenuReader.h"

#include <algorithm>

namespace velto::MenuReader {

namespace {

using accessible::menuTimeoutMs;
using F = AccessibleTree::Field;

// The window-level elements sit this far at most above a bar (GTK puts a filler between).
constexpr int barSearchDepth = 4;

bool isWindowRole(quint32 role) {
    return role == accessible::frame || role == accessible::window || role == accessible::dialog;
}

// A menu object without a title of its own between an entry and its items.
bool isMenuHolder(const AccessibleNode& node) {
    return node.role == accessible::popupMenu || (node.role == accessible::menu && node.name.isEmpty());
}

// The items of an entry or of an item with a submenu, read together.
std::vector<AccessibleNode> itemsOf(AccessibleTree& tree, const AccessibleNode& holder) {
    constexpr unsigned fields = F::role | F::name | F::states | F::children;
    std::vector<AccessibleNode> items = tree.describe(holder.children, fields, menuTimeoutMs);
    if (items.size() == 1 && items.front().answered && isMenuHolder(items.front()))
        items = tree.describe(items.front().children, fields, menuTimeoutMs);
    std::erase_if(items, [](const AccessibleNode& n) { return !n.answered; });
    return items;
}

bool isEnabled(const AccessibleNode& node) {
    // An item that does not say counts as enabled.
    return !node.answered || accessible::has(node.states, accessible::enabled);
}

// The Part's walk, one menu at a time: the menu's items and their shortcuts are read together.
// Returns false once the list is full.
bool walk(AccessibleTree& tree, const AccessibleNode& holder, const QStringList& path, int depth,
          std::vector<MenuCommand>& into) {
    const std::vector<AccessibleNode> items = itemsOf(tree, holder);
    std::vector<AccessibleElement> leaves;
    for (const AccessibleNode& item : items)
        if (!item.name.isEmpty() && (item.children.empty() || depth > 2)) leaves.push_back(item.element);
    const std::vector<std::optional<QString>> bindings = tree.keyBindings(leaves, menuTimeoutMs);
    size_t leaf = 0;
    for (const AccessibleNode& item : items) {
        if (into.size() > maxCommands - 1) return false;
        if (item.name.isEmpty()) continue;
        if (!item.children.empty() && depth <= 2) {
            if (!walk(tree, item, path + QStringList{item.name}, depth + 1, into)) return false;
            continue;
        }
        const std::optional<QString>& binding = bindings[leaf++];
        into.push_back({path + QStringList{item.name}, isEnabled(item),
                        binding ? MenuShortcut::fromKeyBinding(*binding, item.name) : std::nullopt});
    }
    return true;
}

}  // namespace

bool isMenuItemRole(quint32 role) {
    return role == accessible::menuItem || role == accessible::checkMenuItem || role == accessible::radioMenuItem ||
           role == accessible::tearoffMenuItem || role == accessible::menu;
}

std::optional<AccessibleElement> menuBar(AccessibleTree& tree, qint64 pid) {
    const auto app = tree.application(pid, menuTimeoutMs);
    if (!app) return std::nullopt;
    const AccessibleNode root = tree.describe(*app, F::children, menuTimeoutMs);
    const std::vector<AccessibleNode> windows = tree.describe(root.children, F::role | F::states | F::children,
                                                              menuTimeoutMs);
    const AccessibleNode* window = nullptr;
    for (const AccessibleNode& w : windows)
        if (w.answered && isWindowRole(w.role) && accessible::has(w.states, accessible::active)) window = &w;
    for (const AccessibleNode& w : windows)
        if (!window && w.answered && isWindowRole(w.role) && accessible::has(w.states, accessible::showing)) window = &w;
    if (!window) return std::nullopt;
    // Level by level below the window; pages and documents are never entered.
    std::vector<AccessibleElement> level = window->children;
    for (int depth = 1; depth <= barSearchDepth && !level.empty(); ++depth) {
        std::vector<AccessibleElement> next;
        for (const AccessibleNode& node : tree.describe(level, F::role | F::children, menuTimeoutMs)) {
            if (!node.answered) continue;
            if (node.role == accessible::menuBar) return node.element;
            if (node.role == accessible::documentWeb || node.role == accessible::documentFrame) continue;
            next.insert(next.end(), node.children.begin(), node.children.end());
        }
        level = std::move(next);
    }
    return std::nullopt;
}

std::vector<MenuCommand> read(AccessibleTree& tree, qint64 pid) {
    std::vector<MenuCommand> out;
    const auto bar = menuBar(tree, pid);
    if (!bar) return out;
    const AccessibleNode barNode = tree.describe(*bar, F::children, menuTimeoutMs);
    for (const AccessibleNode& entry : tree.describe(barNode.children, F::name | F::children, menuTimeoutMs)) {
        if (!entry.answered || entry.name.isEmpty()) continue;
        walk(tree, entry, {entry.name}, 1, out);
        if (out.size() >= maxCommands) break;
    }
    return out;
}

bool press(AccessibleTree& tree, const QStringList& path, qint64 pid) {
    if (path.isEmpty()) return false;
    const auto bar = menuBar(tree, pid);
    if (!bar) return false;
    const AccessibleNode barNode = tree.describe(*bar, F::children, menuTimeoutMs);
    constexpr unsigned fields = F::role | F::name | F::states | F::children;
    std::optional<AccessibleNode> current;
    for (AccessibleNode& entry : tree.describe(barNode.children, fields, menuTimeoutMs))
        if (entry.answered && entry.name == path.front()) {
            current = std::move(entry);
            break;
        }
    if (!current) return false;
    for (qsizetype i = 1; i < path.size(); ++i) {
        std::optional<AccessibleNode> found;
        for (AccessibleNode& item : itemsOf(tree, *current))
            if (item.name == path[i]) {
                found = std::move(item);
                break;
            }
        if (!found) return false;
        current = std::move(found);
    }
    if (!isEnabled(*current)) return false;
    return tree.doAction(current->element, 0, menuTimeoutMs);
}

QStringList path(AccessibleTree& tree, const AccessibleElement& selected) {
    QStringList titles;
    std::optional<AccessibleElement> at = selected;
    for (int examined = 0; at && examined < climbLimit; ++examined) {
        const AccessibleNode node = tree.describe(*at, F::role | F::name, accessible::climbTimeoutMs);
        if (!node.answered || node.role == accessible::menuBar) break;
        if (isMenuItemRole(node.role) && !node.name.isEmpty()) titles.prepend(node.name);
        at = tree.parent(*at, accessible::climbTimeoutMs);
    }
    return titles.size() > 1 ? titles : QStringList();
}

}  // namespace velto::MenuReader
