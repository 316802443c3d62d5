#include "system/context/WebPageButton.h"

#include "core/support/Clock.h"
#include "core/support/TextList.h"
#include "platform/SyntheticInput.h"
#include "platform/WindowList.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <map>

namespace velto {

namespace {

using F = AccessibleTree::Field;
constexpr int timeoutMs = accessible::defaultTimeoutMs;

bool isWindowRole(quint32 role) {
    return role == accessible::frame || role == accessible::window || role == accessible::dialog;
}

QStringList lowered(const QStringList& labels) {
    QStringList out;
    for (const QString& label : labels)
        if (!label.isEmpty()) out << label.toLower();
    return out;
}

bool matches(const QString& text, const QStringList& lowerLabels) {
    if (text.isEmpty()) return false;
    const QString lower = text.toLower();
    return std::any_of(lowerLabels.begin(), lowerLabels.end(), [&](const QString& l) { return lower.contains(l); });
}

// The texts of a control in the order they are compared: name, description, the labels' names.
struct Texts {
    QString name;
    QString description;
    QStringList labels;
    QString shown() const {
        if (!name.isEmpty()) return name;
        if (!description.isEmpty()) return description;
        for (const QString& l : labels)
            if (!l.isEmpty()) return l;
        return name;
    }
};

// Whether the control matches; its label names are read only when its own texts do not.
bool check(AccessibleTree& tree, const AccessibleNode& node, const QStringList& lowerLabels, Texts* texts) {
    texts->name = node.name;
    texts->description = node.description;
    if (matches(node.name, lowerLabels) || matches(node.description, lowerLabels)) return true;
    const std::vector<AccessibleElement> labelling = tree.labelledBy(node.element, timeoutMs);
    if (labelling.empty()) return false;
    for (const AccessibleNode& label : tree.describe(labelling, F::name, timeoutMs)) texts->labels << label.name;
    return std::any_of(texts->labels.begin(), texts->labels.end(),
                       [&](const QString& l) { return matches(l, lowerLabels); });
}

// How far below the window the element lies; none past the deepest examined level.
std::optional<int> depthBelow(AccessibleTree& tree, AccessibleElement at, const AccessibleElement& window) {
    for (int depth = 0; depth <= WebPageButton::expandDepth + 1; ++depth) {
        if (at == window) return depth;
        const auto up = tree.parent(at, timeoutMs);
        if (!up) return std::nullopt;
        at = *up;
    }
    return std::nullopt;
}

QString decimal(double v) {
    if (v == double(qint64(v))) return QString::number(qint64(v)) + QStringLiteral(".0");
    return QString::number(v, 'g', QLocale::FloatingPointShortest);
}

QString pair(double a, double b) { return QLatin1Char('(') + decimal(a) + QStringLiteral(", ") + decimal(b) + QLatin1Char(')'); }

}  // namespace

const std::vector<quint32>& WebPageButton::controlRoles() {
    static const std::vector<quint32> roles{accessible::pushButton, accessible::toggleButton, accessible::checkBox,
                                            accessible::menuItem, accessible::comboBox};
    return roles;
}

std::optional<AccessibleElement> WebPageButton::focusedWindow(AccessibleTree& tree, qint64 pid, bool* active) {
    if (active) *active = false;
    const auto app = tree.application(pid, timeoutMs);
    if (!app) return std::nullopt;
    const AccessibleNode root = tree.describe(*app, F::children, timeoutMs);
    const std::vector<AccessibleNode> windows = tree.describe(root.children, F::role | F::states, timeoutMs);
    for (const AccessibleNode& w : windows)
        if (w.answered && isWindowRole(w.role) && accessible::has(w.states, accessible::active)) {
            if (active) *active = true;
            return w.element;
        }
    // An application in the background has no active window: its first one on screen stands in.
    for (const AccessibleNode& w : windows)
        if (w.answered && isWindowRole(w.role) && accessible::has(w.states, accessible::showing)) return w.element;
    return std::nullopt;
}

std::optional<WebPageButton::Found> WebPageButton::find(AccessibleTree& tree, const QStringList& labels, qint64 pid) {
    const QStringList lowerLabels = lowered(labels);
    if (lowerLabels.isEmpty()) return std::nullopt;
    const auto window = focusedWindow(tree, pid);
    if (!window) return std::nullopt;
    std::optional<Found> found;

    if (const auto candidates = tree.matches(*window, controlRoles(), timeoutMs)) {
        // The application's own search gives them depth first: the nearest match is the first of the
        // least depth (at one depth, depth-first order is breadth-first order).
        std::optional<int> best;
        for (const AccessibleNode& node : tree.describe(*candidates, F::name | F::description, timeoutMs)) {
            Texts texts;
            if (!node.answered || !check(tree, node, lowerLabels, &texts)) continue;
            const auto depth = depthBelow(tree, node.element, *window);
            if (!depth || (best && *depth >= *best)) continue;
            best = depth;
            found = Found{node.element, texts.shown(), std::nullopt};
            if (*depth <= 1) break;
        }
    } else {
        struct Queued {
            AccessibleElement element;
            int depth;
        };
        std::vector<Queued> level{{*window, 0}};
        int taken = 0;
        while (!found && !level.empty() && taken < searchLimit) {
            if (int(level.size()) > searchLimit - taken) level.resize(size_t(searchLimit - taken));
            taken += int(level.size());
            std::vector<AccessibleElement> elements;
            for (const Queued& q : level) elements.push_back(q.element);
            const std::vector<AccessibleNode> nodes = tree.describe(elements, F::role | F::children, timeoutMs);
            std::vector<AccessibleElement> controls;
            for (const AccessibleNode& n : nodes)
                if (n.answered && std::ranges::find(controlRoles(), n.role) != controlRoles().end())
                    controls.push_back(n.element);
            for (const AccessibleNode& control : tree.describe(controls, F::name | F::description, timeoutMs)) {
                Texts texts;
                if (control.answered && check(tree, control, lowerLabels, &texts)) {
                    found = Found{control.element, texts.shown(), std::nullopt};
                    break;
                }
            }
            std::vector<Queued> next;
            for (size_t i = 0; i < nodes.size() && !found; ++i)
                if (level[i].depth <= expandDepth)
                    for (const AccessibleElement& child : nodes[i].children) next.push_back({child, level[i].depth + 1});
            level = std::move(next);
        }
    }
    if (found) found->extents = tree.extents(found->element, timeoutMs);
    return found;
}

QStringList WebPageButton::dump(AccessibleTree& tree, qint64 pid, int limit) {
    QStringList lines;
    std::vector<AccessibleNode> windows;
    if (const auto app = tree.application(pid, timeoutMs)) {
        const AccessibleNode root = tree.describe(*app, F::children, timeoutMs);
        for (AccessibleNode& w : tree.describe(root.children, F::role | F::name | F::states, timeoutMs))
            if (w.answered && isWindowRole(w.role)) windows.push_back(std::move(w));
    }
    const AccessibleNode* focused = nullptr;
    for (const AccessibleNode& w : windows)
        if (!focused && accessible::has(w.states, accessible::active)) focused = &w;
    lines << QStringLiteral("janela em uso: ") + (focused ? QStringLiteral("0") : QStringLiteral("-1"));
    QStringList titles;
    for (const AccessibleNode& w : windows) titles << w.name;
    lines << QStringLiteral("janelas: ") + QString::number(windows.size()) + QLatin1Char(' ') + debugList(titles);
    const AccessibleNode* root = focused ? focused : windows.empty() ? nullptr : &windows.front();
    if (!root) return lines;

    std::vector<std::pair<QString, int>> roles;  // in the order first seen
    int visited = 0;
    std::vector<std::pair<AccessibleElement, int>> level{{root->element, 0}};
    while (!level.empty() && visited < dumpLimit) {
        if (int(level.size()) > dumpLimit - visited) level.resize(size_t(dumpLimit - visited));
        visited += int(level.size());
        std::vector<AccessibleElement> elements;
        for (const auto& [e, d] : level) elements.push_back(e);
        const bool listing = lines.size() < limit;
        const unsigned fields = F::role | F::children | (listing ? F::name | F::description : 0u);
        const std::vector<AccessibleNode> nodes = tree.describe(elements, fields, timeoutMs);
        std::vector<std::pair<AccessibleElement, int>> next;
        for (size_t i = 0; i < nodes.size(); ++i) {
            const AccessibleNode& n = nodes[i];
            const QString role = n.answered ? accessible::roleName(n.role) : QStringLiteral("?");
            auto counted = std::ranges::find(roles, role, &std::pair<QString, int>::first);
            if (counted == roles.end()) roles.emplace_back(role, 1);
            else ++counted->second;
            if (lines.size() < limit && n.answered) {
                bool presses = n.role == accessible::pushButton;
                if (!presses)
                    if (const auto actions = tree.actions(n.element, timeoutMs))
                        for (const QString& a : *actions)
                            presses = presses || a.compare(QLatin1String("press"), Qt::CaseInsensitive) == 0 ||
                                      a.compare(QLatin1String("click"), Qt::CaseInsensitive) == 0;
                QStringList texts;
                if (!n.name.isEmpty()) texts << n.name;
                if (!n.description.isEmpty()) texts << n.description;
                if (presses && !texts.isEmpty())
                    lines << role + QStringLiteral(" d") + QString::number(level[i].second) + QStringLiteral(": ") +
                                 texts.join(QStringLiteral(" | "));
            }
            for (const AccessibleElement& child : n.children) next.emplace_back(child, level[i].second + 1);
        }
        level = std::move(next);
    }
    std::stable_sort(roles.begin(), roles.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    QStringList counts;
    for (size_t i = 0; i < roles.size() && i < 12; ++i)
        counts << QStringLiteral("(key: \"") + roles[i].first + QStringLiteral("\", value: ") +
                      QString::number(roles[i].second) + QLatin1Char(')');
    lines << QStringLiteral("visitados: ") + QString::number(visited) + QStringLiteral("; papéis: [") +
                 counts.join(QStringLiteral(", ")) + QLatin1Char(']');
    return lines;
}

std::optional<QPoint> WebPageButton::center(const std::optional<QRect>& extents) {
    if (!extents || extents->width() <= 2 || extents->height() <= 2) return std::nullopt;
    const QPoint c(extents->x() + extents->width() / 2, extents->y() + extents->height() / 2);
    for (const QScreen* screen : QGuiApplication::screens())
        if (screen->geometry().contains(c)) return c;
    return std::nullopt;
}

bool WebPageButton::belongs(QPoint point, qint64 pid, const WindowList& windows) {
    for (const WindowInfo& w : windows.windows())
        if (w.isViewable && !w.isHidden && w.bounds.contains(point)) return w.pid == pid;
    return false;
}

bool WebPageButton::isActive(qint64 pid, const WindowList& windows) {
    const auto active = windows.activeWindow();
    if (!active) return false;
    const auto window = windows.window(*active);
    return window && window->pid == pid && pid > 0;
}

QString WebPageButton::diagnose(const std::optional<Found>& found, qint64 pid, const WindowList& windows,
                                const QString& frontBundleID) {
    if (!found) return QStringLiteral("não encontrado");
    const QRect r = found->extents.value_or(QRect());
    const QString code = found->extents ? QStringLiteral("0") : QStringLiteral("-1");
    const auto c = center(found->extents);
    return QStringLiteral("ativo=") + (isActive(pid, windows) ? QStringLiteral("true") : QStringLiteral("false")) +
           QStringLiteral(" frente=") + (frontBundleID.isEmpty() ? QStringLiteral("-") : frontBundleID) +
           QStringLiteral(" pos=") + code + QLatin1Char(':') + pair(r.x(), r.y()) + QStringLiteral(" tam=") + code +
           QLatin1Char(':') + pair(r.width(), r.height()) + QStringLiteral(" centro=") +
           (c ? pair(c->x(), c->y()) : QStringLiteral("nil"));
}

namespace {

// One press in progress; it deletes itself once it has answered.
class Presser final : public QObject {
public:
    Presser(Accessibility& a, SyntheticInput& input, WindowList& windows, Clock& clock, QStringList labels,
            qint64 pid, std::function<void(bool)> done)
        : m_a11y(a), m_input(input), m_windows(windows), m_clock(clock), m_labels(std::move(labels)), m_pid(pid),
          m_done(std::move(done)) {}

    void search() {
        m_a11y.run([labels = m_labels, pid = m_pid](AccessibleTree& tree) { return WebPageButton::find(tree, labels, pid); })
            .then(this, [this](std::optional<WebPageButton::Found> found) {
                if (found) return act(*found);
                if (++m_attempt >= WebPageButton::attempts) return finish(false);
                m_clock.schedule(WebPageButton::retryPause, [this] { search(); });
            });
    }

    void finish(bool pressed) {
        if (m_done) m_done(pressed);
        deleteLater();
    }

private:
    void act(const WebPageButton::Found& found) {
        const auto c = WebPageButton::center(found.extents);
        // Only a control the user could click is clicked: the application in front and its window on
        // top at that point. Otherwise its own action presses it without moving anything.
        if (c && WebPageButton::isActive(m_pid, m_windows) && WebPageButton::belongs(*c, m_pid, m_windows))
            return click(*c);
        m_a11y.run([e = found.element](AccessibleTree& tree) { return tree.doAction(e, 0, timeoutMs); })
            .then(this, [this](bool done) { finish(done); });
    }

    void click(QPoint at) {
        const QPoint back = m_input.pointer().value_or(at);
        m_input.movePointer(at);
        m_clock.schedule(WebPageButton::clickPauses[0], [this] {
            m_input.button(1, true);
            m_clock.schedule(WebPageButton::clickPauses[1], [this] {
                m_input.button(1, false);
            });
        });
        m_clock.schedule(WebPageButton::clickPauses[0] + WebPageButton::clickPauses[1] + WebPageButton::clickPauses[2],
                         [this, back] {
                             m_input.warpPointer(back);
                             finish(true);
                         });
    }

    Accessibility& m_a11y;
    SyntheticInput& m_input;
    WindowList& m_windows;
    Clock& m_clock;
    QStringList m_labels;
    qint64 m_pid;
    std::function<void(bool)> m_done;
    int m_attempt = 0;
};

}  // namespace

void WebPageButton::press(Accessibility& accessibility, SyntheticInput& input, WindowList& windows, Clock& clock,
                          const QStringList& labels, qint64 pid, std::function<void(bool)> done) {
    auto* presser = new Presser(accessibility, input, windows, clock, labels, pid, std::move(done));
    if (!accessibility.isTrusted()) return presser->finish(false);
    presser->search();
}

}  // namespace velto
