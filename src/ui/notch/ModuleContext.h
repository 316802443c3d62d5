#pragma once

#include <QString>

#include <functional>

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

private:
    std::function<void(const QString&)> m_select;
    AppCommands* m_commands;
};

}  // namespace velto
