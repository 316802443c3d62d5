#pragma once

#include <QString>

#include <functional>

class QObject;

namespace velto {

class AppCommands;

// What the panel gives a module when it builds its view: switching to another module, and the
// application's commands as that panel gives them (closePanel() and holdOpenForSystemWindow()
// act on the panel the view lies in). Whatever else a module reads (its stores and services) it
// received in its constructor.
class ModuleContext {
public:
    // `select` is the view model's selection, which lives in the panel rather than in an object a
    // module could be given; tests pass none.
    ModuleContext(std::function<void(const QString& moduleID)> select, AppCommands& commands)
        : m_select(std::move(select)), m_commands(&commands) {}

    // Switches the panel to another module.
    void select(const QString& moduleID) const {
        if (m_select) m_select(moduleID);
    }
    AppCommands& commands() const { return *m_commands; }

    // Ctrl+←/→ in the panel ask the view to page its row: −1 towards the start, +1 towards the
    // end. `handler` hears each request for as long as `owner` lives.
    using PageWatch = std::function<void(QObject* owner, std::function<void(int direction)> handler)>;
    void setPageWatch(PageWatch watch) { m_pageWatch = std::move(watch); }
    void watchPageRequests(QObject* owner, std::function<void(int direction)> handler) const {
        if (m_pageWatch) m_pageWatch(owner, std::move(handler));
    }

private:
    std::function<void(const QString&)> m_select;
    PageWatch m_pageWatch;
    AppCommands* m_commands;
};

}  // namespace velto
