#include "platform/memory/MemoryAccessibility.h"

#include <algorithm>

namespace velto {

namespace {
const QString kRoot = QStringLiteral("/org/a11y/atspi/accessible/root");
}

class MemoryAccessibility::Tree final : public AccessibleTree {
public:
    explicit Tree(MemoryAccessibility& owner) : m(owner) {}

    std::optional<AccessibleElement> application(qint64 pid, int timeoutMs) override {
        for (const auto& [root, owner] : applications(timeoutMs))
            if (owner == pid && pid > 0) return root;
        return std::nullopt;
    }

    std::vector<std::pair<AccessibleElement, qint64>> applications(int) override {
        std::lock_guard lock(m.m_mutex);
        std::vector<std::pair<AccessibleElement, qint64>> out;
        for (const auto& [bus, app] : m.m_apps) out.emplace_back(AccessibleElement{bus, kRoot}, app.pid);
        return out;
    }

    std::vector<AccessibleNode> describe(const std::vector<AccessibleElement>& elements, unsigned fields,
                                         int) override {
        std::lock_guard lock(m.m_mutex);
        std::vector<AccessibleNode> out;
        for (const AccessibleElement& e : elements) {
            AccessibleNode node;
            node.element = e;
            ++m.m_elementsRead;
            if (const Node* n = m.find(e); n && n->answers) {
                node.answered = true;
                if (fields & role) node.role = n->role;
                if (fields & name) node.name = n->name;
                if (fields & description) node.description = n->description;
                if (fields & states) node.states = n->states;
                if (fields & children)
                    for (const QString& child : n->children) node.children.push_back({e.bus, child});
            }
            out.push_back(std::move(node));
        }
        return out;
    }

    std::optional<AccessibleElement> parent(const AccessibleElement& e, int) override {
        std::lock_guard lock(m.m_mutex);
        const Node* n = m.find(e);
        if (!n || !n->answers || n->parent.isEmpty()) return std::nullopt;
        return AccessibleElement{e.bus, n->parent};
    }

    std::vector<std::optional<QString>> keyBindings(const std::vector<AccessibleElement>& elements, int) override {
        std::lock_guard lock(m.m_mutex);
        std::vector<std::optional<QString>> out;
        for (const AccessibleElement& e : elements) {
            const Node* n = m.find(e);
            out.push_back(n && n->answers ? n->keyBinding : std::nullopt);
        }
        return out;
    }

    std::optional<QStringList> actions(const AccessibleElement& e, int) override {
        std::lock_guard lock(m.m_mutex);
        const Node* n = m.find(e);
        if (!n || !n->answers) return std::nullopt;
        return n->actions;
    }

    bool doAction(const AccessibleElement& e, int index, int) override {
        std::lock_guard lock(m.m_mutex);
        const Node* n = m.find(e);
        if (!n || !n->answers || !n->actions || index < 0 || index >= n->actions->size()) return false;
        m.m_performed.push_back({e, index});
        return n->actionWorks;
    }

    std::optional<QRect> extents(const AccessibleElement& e, int) override {
        std::lock_guard lock(m.m_mutex);
        const Node* n = m.find(e);
        if (!n || !n->answers) return std::nullopt;
        return n->extents;
    }

    std::optional<QMap<QString, QString>> documentAttributes(const AccessibleElement& e, int) override {
        std::lock_guard lock(m.m_mutex);
        const Node* n = m.find(e);
        if (!n || !n->answers) return std::nullopt;
        return n->document;
    }

    std::vector<AccessibleElement> labelledBy(const AccessibleElement& e, int) override {
        std::lock_guard lock(m.m_mutex);
        const Node* n = m.find(e);
        if (!n || !n->answers) return {};
        return n->labelledBy;
    }

    std::optional<std::vector<AccessibleElement>> matches(const AccessibleElement& root,
                                                          const std::vector<quint32>& roles, int) override {
        std::lock_guard lock(m.m_mutex);
        const auto app = m.m_apps.find(root.bus);
        if (app == m.m_apps.end() || !app->second.offersSearch) return std::nullopt;
        const Node* start = m.find(root);
        if (!start || !start->answers) return std::nullopt;
        std::vector<AccessibleElement> out;
        std::function<void(const Node&)> walk = [&](const Node& n) {
            for (const QString& path : n.children) {
                const Node& child = app->second.nodes.at(path);
                ++m.m_elementsRead;
                if (std::find(roles.begin(), roles.end(), child.role) != roles.end()) out.push_back({root.bus, path});
                walk(child);
            }
        };
        walk(*start);
        return out;
    }

    std::optional<QString> text(const AccessibleElement& e, int) override {
        std::lock_guard lock(m.m_mutex);
        const Node* n = m.find(e);
        if (!n || !n->answers) return std::nullopt;
        return n->text;
    }

    std::optional<QMap<QString, QString>> textAttributes(const AccessibleElement& e, int, int) override {
        std::lock_guard lock(m.m_mutex);
        const Node* n = m.find(e);
        if (!n || !n->answers || !n->text) return std::nullopt;
        return n->textAttributes;
    }

private:
    MemoryAccessibility& m;
};

MemoryAccessibility::MemoryAccessibility(QObject* parent)
    : Accessibility(parent), m_tree(std::make_unique<Tree>(*this)) {
    m_thread.setMaxThreadCount(1);
    m_thread.setExpiryTimeout(-1);
}

MemoryAccessibility::~MemoryAccessibility() {
    m_thread.clear();
    m_thread.waitForDone();
}

void MemoryAccessibility::post(std::function<void(AccessibleTree&)> job) {
    m_thread.start([tree = m_tree.get(), job = std::move(job)] { job(*tree); });
}

void MemoryAccessibility::waitForIdle() { m_thread.waitForDone(); }

MemoryAccessibility::Node* MemoryAccessibility::find(const AccessibleElement& e) {
    const auto app = m_apps.find(e.bus);
    if (app == m_apps.end()) return nullptr;
    const auto node = app->second.nodes.find(e.path);
    return node == app->second.nodes.end() ? nullptr : &node->second;
}

AccessibleElement MemoryAccessibility::addApplication(qint64 pid, const QString& name, bool offersSearch) {
    std::lock_guard lock(m_mutex);
    const QString bus = QStringLiteral(":mem.%1").arg(m_nextApp++, 4, 10, QLatin1Char('0'));
    App& app = m_apps[bus];
    app.pid = pid;
    app.offersSearch = offersSearch;
    Node root;
    root.role = accessible::application;
    root.name = name;
    app.nodes.emplace(kRoot, std::move(root));
    return {bus, kRoot};
}

AccessibleElement MemoryAccessibility::add(const AccessibleElement& parent, quint32 role, const QString& name,
                                           quint64 states) {
    std::lock_guard lock(m_mutex);
    Node* above = find(parent);
    Q_ASSERT(above);
    const QString path = QStringLiteral("/org/a11y/atspi/accessible/%1").arg(m_nextNode++);
    above->children.push_back(path);
    Node node;
    node.parent = parent.path;
    node.role = role;
    node.name = name;
    node.states = states;
    m_apps[parent.bus].nodes.emplace(path, std::move(node));
    return {parent.bus, path};
}

void MemoryAccessibility::edit(const AccessibleElement& element, const std::function<void(Node&)>& change) {
    std::lock_guard lock(m_mutex);
    if (Node* n = find(element)) change(*n);
}

void MemoryAccessibility::remove(const AccessibleElement& element) {
    std::lock_guard lock(m_mutex);
    const auto app = m_apps.find(element.bus);
    if (app == m_apps.end()) return;
    auto& nodes = app->second.nodes;
    const auto node = nodes.find(element.path);
    if (node == nodes.end()) return;
    if (auto parent = nodes.find(node->second.parent); parent != nodes.end())
        std::erase(parent->second.children, element.path);
    std::vector<QString> gone{element.path};
    for (size_t i = 0; i < gone.size(); ++i) {
        const auto it = nodes.find(gone[i]);
        if (it == nodes.end()) continue;
        gone.insert(gone.end(), it->second.children.begin(), it->second.children.end());
        nodes.erase(it);
    }
}

void MemoryAccessibility::removeApplication(qint64 pid) {
    std::lock_guard lock(m_mutex);
    std::erase_if(m_apps, [pid](const auto& entry) { return entry.second.pid == pid; });
}

void MemoryAccessibility::emitState(const AccessibleElement& source, const QString& state, bool on) {
    if (events) Q_EMIT stateChanged(source, state, on);
}

std::vector<MemoryAccessibility::Performed> MemoryAccessibility::performed() const {
    std::lock_guard lock(m_mutex);
    return m_performed;
}

int MemoryAccessibility::elementsRead() const {
    std::lock_guard lock(m_mutex);
    return m_elementsRead;
}

}  // namespace velto
